#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace corvix {

// The error report window: an exception nothing caught, with the report
// hidden behind "click here" and the offer to send it by e-mail.
class TDebugForm : public QDialog {
    Q_OBJECT
public:
    explicit TDebugForm(const QString& report, QWidget* parent = nullptr);

    // "click here": the window grows so that the report shows.
    void ShowData();

    QPlainTextEdit* edErrorData = nullptr;

    // The mail link "&Send Error Report" opens: the report in the body.
    static QString MailLink(const QString& report);
    // Shows the window modally unless one is open already (then the report
    // is dropped); on "Send" opens the mail link.  Main thread only.
    static void ShowErrorReport(const QString& report, QWidget* parent = nullptr);
    // The window of the report being shown, if any.
    static TDebugForm* Current();
};

} // namespace corvix
