#include "tests/notify/notifyfixture.h"

#include "core/inifile.h"
#include "map/device.h"
#include "notify/notificationini.h"
#include "notify/notifymodule.h"

#include <QFile>

#include <sys/stat.h>

namespace corvix::test {
namespace {

using NotificationIni = NotifyTest;

QString IniPath() { return Home() + "Notification.ini"; }

QStringList SectionsOf(const QByteArray& text)
{
    QStringList names;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith('['))
            names << QString::fromUtf8(line.trimmed());
    return names;
}

TEST_F(NotificationIni, SavedFileReadsBackAndIsPrivate)
{
    TNotificationConfig config;
    config.DeleteOlderThan = 3;
    config.ShowOnWebPage = true;
    config.HTMLFile = "ftp://web:secret@127.0.0.1/n.htm";
    config.Defaults.Remember("ops@example.org", "Sounds\\Up.wav");
    config.HideMessage = true;
    config.MessageTimeOut = 12;
    config.StdRecipients = {"a@example.org", "b@example.org"};
    config.Header = "Alert";
    config.Body = "%Time\r\n%Events\r\n";
    config.MessageLeft = 800;
    config.MessageTop = 600;
    TNotifications rules;
    auto type = TypeRule(ServerType, true);
    type->Verify = false;
    rules.Add(std::move(type));
    auto device = DeviceRule("Maps\\A.map", 4);
    device->VerifyCount = 5;
    device->SendEmail = true;
    device->SendTo = "x@example.org;y@example.org";
    device->Application = "/usr/bin/logger";
    device->Parameters = "%Name is down";
    rules.Add(std::move(device));
    auto older = std::make_unique<TNotification>();
    older->HostName = "10.0.0.9";
    rules.Add(std::move(older));
    for (int i = 0; i < 9; ++i)
        rules.Add(TypeRule(100 + i)); // eleven sections and more
    rules.SortNotifications();

    int emailSaved = 0;
    TEMailSectionIo email;
    email.Save = [&](TMyIniFile& ini) {
        ++emailSaved;
        ini.CreateSection("EMail");
        ini.WriteString("SMPTAddress", "127.0.0.1:2525");
    };
    ASSERT_TRUE(SaveNotificationConfig(config, rules, email));
    EXPECT_EQ(emailSaved, 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(IniPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const QByteArray text = ReadFile(IniPath());
    const QStringList sections = SectionsOf(text);
    EXPECT_EQ(sections.mid(0, 6).join(' '), "[Config] [EMail] [Message] [N0] [N1] [N10]");
    EXPECT_TRUE(text.contains("[Body]")) << "a body with line feeds is a list value";
    EXPECT_FALSE(text.contains("ByHostName"));
    // The older rule is kept in its older form; the device rule by map and ID.
    EXPECT_TRUE(text.contains("HostName=10.0.0.9"));
    EXPECT_TRUE(text.contains("DeviceID=4"));

    TNotificationConfig back;
    TNotifications loaded;
    int emailLoaded = 0;
    email.Load = [&](const TMyIniFile& ini) {
        ++emailLoaded;
        EXPECT_NE(ini.FindSection("EMail"), nullptr);
    };
    ASSERT_TRUE(LoadNotificationConfig(back, loaded, email));
    EXPECT_EQ(emailLoaded, 1);
    EXPECT_EQ(back.DeleteOlderThan, 3);
    EXPECT_TRUE(back.ShowOnWebPage);
    EXPECT_EQ(back.HTMLFile, config.HTMLFile);
    EXPECT_EQ(back.Defaults.DefaultSendTo, "ops@example.org");
    EXPECT_EQ(back.Defaults.DefaultSoundFile, "Sounds\\Up.wav");
    EXPECT_TRUE(back.HideMessage);
    EXPECT_EQ(back.MessageTimeOut, 12);
    EXPECT_EQ(back.StdRecipients, config.StdRecipients);
    EXPECT_EQ(back.Header, "Alert");
    EXPECT_EQ(back.Body, "%Time\r\n%Events") << "read back without its trailing line break";
    EXPECT_EQ(back.MessageLeft, 800);
    EXPECT_EQ(back.MessageTop, 600);
    ASSERT_EQ(loaded.Count(), rules.Count());
    for (int i = 0; i < rules.Count(); ++i) {
        TMyIniFile a, b;
        a.CreateSection("N");
        b.CreateSection("N");
        SaveRule(a, *rules.Get(i));
        SaveRule(b, *loaded.Get(i));
        EXPECT_EQ(a.SaveToText(), b.SaveToText()) << i;
        EXPECT_EQ(loaded.Get(i)->Index, i);
    }
}

TEST_F(NotificationIni, DefaultsWhenAbsentAndOptionalSections)
{
    TNotificationConfig config;
    TNotifications rules;
    EXPECT_FALSE(LoadNotificationConfig(config, rules)) << "no file is no error";
    EXPECT_TRUE(ErrorList().Entries().isEmpty());
    EXPECT_EQ(config.Body, TNotificationConfig::DefaultBody());
    EXPECT_EQ(config.HTMLFile, "Notification.htm");
    EXPECT_EQ(config.Defaults.DefaultSoundFile, "Sounds\\GoesDown.wav");

    // Never placed: no [Message]; no recipients: no StdRecipients; a body
    // on one line: a plain key.
    config.Body = "%Events";
    ASSERT_TRUE(SaveNotificationConfig(config, rules));
    const QByteArray text = ReadFile(IniPath());
    EXPECT_EQ(SectionsOf(text), QStringList{"[Config]"});
    EXPECT_FALSE(text.contains("StdRecipients"));
    EXPECT_TRUE(text.contains("Body=%Events"));
}

TEST_F(NotificationIni, RuleSectionsAsOlderAndDamagedFilesHoldThem)
{
    WriteHomeFile("Notification.ini",
                  "[Config]\r\n DefaultSendTo=team@example.org\r\n DeleteOlderThan=x\r\n"
                  "[N0]\r\n GroupID=3\r\n Notify=yes\r\n VerifyCount=many\r\n"      // type rule, bad values
                  "[N1]\r\n ByHostName=1\r\n GroupID=3\r\n HostName=10.0.0.3\r\n" // device rule by ByHostName
                  "[N2]\r\n ByHostName=0\r\n HostName=10.0.0.4\r\n"             // type rule by ByHostName
                  "[N4]\r\n Map=Maps\\A.map\r\n DeviceID=1\r\n");                  // after a gap: ignored
    TNotificationConfig config;
    TNotifications rules;
    ASSERT_TRUE(LoadNotificationConfig(config, rules));
    EXPECT_EQ(config.DeleteOlderThan, 7);
    ASSERT_EQ(rules.Count(), 3);
    // Sorted: the device rule first.
    EXPECT_TRUE(rules.Get(0)->ForDevice);
    EXPECT_EQ(rules.Get(0)->HostName, "10.0.0.3");
    EXPECT_FALSE(rules.Get(1)->ForDevice);
    EXPECT_EQ(rules.Get(1)->GroupID, 3);
    EXPECT_TRUE(rules.Get(1)->Notify);
    EXPECT_EQ(rules.Get(1)->VerifyCount, 2);
    EXPECT_FALSE(rules.Get(2)->ForDevice);
    for (const auto& rule : rules)
        EXPECT_EQ(rule->SendTo, "team@example.org") << "rules start with the remembered recipients";

    ASSERT_TRUE(SaveNotificationConfig(config, rules));
    const QStringList sections = SectionsOf(ReadFile(IniPath()));
    EXPECT_EQ(sections.join(' '), "[Config] [N0] [N1] [N2]");
}

// A device rule stored with its address only binds itself to the device of
// the shown map with that address; the next save names the device instead.
TEST_F(NotificationIni, OlderDeviceRuleIsRewrittenByMapAndId)
{
    SetCurrentMap(LoadMap("A.map", {{0, "10.0.0.1", "One"}, {7, "10.0.0.7", "Seven"}}));
    WriteHomeFile("Notification.ini", "[N0]\r\n HostName=10.0.0.7\r\n");
    TNotificationConfig config;
    TNotifications rules;
    ASSERT_TRUE(LoadNotificationConfig(config, rules));
    rules.LinkNotifications();
    EXPECT_EQ(CurrentMap()->Devices.FindById(7)->Notify.Rules.size(), 1u);
    ASSERT_TRUE(SaveNotificationConfig(config, rules));
    const QByteArray text = ReadFile(IniPath());
    EXPECT_FALSE(text.contains("HostName"));
    EXPECT_TRUE(text.contains("Map=Maps\\A.map"));
    EXPECT_TRUE(text.contains("DeviceID=7"));
}

TEST_F(NotificationIni, FailedSaveKeepsTheOldFileAndIsReported)
{
    WriteHomeFile("Notification.ini", "[Config]\r\n MessageTimeOut=44\r\n");
    TNotificationConfig config;
    TNotifications rules;
    const bool saved = SaveNotificationConfig(config, rules, {}, "ftp://u:secret@127.0.0.1:1/N.ini");
    EXPECT_FALSE(saved);
    ASSERT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_FALSE(ErrorList().Entries().first().contains("secret"));
    EXPECT_TRUE(ReadFile(IniPath()).contains("MessageTimeOut=44"));
}

} // namespace
} // namespace corvix::test

namespace corvix::test {
namespace {

// Start and end of a run: rules and settings from the file, the log read,
// and everything written back.
TEST_F(NotificationIni, ModuleStartsFromTheFilesAndSavesBack)
{
    SetCurrentMap(LoadMap("A.map", {{7, "10.0.0.7", "Seven"}}));
    WriteHomeFile("Notification.ini", "[Config]\r\n DeleteOlderThan=2\r\n"
                                      "[N0]\r\n GroupID=1\r\n[N1]\r\n Map=Maps\\A.map\r\n DeviceID=7\r\n");
    WriteHomeFile("Notification.log", "- 2026-01-01 10:00:00\tWeb is down\r\n");
    TNotificationModule module;
    module.Init();
    EXPECT_EQ(module.Config().DeleteOlderThan, 2);
    EXPECT_EQ(module.LogSettings().DeleteOlderThan, 2);
    ASSERT_EQ(module.Rules().Count(), 2);
    EXPECT_TRUE(module.Rules().Get(0)->ForDevice);
    EXPECT_EQ(module.Log().Lines().size(), 1);
    module.LinkNotifications();
    EXPECT_EQ(CurrentMap()->Devices.FindById(7)->Notify.Rules.size(), 1u);

    module.Config().MessageTimeOut = 9;
    ASSERT_TRUE(module.Save());
    EXPECT_TRUE(ReadFile(Home() + "Notification.ini").contains("MessageTimeOut=9"));
}

} // namespace
} // namespace corvix::test
