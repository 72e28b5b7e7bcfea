#include "shell/window/options/emailpage.h"

#include "core/checkpoint.h"
#include "core/ui/dialogparts.h"
#include "notify/smtpsender.h"
#include "notify/ui/recipientsform.h"
#include "shell/window/options/cfgwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvix {

namespace {

constexpr int kSmtpPort = 25;
constexpr int kSmtpsPort = 465;
enum { SecurityStartTls = 0, SecuritySmtps = 1 };

} // namespace

TEMailPage::TEMailPage(QWidget* parent) : QWidget(parent), ask_(&AskAddressBox)
{
    setObjectName(QStringLiteral("tsEMail"));
    edSMTPServer_ = Named(new QLineEdit(this), "edSMTPServer");
    edPort_ = Named(new QSpinBox(this), "edPort");
    edPort_->setRange(1, 65535);
    edSecurity_ = Named(new QComboBox(this), "edSecurity");
    // There is no choice that sends in clear text when the server offers
    // encryption: STARTTLS is used whenever it is offered.
    edSecurity_->addItems({QStringLiteral("STARTTLS when the server offers it"),
                           QStringLiteral("SMTPS (encrypted from the start)")});
    edReplyTo_ = Named(new QLineEdit(this), "edReplyTo");
    edEncoding_ = Named(new QComboBox(this), "edEncoding");
    edEncoding_->addItems({QStringLiteral("Windows"), QStringLiteral("KOI8")});
    cbAuthentication_ =
        Named(new QCheckBox(QStringLiteral("My server required &authentication"), this), "cbAuthentication");
    edUserName_ = Named(new QLineEdit(this), "edUserName");
    edPassword_ = Named(new QLineEdit(this), "edPassword");
    edPassword_->setEchoMode(QLineEdit::Password);
    cbAllowPlainAuth_ = Named(new QCheckBox(QStringLiteral("Allow the password over an unencrypted co&nnection"), this),
                              "cbAllowPlainAuth");
    edCAFile_ = Named(new QLineEdit(this), "edCAFile");
    QToolButton* btCAFile = nullptr;
    QWidget* caRow = EditWithBrowseButton(edCAFile_, &btCAFile, this);
    auto* recipients =
        Named(new QPushButton(QStringLiteral("Standard &recipients..."), this), "btRecipients");
    btTestMail_ = Named(new QPushButton(QStringLiteral("Send &test e-mail"), this), "btTestMail");
    lbTestResult_ = Named(new QLabel(this), "lbTestResult");
    lbTestResult_->setWordWrap(true);
    lbTestResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(BuddyLabel("lbSMTPServer", QStringLiteral("SMTP server &address:"), edSMTPServer_, this),
                    row, 0);
    grid->addWidget(edSMTPServer_, row++, 1, 1, 2);
    grid->addWidget(BuddyLabel("lbPort", QStringLiteral("P&ort:"), edPort_, this), row, 0);
    grid->addWidget(edPort_, row++, 1);
    grid->addWidget(BuddyLabel("lbSecurity", QStringLiteral("&Security:"), edSecurity_, this), row, 0);
    grid->addWidget(edSecurity_, row++, 1, 1, 2);
    grid->addWidget(BuddyLabel("lbCAFile", QStringLiteral("Trusted &CA file:"), edCAFile_, this), row, 0);
    grid->addWidget(caRow, row++, 1, 1, 2);
    grid->addWidget(BuddyLabel("lbReplyTo", QStringLiteral("&Reply to:"), edReplyTo_, this), row, 0);
    grid->addWidget(edReplyTo_, row++, 1, 1, 2);
    grid->addWidget(BuddyLabel("lbEncoding", QStringLiteral("&Encoding:"), edEncoding_, this), row, 0);
    grid->addWidget(edEncoding_, row++, 1);
    grid->addWidget(cbAuthentication_, row++, 0, 1, 3);
    grid->addWidget(BuddyLabel("lbUserName", QStringLiteral("&User name:"), edUserName_, this), row, 0);
    grid->addWidget(edUserName_, row++, 1, 1, 2);
    grid->addWidget(BuddyLabel("lbPassword", QStringLiteral("&Password:"), edPassword_, this), row, 0);
    grid->addWidget(edPassword_, row++, 1, 1, 2);
    grid->addWidget(cbAllowPlainAuth_, row++, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(recipients);
    buttons->addStretch(1);
    buttons->addWidget(btTestMail_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(lbTestResult_);
    layout->addStretch(1);

    connect(cbAuthentication_, &QCheckBox::toggled, this, &TEMailPage::UpdateEnabled);
    connect(edSecurity_, &QComboBox::activated, this, &TEMailPage::SecurityChosen);
    connect(edPort_, &QSpinBox::valueChanged, this, &TEMailPage::PortChanged);
    connect(edSMTPServer_, &QLineEdit::editingFinished, this, [this] {
        const THostPort hp = SplitHostPort(edSMTPServer_->text(), static_cast<std::uint16_t>(edPort_->value()));
        edSMTPServer_->setText(hp.Host);
        edPort_->setValue(hp.Port);
    });
    connect(edPassword_, &QLineEdit::textEdited, this, [this] { passwordEdited_ = true; });
    connect(recipients, &QPushButton::clicked, this, &TEMailPage::EditRecipients);
    connect(btCAFile, &QToolButton::clicked, this, &TEMailPage::BrowseCAFile);
    connect(btTestMail_, &QPushButton::clicked, this, &TEMailPage::SendTestMail);
    UpdateEnabled();
}

TEMailPage::~TEMailPage() = default;

void TEMailPage::Load(const TEMailCfg& cfg, const QStringList& stdRecipients)
{
    cfg_ = cfg;
    stdRecipients_ = stdRecipients;
    const THostPort hp = SplitHostPort(cfg.SMPTAddress, kSmtpPort);
    edSMTPServer_->setText(hp.Host);
    edPort_->setValue(hp.Port);
    PortChanged(hp.Port);
    edReplyTo_->setText(cfg.ReplyTo);
    edEncoding_->setCurrentIndex(cfg.Encoding == TEMailCfg::EncodingKOI8 ? 1 : 0);
    cbAuthentication_->setChecked(cfg.Authorization);
    edUserName_->setText(cfg.UserName);
    // The password is never shown; an empty field that is left alone keeps it.
    edPassword_->clear();
    edPassword_->setPlaceholderText(cfg.Password.isEmpty() ? QString() : QStringLiteral("(unchanged)"));
    passwordEdited_ = false;
    cbAllowPlainAuth_->setChecked(cfg.AllowPlainAuth);
    edCAFile_->setText(cfg.CAFile);
    UpdateEnabled();
}

TEMailCfg TEMailPage::Settings() const
{
    TEMailCfg cfg = cfg_;
    // A port typed after the host name counts as if typed in the port box.
    const THostPort hp = SplitHostPort(edSMTPServer_->text(), static_cast<std::uint16_t>(edPort_->value()));
    cfg.SMPTAddress = hp.Port == kSmtpPort ? hp.Host : hp.Host + u':' + QString::number(hp.Port);
    cfg.ReplyTo = edReplyTo_->text().trimmed();
    cfg.Encoding = edEncoding_->currentIndex() == 1 ? TEMailCfg::EncodingKOI8 : TEMailCfg::EncodingWindows;
    cfg.Authorization = cbAuthentication_->isChecked();
    cfg.UserName = edUserName_->text().trimmed();
    cfg.SetPasswordFromField(edPassword_->text(), passwordEdited_);
    cfg.AllowPlainAuth = cbAllowPlainAuth_->isChecked();
    cfg.CAFile = edCAFile_->text().trimmed();
    return cfg;
}

void TEMailPage::UpdateEnabled()
{
    const bool auth = cbAuthentication_->isChecked();
    SetEnabledWithLabel(edUserName_, auth);
    SetEnabledWithLabel(edPassword_, auth);
    cbAllowPlainAuth_->setEnabled(auth);
}

void TEMailPage::SecurityChosen(int index)
{
    // SMTPS has a port of its own; leaving it goes back to the plain one.
    if (index == SecuritySmtps)
        edPort_->setValue(kSmtpsPort);
    else if (edPort_->value() == kSmtpsPort)
        edPort_->setValue(kSmtpPort);
}

void TEMailPage::PortChanged(int port)
{
    edSecurity_->setCurrentIndex(port == kSmtpsPort ? SecuritySmtps : SecurityStartTls);
}

void TEMailPage::EditRecipients()
{
    Checkpoint("CFU.TEMP.btRecipientsClick");
    QString text;
    ChangeRecipients(text, stdRecipients_, ask_, this);
}

void TEMailPage::BrowseCAFile()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), edCAFile_->text(),
                                                        QStringLiteral("Certificates (*.pem *.crt);;All files (*)"));
    if (!chosen.isEmpty())
        edCAFile_->setText(chosen);
}

void TEMailPage::SendTestMail()
{
    Checkpoint("CFU.TEMP.btTestMailClick");
    if (testMail_)
        return;
    const TEMailCfg cfg = Settings();
    const QString to = cfg.ReplyTo;
    TMailRecipient recipient{to, {QStringLiteral("This is a test e-mail from Corvalis."),
                                  QStringLiteral("The e-mail settings work.")}};
    auto* sender = new TSmtpSender(cfg, QStringLiteral("Corvalis test e-mail"), {recipient}, this);
    sender->SetStartDelay(false);
    testMail_ = sender;
    btTestMail_->setEnabled(false);
    lbTestResult_->setText(QStringLiteral("Sending a test e-mail to %1...").arg(to));
    connect(sender, &TSmtpSender::finished, this, [this, sender, to](bool ok, const QString& error) {
        lbTestResult_->setText(ok ? QStringLiteral("Test e-mail sent to %1.").arg(to) : error);
        btTestMail_->setEnabled(true);
        testMail_ = nullptr;
        sender->deleteLater();
    });
    sender->Start();
}

QString TEMailPage::TestResult() const
{
    return testMail_ ? QString() : lbTestResult_->text();
}

} // namespace corvix
