#include "shell/window/options/ftpform.h"

#include "core/checkpoint.h"
#include "core/ui/dialogparts.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvix {

TFTPForm::TFTPForm(QWidget* parent, bool file) : QDialog(parent)
{
    setObjectName(QStringLiteral("FTPForm"));
    setWindowTitle(QStringLiteral("FTP Server"));
    edHost_ = Named(new QLineEdit(this), "edHost");
    sePort_ = Named(new QSpinBox(this), "sePort");
    sePort_->setRange(1, 65535);
    sePort_->setValue(21);
    auto* btDefaultPort = Named(new QPushButton(QStringLiteral("&Restore default port"), this), "btDefaultPort");
    edUser_ = Named(new QLineEdit(this), "edUser");
    edPassword_ = Named(new QLineEdit(this), "edPassword");
    edPassword_->setEchoMode(QLineEdit::Password);
    edFolder_ = Named(new QLineEdit(this), "edDirectory");

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(sePort_);
    portRow->addWidget(btDefaultPort);
    portRow->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel("laHost", QStringLiteral("&Host"), edHost_, this), edHost_);
    form->addRow(BuddyLabel("laPort", QStringLiteral("P&ort"), sePort_, this), portRow);
    form->addRow(BuddyLabel("laUser", QStringLiteral("&User name"), edUser_, this), edUser_);
    form->addRow(BuddyLabel("laPassword", QStringLiteral("&Password"), edPassword_, this), edPassword_);
    form->addRow(BuddyLabel("laDirectory", file ? QStringLiteral("&File") : QStringLiteral("&Directory"), edFolder_, this),
                 edFolder_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    btOK_ = AddDialogButtons(this, layout, QStringLiteral("FTP"));
    connect(btDefaultPort, &QPushButton::clicked, this, [this] { sePort_->setValue(21); });
    connect(edHost_, &QLineEdit::textChanged, this, &TFTPForm::UpdateOk);
    setMinimumWidth(380);
    UpdateOk();
}

void TFTPForm::UpdateOk() { btOK_->setEnabled(!edHost_->text().trimmed().isEmpty()); }

void TFTPForm::SetAddress(const TFtpAddress& address)
{
    edHost_->setText(address.Host);
    sePort_->setValue(address.Port);
    edUser_->setText(address.User);
    edPassword_->setText(address.Password);
    edFolder_->setText(address.Folder);
}

TFtpAddress TFTPForm::Address() const
{
    TFtpAddress address;
    address.Host = edHost_->text().trimmed();
    address.Port = sePort_->value();
    address.User = edUser_->text().trimmed();
    address.Password = edPassword_->text();
    QString folder = edFolder_->text().trimmed();
    while (folder.startsWith(u'/'))
        folder.remove(0, 1);
    address.Folder = folder;
    return address;
}

bool EditFtpAddress(QWidget* parent, QString& address, bool file)
{
    Checkpoint("FTPU.EFAEditFtpAddress");
    TFTPForm form(parent, file);
    TFtpAddress current;
    if (ParseFtpAddress(address, current))
        form.SetAddress(current);
    Process(&form);
    if (form.exec() != QDialog::Accepted)
        return false;
    address = BuildFtpAddress(form.Address());
    return true;
}

TFtpLoginForm::TFtpLoginForm(QWidget* parent, const TFtpAddress& address) : QDialog(parent)
{
    setObjectName(QStringLiteral("FTPConnectForm"));
    setWindowTitle(QStringLiteral("Connect to FTP server"));
    auto* host = Named(new QLabel(address.Host, this), "laServer");
    edUser_ = Named(new QLineEdit(address.User, this), "edUser");
    edPassword_ = Named(new QLineEdit(this), "edPassword");
    edPassword_->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(Named(new QLabel(QStringLiteral("Server"), this), "laServerCaption"), host);
    form->addRow(BuddyLabel("laUser", QStringLiteral("&User name"), edUser_, this), edUser_);
    form->addRow(BuddyLabel("laPassword", QStringLiteral("&Password"), edPassword_, this), edPassword_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddDialogButtons(this, layout, QStringLiteral("FTP"));
    if (address.User.compare(QStringLiteral("anonymous"), Qt::CaseInsensitive) != 0)
        edPassword_->setFocus();
    else
        edUser_->setFocus();
    setMinimumWidth(320);
}

bool AskFtpLogin(QWidget* parent, TFtpAddress& address)
{
    Checkpoint("FTPU.AFLAskFtpLogin");
    TFtpLoginForm form(parent, address);
    Process(&form);
    if (form.exec() != QDialog::Accepted)
        return false;
    address.User = form.UserEdit()->text().trimmed();
    address.Password = form.PasswordEdit()->text();
    return true;
}

void AddFtpButton(QWidget* row, QLineEdit* edit, bool file)
{
    auto* button = new QPushButton(QStringLiteral("&FTP..."), row);
    QString name = edit->objectName();
    if (name.startsWith(QStringLiteral("ed")))
        name.remove(0, 2);
    button->setObjectName(QStringLiteral("bt") + name + QStringLiteral("Ftp"));
    if (row->layout())
        row->layout()->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, edit, [edit, file] {
        QString address = FolderText(edit);
        if (EditFtpAddress(edit->window(), address, file))
            SetFolderText(edit, address);
    });
}

void RegisterFtpLngWindows()
{
    RegisterLngWindow({TLngWindowOrder::FtpProperties, QStringLiteral("FTPForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TFTPForm>(nullptr, false)); }});
    RegisterLngWindow({TLngWindowOrder::FtpConnection, QStringLiteral("FTPConnectForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TFtpLoginForm>(nullptr, TFtpAddress{})); }});
}

} // namespace corvix
