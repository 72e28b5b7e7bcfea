#pragma once

#include "notify/smtpconfig.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace corvix {

class TSmtpSender;

// The E-Mail page of the options dialog: the mail server settings of
// Notification.ini ([EMail]) and the standard recipients.  It edits a copy;
// the password field starts empty and changes the password only when typed
// in.  "Send &test e-mail" sends one mail with the page's values, in the
// background, and shows the outcome on the page.
class TEMailPage : public QWidget {
    Q_OBJECT
public:
    explicit TEMailPage(QWidget* parent = nullptr);
    ~TEMailPage() override;

    void Load(const TEMailCfg& cfg, const QStringList& stdRecipients);
    // The settings as the page shows them (the stored password kept unless
    // a new one was typed).
    TEMailCfg Settings() const;
    const QStringList& StdRecipients() const { return stdRecipients_; }

    void SendTestMail();
    // The outcome of the last test mail ("" while none ended yet).
    QString TestResult() const;

    // The recipients dialog's input box (tests answer it).
    void SetAddressAsker(std::function<QString(const QString&)> ask) { ask_ = std::move(ask); }

private:
    void UpdateEnabled();
    void SecurityChosen(int index);
    void PortChanged(int port);
    void EditRecipients();
    void BrowseCAFile();

    TEMailCfg cfg_;
    QStringList stdRecipients_;
    bool passwordEdited_ = false;
    std::function<QString(const QString&)> ask_;
    QPointer<TSmtpSender> testMail_;

    QLineEdit* edSMTPServer_ = nullptr;
    QSpinBox* edPort_ = nullptr;
    QComboBox* edSecurity_ = nullptr;
    QLineEdit* edReplyTo_ = nullptr;
    QComboBox* edEncoding_ = nullptr;
    QCheckBox* cbAuthentication_ = nullptr;
    QLineEdit* edUserName_ = nullptr;
    QLineEdit* edPassword_ = nullptr;
    QCheckBox* cbAllowPlainAuth_ = nullptr;
    QLineEdit* edCAFile_ = nullptr;
    QPushButton* btTestMail_ = nullptr;
    QLabel* lbTestResult_ = nullptr;
};

} // namespace corvix
