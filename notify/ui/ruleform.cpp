#include "notify/ui/ruleform.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/ui/dialogparts.h"
#include "core/ui/formtranslator.h"
#include "core/userinterface.h"
#include "map/device.h"
#include "notify/recipients.h"
#include "notify/ui/recipientsform.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvix {

namespace {

// A file name as the rule keeps it: relative to the program folder when the
// file lies below it.
QString StoredName(const QString& chosen)
{
    return RelativeFileName(chosen);
}

} // namespace

TAddEventForm::TAddEventForm(TNotification& rule, TNotificationConfig& config, TNotifyDialogHooks hooks,
                             const TRuleScope& scope, QWidget* parent)
    : QDialog(parent), rule_(rule), config_(config), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("AddEventForm"));
    setWindowTitle(QStringLiteral("Notification properties"));
    if (const TDevice* device = rule_.FindDevice(scope))
        verifyAllowed_ = !device->IsBindType();

    // Parameters
    auto* parameters = new QGroupBox(QStringLiteral("Parameters"), this);
    parameters->setObjectName(QStringLiteral("gbParameters"));
    cbVerify_ = Named(new QCheckBox(QStringLiteral("&Verify event"), parameters), "cbVerify");
    edVerifyCount_ = new QSpinBox(parameters);
    edVerifyCount_->setObjectName(QStringLiteral("edVerifyCount"));
    edVerifyCount_->setRange(1, 99);
    auto* times = new QLabel(QStringLiteral("times"), parameters);
    times->setObjectName(QStringLiteral("lbTimes"));
    cbOnlyOnce_ = Named(new QCheckBox(QStringLiteral("Notify &only once"), parameters), "cbOnlyOnce");
    auto* onceNote = new QLabel(QStringLiteral("(To switch off this notification after operation)"), parameters);
    onceNote->setObjectName(QStringLiteral("lbOnlyOnceNote"));
    cbDependencyAware_ = Named(
        new QCheckBox(QStringLiteral("Suppress while a device it depends on is down"), parameters), "cbDependencyAware");
    auto* pGrid = new QGridLayout(parameters);
    pGrid->addWidget(cbVerify_, 0, 0);
    pGrid->addWidget(edVerifyCount_, 0, 1);
    pGrid->addWidget(times, 0, 2);
    pGrid->addWidget(cbOnlyOnce_, 1, 0);
    pGrid->addWidget(onceNote, 1, 1, 1, 3);
    pGrid->addWidget(cbDependencyAware_, 2, 0, 1, 4);
    pGrid->setColumnStretch(3, 1);

    // Actions
    auto* actions = new QGroupBox(QStringLiteral("Actions"), this);
    actions->setObjectName(QStringLiteral("gbActions"));
    cbSaveToLogFile_ = Named(new QCheckBox(QStringLiteral("Sa&ve to log-file"), actions), "cbSaveToLogFile");
    auto* btConfigureLog = Named(new QPushButton(QStringLiteral("&Configure Log-File"), actions), "btConfigureLog");
    cbAnimateTrayIcon_ = Named(new QCheckBox(QStringLiteral("Animate &tray icon"), actions), "cbAnimateTrayIcon");
    cbDesktopNotify_ =
        Named(new QCheckBox(QStringLiteral("Show a &desktop notification"), actions), "cbDesktopNotify");
    cbShowMessage_ = Named(new QCheckBox(QStringLiteral("Show &message"), actions), "cbShowMessage");
    auto* btConfigureMessage =
        Named(new QPushButton(QStringLiteral("C&onfigure Message"), actions), "btConfigureMessage");
    cbSendEmail_ = Named(new QCheckBox(QStringLiteral("&Send email"), actions), "cbSendEmail");
    edSendTo_ = Named(new QLineEdit(actions), "edSendTo");
    btSendTo_ = Named(new QPushButton(QStringLiteral("..."), actions), "btSendTo");
    btConfigureEmail_ =
        Named(new QPushButton(QStringLiteral("Configure e-mail notification"), actions), "btConfigureEmail");
    cbPlaySound_ = Named(new QCheckBox(QStringLiteral("&Play sound"), actions), "cbPlaySound");
    edSoundFile_ = Named(new QLineEdit(actions), "edSoundFile");
    btSoundFile_ = Named(new QPushButton(QStringLiteral("..."), actions), "btSoundFile");
    btPlay_ = Named(new QPushButton(QStringLiteral("Play"), actions), "btPlay");
    btRecord_ = Named(new QPushButton(QStringLiteral("Record"), actions), "btRecord");
    btRecord_->setToolTip(QStringLiteral("Record new file with microphone"));
    cbExecute_ = Named(new QCheckBox(QStringLiteral("&Execute"), actions), "cbExecute");
    edApplication_ = Named(new QLineEdit(actions), "edApplication");
    btApplication_ = Named(new QPushButton(QStringLiteral("..."), actions), "btApplication");
    edParameters_ = Named(new QLineEdit(actions), "edParameters");
    soundFilter_ = new TFileFilter(QStringLiteral("odSound"),
                                   QStringLiteral("Sound files (*.wav)|*.wav|All Files (*.*)|*"), this);
    applicationFilter_ = new TFileFilter(QStringLiteral("odApplication"),
                                         QStringLiteral("Applications|*|Shell scripts (*.sh)|*.sh"), this);
    for (QPushButton* small : {btSendTo_, btSoundFile_, btApplication_})
        small->setMaximumWidth(32);

    auto* aGrid = new QGridLayout(actions);
    int row = 0;
    aGrid->addWidget(cbSaveToLogFile_, row, 0, 1, 2);
    aGrid->addWidget(btConfigureLog, row++, 3);
    aGrid->addWidget(cbAnimateTrayIcon_, row, 0, 1, 2);
    aGrid->addWidget(cbDesktopNotify_, row++, 2, 1, 2);
    aGrid->addWidget(cbShowMessage_, row, 0, 1, 2);
    aGrid->addWidget(btConfigureMessage, row++, 3);
    aGrid->addWidget(cbSendEmail_, row, 0, 1, 2);
    aGrid->addWidget(btConfigureEmail_, row++, 3);
    aGrid->addWidget(BuddyLabel("lbSendTo", QStringLiteral("Send &to"), edSendTo_, actions), row, 0);
    aGrid->addWidget(edSendTo_, row, 1, 1, 2);
    aGrid->addWidget(btSendTo_, row++, 3, Qt::AlignLeft);
    aGrid->addWidget(cbPlaySound_, row++, 0, 1, 2);
    aGrid->addWidget(BuddyLabel("lbSoundFile", QStringLiteral("Sound &file"), edSoundFile_, actions), row,
                     0);
    aGrid->addWidget(edSoundFile_, row, 1);
    aGrid->addWidget(btSoundFile_, row, 2);
    auto* soundButtons = new QHBoxLayout;
    soundButtons->addWidget(btPlay_);
    soundButtons->addWidget(btRecord_);
    aGrid->addLayout(soundButtons, row++, 3, Qt::AlignLeft);
    aGrid->addWidget(cbExecute_, row++, 0, 1, 2);
    aGrid->addWidget(BuddyLabel("lbApplication", QStringLiteral("&Application"), edApplication_, actions),
                     row, 0);
    aGrid->addWidget(edApplication_, row, 1);
    aGrid->addWidget(btApplication_, row++, 2);
    aGrid->addWidget(BuddyLabel("lbParameters", QStringLiteral("&Parameters"), edParameters_, actions),
                     row, 0);
    aGrid->addWidget(edParameters_, row++, 1, 1, 2);
    aGrid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parameters);
    layout->addWidget(actions);
    AddDialogButtons(this, layout, QStringLiteral("Notification"));
    setMinimumWidth(560);

    for (QCheckBox* box : {cbVerify_, cbSendEmail_, cbPlaySound_, cbExecute_})
        connect(box, &QCheckBox::toggled, this, &TAddEventForm::UpdateCurrentState);
    btConfigureLog->setEnabled(bool(hooks_.ConfigureNotifications));
    btConfigureMessage->setEnabled(bool(hooks_.ConfigureNotifications));
    connect(btConfigureLog, &QPushButton::clicked, this, [this] { hooks_.ConfigureNotifications(0); });
    connect(btConfigureMessage, &QPushButton::clicked, this, [this] { hooks_.ConfigureNotifications(1); });
    connect(btConfigureEmail_, &QPushButton::clicked, this, [this] {
        if (hooks_.ConfigureEMail)
            hooks_.ConfigureEMail();
    });
    connect(btSendTo_, &QPushButton::clicked, this, &TAddEventForm::ChooseRecipients);
    connect(btSoundFile_, &QPushButton::clicked, this, &TAddEventForm::BrowseSound);
    connect(btApplication_, &QPushButton::clicked, this, &TAddEventForm::BrowseApplication);
    connect(btPlay_, &QPushButton::clicked, this, &TAddEventForm::Play);
    connect(btRecord_, &QPushButton::clicked, this, &TAddEventForm::Record);

    Process(this);
    // The caption names the rule's device or type and event.
    setWindowTitle(rule_.GetFullComment(true, scope));
    Load();
}

void TAddEventForm::Load()
{
    cbVerify_->setChecked(rule_.Verify);
    edVerifyCount_->setValue(rule_.VerifyCount);
    cbOnlyOnce_->setChecked(rule_.OnlyOnce);
    cbDependencyAware_->setChecked(rule_.DependencyAware);
    // Only a device going down can be explained by the device in front of it.
    cbDependencyAware_->setEnabled(!rule_.WhenWakesUp);
    cbSaveToLogFile_->setChecked(rule_.SaveToLogFile);
    cbAnimateTrayIcon_->setChecked(rule_.AnimateTrayIcon);
    cbDesktopNotify_->setChecked(rule_.DesktopNotify);
    cbShowMessage_->setChecked(rule_.ShowMessage);
    cbSendEmail_->setChecked(rule_.SendEmail);
    edSendTo_->setText(rule_.SendTo);
    cbPlaySound_->setChecked(rule_.PlaySound);
    edSoundFile_->setText(rule_.SoundFile);
    cbExecute_->setChecked(rule_.Execute);
    edApplication_->setText(rule_.Application);
    edParameters_->setText(rule_.Parameters);
    UpdateCurrentState();
}

void TAddEventForm::UpdateCurrentState()
{
    // Type rules and bound devices keep their stored verification.
    cbVerify_->setEnabled(verifyAllowed_);
    edVerifyCount_->setEnabled(verifyAllowed_ && cbVerify_->isChecked());
    const bool mail = cbSendEmail_->isChecked();
    EnableWithLabel(edSendTo_, mail);
    btSendTo_->setEnabled(mail);
    btConfigureEmail_->setEnabled(mail && hooks_.ConfigureEMail);
    const bool sound = cbPlaySound_->isChecked();
    EnableWithLabel(edSoundFile_, sound);
    btSoundFile_->setEnabled(sound);
    btPlay_->setEnabled(sound);
    btRecord_->setEnabled(sound && hooks_.RecordSound);
    const bool execute = cbExecute_->isChecked();
    EnableWithLabel(edApplication_, execute);
    btApplication_->setEnabled(execute);
    EnableWithLabel(edParameters_, execute);
}

void TAddEventForm::Store()
{
    rule_.Verify = cbVerify_->isChecked();
    rule_.VerifyCount = edVerifyCount_->value();
    rule_.OnlyOnce = cbOnlyOnce_->isChecked();
    rule_.DependencyAware = cbDependencyAware_->isChecked();
    rule_.SaveToLogFile = cbSaveToLogFile_->isChecked();
    rule_.AnimateTrayIcon = cbAnimateTrayIcon_->isChecked();
    rule_.DesktopNotify = cbDesktopNotify_->isChecked();
    rule_.ShowMessage = cbShowMessage_->isChecked();
    rule_.SendEmail = cbSendEmail_->isChecked();
    rule_.SendTo = edSendTo_->text().trimmed();
    rule_.PlaySound = cbPlaySound_->isChecked();
    rule_.SoundFile = edSoundFile_->text().trimmed();
    rule_.Execute = cbExecute_->isChecked();
    rule_.Application = edApplication_->text().trimmed();
    rule_.Parameters = edParameters_->text();
    config_.Defaults.Remember(rule_.SendTo, rule_.SoundFile);
}

void TAddEventForm::accept()
{
    Checkpoint("AEU.TAEF.btOKClick");
    // An action switched on must have what it needs to run.
    if (cbSendEmail_->isChecked() && SplitRecipients(edSendTo_->text()).isEmpty()) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("EnterRecipients")));
        edSendTo_->setFocus();
        return;
    }
    if (cbExecute_->isChecked() && edApplication_->text().trimmed().isEmpty()) {
        ShowMessage(MessageKind::Error, GetItem(QStringLiteral("EnterApplication")));
        edApplication_->setFocus();
        return;
    }
    Store();
    QDialog::accept();
}

void TAddEventForm::ChooseRecipients()
{
    Checkpoint("AEU.TAEF.edSendToButtonClick");
    QString text = edSendTo_->text();
    if (ChangeRecipients(text, config_.StdRecipients, hooks_.AskAddress, this))
        edSendTo_->setText(text);
}

void TAddEventForm::BrowseSound()
{
    const QString start = edSoundFile_->text().isEmpty() ? AbsoluteFolder(QStringLiteral("Sounds"))
                                                         : AbsoluteFileName(edSoundFile_->text());
    QFileDialog dialog(this, QString(), start, soundFilter_->QtFilter());
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edSoundFile_->setText(StoredName(dialog.selectedFiles().constFirst()));
}

void TAddEventForm::BrowseApplication()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), edApplication_->text(),
                                                        applicationFilter_->QtFilter());
    if (!chosen.isEmpty())
        edApplication_->setText(chosen);
}

void TAddEventForm::Play()
{
    Checkpoint("AEU.TAEF.btPlayClick");
    if (hooks_.PlaySound)
        hooks_.PlaySound(edSoundFile_->text().trimmed());
    else
        QApplication::beep();
}

void TAddEventForm::Record()
{
    Checkpoint("AEU.TAEF.btRecordClick");
    if (!hooks_.RecordSound)
        return;
    const QString file = hooks_.RecordSound(this);
    if (!file.isEmpty())
        edSoundFile_->setText(file);
}

bool ConfigureRule(TNotification& rule, TNotificationConfig& config, const TNotifyDialogHooks& hooks,
                   const TRuleScope& scope, QWidget* parent)
{
    Checkpoint("NU.TN.Configure");
    TAddEventForm form(rule, config, hooks, scope, parent);
    return form.exec() == QDialog::Accepted;
}

} // namespace corvix
