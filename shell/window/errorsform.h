#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace corvix {

// The error list window: the collected errors, lime on black.
class TErrorsForm : public QDialog {
    Q_OBJECT
public:
    explicit TErrorsForm(const QStringList& errors, QWidget* parent = nullptr);

    QPlainTextEdit* ErrorsList = nullptr;
    QPushButton* btOk = nullptr;

    // "ShowErrors": takes the entries out of the error list (hiding its
    // indicator) and shows them modally.
    static void ShowErrors(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Registers the error list window for the language file of the running program.
void RegisterErrorsLngWindow();

} // namespace corvix
