#include "notify/rules.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "map/maps.h"

namespace corvix {

TRuleScope TRuleScope::Program()
{
    return TRuleScope{&corvix::Maps(), corvix::CurrentMap(), &corvix::DeviceTypes()};
}

TNotification::TNotification(const TRuleDefaults& defaults)
    : SendTo(defaults.DefaultSendTo), SoundFile(defaults.DefaultSoundFile)
{
}

void TNotification::Assign(const TNotification& source)
{
    Notify = source.Notify;
    ForDevice = source.ForDevice;
    Map = source.Map;
    DeviceID = source.DeviceID;
    HostName = source.HostName;
    GroupID = source.GroupID;
    WhenWakesUp = source.WhenWakesUp;
    Verify = source.Verify;
    VerifyCount = source.VerifyCount;
    OnlyOnce = source.OnlyOnce;
    SaveToLogFile = source.SaveToLogFile;
    ShowMessage = source.ShowMessage;
    AnimateTrayIcon = source.AnimateTrayIcon;
    SendEmail = source.SendEmail;
    SendTo = source.SendTo;
    PlaySound = source.PlaySound;
    SoundFile = source.SoundFile;
    Execute = source.Execute;
    Application = source.Application;
    Parameters = source.Parameters;
    DependencyAware = source.DependencyAware;
    DesktopNotify = source.DesktopNotify;
}

namespace {

TDevice* FindByAddress(const TMap& map, const QString& address)
{
    for (const auto& device : map.Devices)
        if (device->Address == address)
            return device.get();
    for (const auto& device : map.Devices)
        for (const auto& extra : device->ExtraAddresses)
            if (extra->Address == address)
                return device.get();
    return nullptr;
}

} // namespace

TDevice* TNotification::FindDevice(const TRuleScope& scope)
{
    Checkpoint("NU.TN.FindDevice");
    if (!ForDevice)
        return nullptr;
    if (DeviceID < 0) {
        if (!scope.CurrentMap || HostName.isEmpty())
            return nullptr;
        TDevice* device = FindByAddress(*scope.CurrentMap, HostName);
        if (device) {
            // From now on the rule names its device by map and identifier.
            Map = scope.CurrentMap->FileName;
            DeviceID = device->Id;
        }
        return device;
    }
    if (!scope.Maps || Map.isEmpty())
        return nullptr;
    TMap* map = scope.Maps->GetMap(Map, false);
    return map ? map->Devices.FindById(DeviceID) : nullptr;
}

TGroup* TNotification::FindGroup(const TRuleScope& scope) const
{
    if (ForDevice || !scope.Types)
        return nullptr;
    return scope.Types->Find(GroupID);
}

bool TNotification::NotFound(const TRuleScope& scope)
{
    return ForDevice ? FindDevice(scope) == nullptr : FindGroup(scope) == nullptr;
}

QString TNotification::GetComment(const TRuleScope& scope)
{
    if (ForDevice) {
        if (const TDevice* device = FindDevice(scope))
            return device->NameWithAddress();
    } else if (const TGroup* type = FindGroup(scope)) {
        return type->Name;
    }
    return QStringLiteral("???");
}

const char* TNotification::FullCommentKey(bool longForm) const
{
    if (ForDevice) {
        if (WhenWakesUp)
            return longForm ? "WhenWakesUp" : "WakesUp";
        return longForm ? "WhenGoesDown" : "GoesDown";
    }
    if (WhenWakesUp)
        return longForm ? "WhenAnyWakesUp" : "AnyWakesUp";
    return longForm ? "WhenAnyGoesDown" : "AnyGoesDown";
}

QString TNotification::GetFullComment(bool longForm, const TRuleScope& scope)
{
    return FormatMessage(GetItem(QString::fromLatin1(FullCommentKey(longForm))), {GetComment(scope)});
}

} // namespace corvix
