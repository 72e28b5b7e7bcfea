#include "shell/window/passwordform.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "core/userinterface.h"
#include "shell/lockpassword.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvix {

TPasswordForm::TPasswordForm(QWidget* parent, QByteArray digest) : QDialog(parent), digest_(std::move(digest))
{
    setObjectName(QStringLiteral("PasswordForm"));
    setWindowTitle(QStringLiteral("Unlock"));
    auto* group = new QGroupBox(QStringLiteral("You must enter password to unlock Corvix"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    edPassword_ = new QLineEdit(group);
    edPassword_->setObjectName(QStringLiteral("edPassword"));
    edPassword_->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel(QStringLiteral("&Password"), group);
    label->setObjectName(QStringLiteral("laPassword"));
    label->setBuddy(edPassword_);
    auto* form = new QFormLayout(group);
    form->addRow(label, edPassword_);
    auto* buttons = new QDialogButtonBox(this);
    btOK_ = buttons->addButton(QDialogButtonBox::Ok);
    btOK_->setObjectName(QStringLiteral("btOK"));
    QPushButton* btCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TPasswordForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void TPasswordForm::accept()
{
    if (!PasswordMatches(edPassword_->text(), digest_)) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("IncorrectPassword")));
        edPassword_->clear();
        edPassword_->setFocus();
        return;
    }
    QDialog::accept();
}

bool AskPassword(QWidget* parent, const QByteArray& digest)
{
    Checkpoint("PU.APAskPassword");
    TPasswordForm form(parent, digest);
    Process(&form);
    return form.exec() == QDialog::Accepted;
}

bool CheckCanClose(QWidget* parent)
{
    Checkpoint("LU.CCCCheckCanClose");
    TLockSettings& lock = Config().Lock;
    if (!lock.IsChangesLocked())
        return true;
    if (!AskPassword(parent, lock.LockPassword))
        return false;
    lock.Locked = false;
    SaveConfig();
    return true;
}

void RegisterPasswordLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::Password, QStringLiteral("PasswordForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TPasswordForm>(nullptr, QByteArray())); }});
}

} // namespace corvix
