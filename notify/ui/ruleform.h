#pragma once

#include "notify/notificationini.h"
#include "notify/rules.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace corvix {

class TFileFilter;

// What the notification dialogs ask of the program around them: the other
// dialogs their buttons open and the sound player.  A missing function
// leaves its button disabled (the sound's Play button beeps instead).
struct TNotifyDialogHooks {
    // The notification options dialog on a page: 0 General, 1 Message.
    std::function<void(int page)> ConfigureNotifications;
    // The program options dialog on its mail server page.
    std::function<void()> ConfigureEMail;
    // Plays a sound file (the name as the rule holds it).
    std::function<void(const QString& file)> PlaySound;
    // "Record new file with microphone": the recorded file's name as rules
    // store it, empty when nothing was recorded.  Unset: the button is off.
    std::function<QString(QWidget* parent)> RecordSound;
    // "&Select" of the list dialog: shows the device on the map; false when
    // it is not found.
    std::function<bool(TNotification& rule)> SelectDevice;
    // The recipients dialog's input box: the address typed, empty when
    // cancelled.  Default: a text input box.
    std::function<QString(const QString& current)> AskAddress;
};

// "Notification properties": every field of one rule.  It edits the
// controls only; Store() copies them into the rule.  Window name
// "AddEventForm".
class TAddEventForm : public QDialog {
    Q_OBJECT
public:
    TAddEventForm(TNotification& rule, TNotificationConfig& config, TNotifyDialogHooks hooks,
                  const TRuleScope& scope, QWidget* parent = nullptr);

    // The controls from the rule.
    void Load();
    // The controls into the rule (SendTo trimmed) and the remembered
    // defaults from it.
    void Store();
    // Enables the controls that follow their check boxes.
    void UpdateCurrentState();

    void accept() override;

private:
    void ChooseRecipients();
    void BrowseSound();
    void BrowseApplication();
    void Play();
    void Record();

    TNotification& rule_;
    TNotificationConfig& config_;
    TNotifyDialogHooks hooks_;
    bool verifyAllowed_ = false; // the device is found and not bound

    QCheckBox* cbVerify_ = nullptr;
    QSpinBox* edVerifyCount_ = nullptr;
    QCheckBox* cbOnlyOnce_ = nullptr;
    QCheckBox* cbDependencyAware_ = nullptr;
    QCheckBox* cbSaveToLogFile_ = nullptr;
    QCheckBox* cbAnimateTrayIcon_ = nullptr;
    QCheckBox* cbDesktopNotify_ = nullptr;
    QCheckBox* cbShowMessage_ = nullptr;
    QCheckBox* cbSendEmail_ = nullptr;
    QLineEdit* edSendTo_ = nullptr;
    QPushButton* btSendTo_ = nullptr;
    QPushButton* btConfigureEmail_ = nullptr;
    QCheckBox* cbPlaySound_ = nullptr;
    QLineEdit* edSoundFile_ = nullptr;
    QPushButton* btSoundFile_ = nullptr;
    QPushButton* btPlay_ = nullptr;
    QPushButton* btRecord_ = nullptr;
    QCheckBox* cbExecute_ = nullptr;
    QLineEdit* edApplication_ = nullptr;
    QPushButton* btApplication_ = nullptr;
    QLineEdit* edParameters_ = nullptr;
    TFileFilter* soundFilter_ = nullptr;
    TFileFilter* applicationFilter_ = nullptr;
};

// Runs the dialog on the rule; true when it was closed with OK (the rule
// and the remembered defaults are then updated, otherwise nothing changes).
bool ConfigureRule(TNotification& rule, TNotificationConfig& config, const TNotifyDialogHooks& hooks,
                   const TRuleScope& scope, QWidget* parent = nullptr);

} // namespace corvix
