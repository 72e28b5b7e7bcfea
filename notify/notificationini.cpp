#include "notify/notificationini.h"

#include "core/checkpoint.h"
#include "core/configfile.h"
#include "core/errorlist.h"
#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/inifile.h"
#include "core/strholder.h"
#include "notify/rulelist.h"

#include <QFileInfo>

#include <memory>

namespace corvix {
namespace {

const QString kConfig = QStringLiteral("Config");
const QString kMessage = QStringLiteral("Message");

QString RuleSection(int i) { return QStringLiteral("N") + QString::number(i); }

void LoadConfigSection(const TMyIniFile& ini, TNotificationConfig& c)
{
    c.DeleteOlderThan = ini.ReadInteger(QStringLiteral("DeleteOlderThan"), c.DeleteOlderThan);
    c.ShowOnWebPage = ini.ReadBool(QStringLiteral("ShowOnWebPage"), c.ShowOnWebPage);
    c.HTMLFile = ini.ReadString(QStringLiteral("HTMLFile"), c.HTMLFile);
    c.Defaults.DefaultSendTo = ini.ReadString(QStringLiteral("DefaultSendTo"), c.Defaults.DefaultSendTo);
    c.Defaults.DefaultSoundFile = ini.ReadString(QStringLiteral("DefaultSoundFile"), c.Defaults.DefaultSoundFile);
    c.HideMessage = ini.ReadBool(QStringLiteral("HideMessage"), c.HideMessage);
    c.MessageTimeOut = ini.ReadInteger(QStringLiteral("MessageTimeOut"), c.MessageTimeOut);
    QStringList recipients;
    if (ini.ReadStrings(QStringLiteral("StdRecipients"), recipients))
        c.StdRecipients = recipients;
    c.Header = ini.ReadString(QStringLiteral("Header"), c.Header);
    c.Body = ini.ReadText(QStringLiteral("Body"), c.Body);
    c.WhenWakesUp = ini.ReadString(QStringLiteral("WhenWakesUp"), c.WhenWakesUp);
    c.ENWhenGoesDown = ini.ReadString(QStringLiteral("ENWhenGoesDown"), c.ENWhenGoesDown);
}

void SaveConfigSection(TMyIniFile& ini, const TNotificationConfig& c)
{
    ini.WriteInteger(QStringLiteral("DeleteOlderThan"), c.DeleteOlderThan);
    ini.WriteBool(QStringLiteral("ShowOnWebPage"), c.ShowOnWebPage);
    ini.WriteString(QStringLiteral("HTMLFile"), c.HTMLFile);
    ini.WriteString(QStringLiteral("DefaultSendTo"), c.Defaults.DefaultSendTo);
    ini.WriteString(QStringLiteral("DefaultSoundFile"), c.Defaults.DefaultSoundFile);
    ini.WriteBool(QStringLiteral("HideMessage"), c.HideMessage);
    ini.WriteInteger(QStringLiteral("MessageTimeOut"), c.MessageTimeOut);
    if (!c.StdRecipients.isEmpty())
        ini.WriteStrings(QStringLiteral("StdRecipients"), c.StdRecipients);
    ini.WriteString(QStringLiteral("Header"), c.Header);
    ini.WriteText(QStringLiteral("Body"), c.Body);
    ini.WriteString(QStringLiteral("WhenWakesUp"), c.WhenWakesUp);
    ini.WriteString(QStringLiteral("ENWhenGoesDown"), c.ENWhenGoesDown);
}

} // namespace

QString NotificationIniFileName() { return QStringLiteral("Notification.ini"); }

void LoadRule(const TMyIniFile& ini, TNotification& r)
{
    r.Notify = ini.ReadBool(QStringLiteral("Notify"), r.Notify);
    // Older files mark device rules with ByHostName; otherwise only a type
    // rule has a GroupID.
    if (ini.ValueExists(QStringLiteral("ByHostName")))
        r.ForDevice = ini.ReadBool(QStringLiteral("ByHostName"), r.ForDevice);
    else
        r.ForDevice = !ini.ValueExists(QStringLiteral("GroupID"));
    r.HostName = ini.ReadString(QStringLiteral("HostName"), r.HostName);
    r.Map = ini.ReadString(QStringLiteral("Map"), r.Map);
    r.DeviceID = ini.ReadInteger(QStringLiteral("DeviceID"), r.DeviceID);
    r.GroupID = ini.ReadInteger(QStringLiteral("GroupID"), r.GroupID);
    r.WhenWakesUp = ini.ReadBool(QStringLiteral("WhenWakesUp"), r.WhenWakesUp);
    r.Verify = ini.ReadBool(QStringLiteral("Verify"), r.Verify);
    r.VerifyCount = ini.ReadInteger(QStringLiteral("VerifyCount"), r.VerifyCount);
    r.OnlyOnce = ini.ReadBool(QStringLiteral("OnlyOnce"), r.OnlyOnce);
    r.SaveToLogFile = ini.ReadBool(QStringLiteral("SaveToLogFile"), r.SaveToLogFile);
    r.ShowMessage = ini.ReadBool(QStringLiteral("ShowMessage"), r.ShowMessage);
    r.AnimateTrayIcon = ini.ReadBool(QStringLiteral("AnimateTrayIcon"), r.AnimateTrayIcon);
    r.SendEmail = ini.ReadBool(QStringLiteral("SendEmail"), r.SendEmail);
    r.SendTo = ini.ReadString(QStringLiteral("SendTo"), r.SendTo);
    r.PlaySound = ini.ReadBool(QStringLiteral("PlaySound"), r.PlaySound);
    r.SoundFile = ini.ReadString(QStringLiteral("SoundFile"), r.SoundFile);
    r.Execute = ini.ReadBool(QStringLiteral("Execute"), r.Execute);
    r.Application = ini.ReadString(QStringLiteral("Application"), r.Application);
    r.Parameters = ini.ReadString(QStringLiteral("Parameters"), r.Parameters);
    // Absent in older files: those rules keep notifying as they did.
    r.DependencyAware = ini.ReadBool(QStringLiteral("DependencyAware"), false);
    r.DesktopNotify = ini.ReadBool(QStringLiteral("DesktopNotify"), r.DesktopNotify);
}

void SaveRule(TMyIniFile& ini, const TNotification& r)
{
    ini.WriteBool(QStringLiteral("Notify"), r.Notify);
    if (r.ForDevice) {
        if (r.DeviceID < 0) {
            ini.WriteString(QStringLiteral("HostName"), r.HostName);
        } else {
            ini.WriteString(QStringLiteral("Map"), r.Map);
            ini.WriteInteger(QStringLiteral("DeviceID"), r.DeviceID);
        }
    } else {
        ini.WriteInteger(QStringLiteral("GroupID"), r.GroupID);
    }
    ini.WriteBool(QStringLiteral("WhenWakesUp"), r.WhenWakesUp);
    ini.WriteBool(QStringLiteral("Verify"), r.Verify);
    ini.WriteInteger(QStringLiteral("VerifyCount"), r.VerifyCount);
    ini.WriteBool(QStringLiteral("OnlyOnce"), r.OnlyOnce);
    ini.WriteBool(QStringLiteral("SaveToLogFile"), r.SaveToLogFile);
    ini.WriteBool(QStringLiteral("ShowMessage"), r.ShowMessage);
    ini.WriteBool(QStringLiteral("AnimateTrayIcon"), r.AnimateTrayIcon);
    ini.WriteBool(QStringLiteral("SendEmail"), r.SendEmail);
    ini.WriteString(QStringLiteral("SendTo"), r.SendTo);
    ini.WriteBool(QStringLiteral("PlaySound"), r.PlaySound);
    ini.WriteString(QStringLiteral("SoundFile"), r.SoundFile);
    ini.WriteBool(QStringLiteral("Execute"), r.Execute);
    ini.WriteString(QStringLiteral("Application"), r.Application);
    ini.WriteString(QStringLiteral("Parameters"), r.Parameters);
    ini.WriteBool(QStringLiteral("DependencyAware"), r.DependencyAware);
    ini.WriteBoolDef(QStringLiteral("DesktopNotify"), r.DesktopNotify, false);
}

bool LoadNotificationConfig(TNotificationConfig& config, TNotifications& rules, const TEMailSectionIo& email,
                            const QString& fileName)
{
    Checkpoint("NU.LNCLoadNotificationConfig");
    if (!IsFtpName(fileName) && !QFileInfo::exists(AbsoluteFileName(fileName)))
        return false;
    TMyIniFile ini(fileName);
    if (!ini.Load()) {
        // Defaults stay; the file is not overwritten by anything but a save.
        AddError(FormatMessage(GetItem(QStringLiteral("UnableToReadFile")), {RedactFtpPassword(fileName)}));
        return false;
    }
    if (ini.OpenSection(kConfig))
        LoadConfigSection(ini, config);
    if (email.Load)
        email.Load(ini);
    if (ini.OpenSection(kMessage)) {
        config.MessageLeft = ini.ReadInteger(QStringLiteral("Left"), config.MessageLeft);
        config.MessageTop = ini.ReadInteger(QStringLiteral("Top"), config.MessageTop);
    }
    for (int i = 0; ini.OpenSection(RuleSection(i)); ++i) {
        auto rule = std::make_unique<TNotification>(config.Defaults);
        LoadRule(ini, *rule);
        rules.Add(std::move(rule));
    }
    rules.SortNotifications();
    return true;
}

bool SaveNotificationConfig(const TNotificationConfig& config, const TNotifications& rules,
                            const TEMailSectionIo& email, const QString& fileName)
{
    Checkpoint("NU.SNCSaveNotificationConfig");
    TMyIniFile ini(fileName);
    ini.CreateSection(kConfig);
    SaveConfigSection(ini, config);
    if (config.MessageLeft != TNotificationConfig::NeverPlaced) {
        ini.CreateSection(kMessage);
        ini.WriteInteger(QStringLiteral("Left"), config.MessageLeft);
        ini.WriteInteger(QStringLiteral("Top"), config.MessageTop);
    }
    if (email.Save)
        email.Save(ini);
    for (int i = 0; i < rules.Count(); ++i) {
        ini.CreateSection(RuleSection(i));
        SaveRule(ini, *rules.Get(i));
    }
    if (SaveOwnerOnly(ini))
        return true;
    AddError(FormatMessage(GetItem(QStringLiteral("UnableToWriteFile")), {RedactFtpPassword(fileName)}));
    return false;
}

} // namespace corvix
