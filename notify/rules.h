#pragma once

#include <QString>

namespace corvix {

class TDevice;
class TGroup;
class TGroups;
class TMap;
class TMaps;

// Where rules look for their devices and device types: the loaded maps (a
// map a rule names is loaded into them), the map shown (older rules bind by
// address there) and the device types.  The defaults are the program's own.
struct TRuleScope {
    TMaps* Maps = nullptr;
    TMap* CurrentMap = nullptr;
    const TGroups* Types = nullptr;

    // The program-wide maps, shown map and device types.
    static TRuleScope Program();
};

// The remembered texts every new rule starts with ([Config] of
// "Notification.ini"); they follow the last rule confirmed in its dialog.
struct TRuleDefaults {
    static QString InitialSendTo() { return QStringLiteral("admin@localhost"); }
    static QString InitialSoundFile() { return QStringLiteral("Sounds\\GoesDown.wav"); }

    QString DefaultSendTo = InitialSendTo();
    QString DefaultSoundFile = InitialSoundFile();

    // After a rule's dialog closed with OK.
    void Remember(const QString& sendTo, const QString& soundFile)
    {
        DefaultSendTo = sendTo.trimmed();
        DefaultSoundFile = soundFile;
    }
};

// A notification rule: what happens when one device, or any device of one
// device type, wakes up or goes down.
class TNotification {
public:
    // A rule with the defaults, taking SendTo and SoundFile from defaults.
    explicit TNotification(const TRuleDefaults& defaults = {});

    int Index = 0;
    bool Notify = true;
    bool ForDevice = true;
    QString Map;
    int DeviceID = -1;
    QString HostName;
    int GroupID = -1;
    bool WhenWakesUp = false;
    bool Verify = true;
    int VerifyCount = 2;
    bool OnlyOnce = false;
    bool SaveToLogFile = true;
    bool ShowMessage = false;
    bool AnimateTrayIcon = false;
    bool SendEmail = false;
    QString SendTo;
    bool PlaySound = false;
    QString SoundFile;
    bool Execute = false;
    QString Application;
    QString Parameters;
    // A goes-down event is not notified while a device this device depends
    // on is down (one alert for the router, not one per device behind it).
    // On for new rules; rules read from files written before it existed
    // have it off.
    bool DependencyAware = true;
    // Action: a desktop notification (freedesktop notification service).
    bool DesktopNotify = false;

    // Copies every field except Index.
    void Assign(const TNotification& source);

    // Device rule: the device.  A rule not bound yet (DeviceID < 0) looks for
    // its HostName among the main and then the additional addresses of the
    // shown map's devices and binds itself to the one found.  Otherwise the
    // map Map is taken from the loaded maps (loaded into them when needed)
    // and the device with DeviceID found in it.  Null for a type rule.
    TDevice* FindDevice(const TRuleScope& scope = TRuleScope::Program());
    // Type rule: the device type GroupID.  Null for a device rule.
    TGroup* FindGroup(const TRuleScope& scope = TRuleScope::Program()) const;
    bool NotFound(const TRuleScope& scope = TRuleScope::Program());

    // The device's name with its address, or the type's name; "???" when
    // neither is found.
    QString GetComment(const TRuleScope& scope = TRuleScope::Program());
    // "When '%s' wakes up" and its kin (long) or "'%s' wakes up" (short).
    QString GetFullComment(bool longForm, const TRuleScope& scope = TRuleScope::Program());
    // The language key of that text.
    const char* FullCommentKey(bool longForm) const;
};

} // namespace corvix
