#include "shell/window/lockform.h"

#include "core/ui/helptopic.h"
#include "core/checkpoint.h"
#include "core/config.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "core/userinterface.h"
#include "shell/lockpassword.h"
#include "shell/window/dialogs/dialogparts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvix {

namespace {

QLineEdit* PasswordBox(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TLockForm::TLockForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LockForm"));
    setWindowTitle(QStringLiteral("Lock"));
    SetHelpTopic(*this, QStringLiteral("MenuFile#Lock"));
    auto* intro = new QLabel(QStringLiteral("You can lock application to prevent changes by other users."), this);
    intro->setObjectName(QStringLiteral("laInfo"));
    intro->setWordWrap(true);
    pages_ = new QStackedWidget(this);

    auto* way = new QGroupBox(QStringLiteral("Choose locking way"), pages_);
    way->setObjectName(QStringLiteral("gbWay"));
    rbWhole_ = new QRadioButton(QStringLiteral("Lock the &whole application"), way);
    rbWhole_->setObjectName(QStringLiteral("rbWhole"));
    rbChanges_ = new QRadioButton(QStringLiteral("&Forbid any changes"), way);
    rbChanges_->setObjectName(QStringLiteral("rbChanges"));
    rbMoving_ = new QRadioButton(QStringLiteral("Forbid only &moving of objects on the map"), way);
    rbMoving_->setObjectName(QStringLiteral("rbMoving"));
    cbAutoUnlock_ = new QCheckBox(QStringLiteral("Unlock Corvix automatically after restart"), way);
    cbAutoUnlock_->setObjectName(QStringLiteral("cbAutoUnlock"));
    auto* wayLayout = new QVBoxLayout(way);
    wayLayout->addWidget(rbWhole_);
    wayLayout->addWidget(rbChanges_);
    wayLayout->addWidget(rbMoving_);
    wayLayout->addSpacing(8);
    wayLayout->addWidget(cbAutoUnlock_);
    pages_->addWidget(way);

    auto* pass = new QGroupBox(QStringLiteral("Set unlock password"), pages_);
    pass->setObjectName(QStringLiteral("gbPassword"));
    edPassword_ = PasswordBox(pass, "edPassword");
    edRetype_ = PasswordBox(pass, "edRetype");
    auto* laPassword = new QLabel(QStringLiteral("&Password"), pass);
    laPassword->setObjectName(QStringLiteral("laPassword"));
    laPassword->setBuddy(edPassword_);
    auto* laRetype = new QLabel(QStringLiteral("&Re-type Password"), pass);
    laRetype->setObjectName(QStringLiteral("laRetype"));
    laRetype->setBuddy(edRetype_);
    auto* passLayout = new QFormLayout(pass);
    passLayout->addRow(laPassword, edPassword_);
    passLayout->addRow(laRetype, edRetype_);
    pages_->addWidget(pass);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(pages_);
    const TWizardButtons buttons = AddWizardButtons(*this, *layout);
    btBack_ = buttons.Back;
    btNext_ = buttons.Next;

    const TLockSettings& lock = Config().Lock;
    (lock.LockMode == TLockSettings::ForbidChanges  ? rbChanges_
     : lock.LockMode == TLockSettings::ForbidMoving ? rbMoving_
                                                    : rbWhole_)
        ->setChecked(true);
    cbAutoUnlock_->setChecked(lock.AutoUnlock);
    btBack_->setEnabled(false);
    connect(btNext_, &QPushButton::clicked, this, &TLockForm::Next);
    connect(btBack_, &QPushButton::clicked, this, &TLockForm::Back);
    connect(buttons.Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TLockForm::Mode() const
{
    return rbChanges_->isChecked()  ? TLockSettings::ForbidChanges
           : rbMoving_->isChecked() ? TLockSettings::ForbidMoving
                                    : TLockSettings::WholeApp;
}

bool TLockForm::AutoUnlock() const { return cbAutoUnlock_->isChecked(); }

QString TLockForm::Password() const { return edPassword_->text(); }

void TLockForm::Next()
{
    if (pages_->currentIndex() == 0) {
        pages_->setCurrentIndex(1);
        btNext_->setText(GetItem(QStringLiteral("Finish")));
        btBack_->setEnabled(true);
        edPassword_->setFocus();
        return;
    }
    // An empty password has an empty digest, which nothing matches: such a
    // lock could never be opened again.
    if (edPassword_->text().isEmpty() && edRetype_->text().isEmpty()) {
        ShowMessage(MessageKind::Error, QStringLiteral("Enter a password."));
        edPassword_->setFocus();
        return;
    }
    if (edPassword_->text() != edRetype_->text()) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("PasswordNotMatch")));
        edPassword_->clear();
        edRetype_->clear();
        edPassword_->setFocus();
        return;
    }
    accept();
}

void TLockForm::Back()
{
    pages_->setCurrentIndex(0);
    btNext_->setText(GetItem(QStringLiteral("Next")));
    btBack_->setEnabled(false);
}

bool Lock(QWidget* parent)
{
    Checkpoint("LU.LLock");
    TLockForm form(parent);
    Process(&form);
    if (form.exec() != QDialog::Accepted)
        return false;
    TLockSettings& lock = Config().Lock;
    lock.Locked = true;
    lock.LockMode = form.Mode();
    lock.LockPassword = PasswordDigest(form.Password());
    lock.AutoUnlock = form.AutoUnlock();
    SaveConfig();
    return true;
}

void RegisterLockLngWindow()
{
    RegisterLngWindow({TLngWindowOrder::Lock, QStringLiteral("LockForm"),
                       [] { return std::unique_ptr<QWidget>(std::make_unique<TLockForm>(nullptr)); }});
}

} // namespace corvix
