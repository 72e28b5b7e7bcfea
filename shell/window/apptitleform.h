#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;

namespace corvix {

// "Application Title": a part of an application's name for the rule that
// kicks everybody while that application runs (window name "AppTitleForm").
// The drop-down offers the programs running now, except this one.
class TAppTitleForm : public QDialog {
    Q_OBJECT
public:
    TAppTitleForm(const QString& text, const QStringList& offered, QWidget* parent = nullptr);
    QString Text() const;
    QComboBox* Combo() const { return cbTitle_; }

private:
    QComboBox* cbTitle_ = nullptr;
};

// What the drop-down offers: the names of the running programs, each once,
// in name order, without this program's own.
QStringList OfferedApplications(const QStringList& running);

// Asks for an entry starting from `text`; nothing when cancelled or empty.
std::optional<QString> AskApplicationTitle(const QString& text, QWidget* parent);

void RegisterAppTitleLngWindow();

} // namespace corvix
