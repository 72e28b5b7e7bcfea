// The notification rules as the started program holds them: read with the
// settings at start, linked to the devices of the loaded maps and linked
// again when undo gives the map new device objects, saved at close.

#include "core/errorlist.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "map/maps.h"
#include "map/undo.h"
#include "notify/notifymodule.h"
#include "notify/smtpconfig.h"
#include "monitor/monitorcycle.h"
#include "shell/appcore.h"
#include "tests/notify/smtpfixture.h"
#include "tests/shell/serviceprocess.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TDevice* DeviceWithId(int id)
{
    for (const auto& map : Maps())
        for (const auto& device : map->Devices)
            if (device->Id == id)
                return device.get();
    return nullptr;
}

// A program that appends one line per argument, then "--", to out.txt
// beside it: what a rule's program start really received.
QString WriteRecorder(const QString& folder)
{
    const QString script = folder + "record.sh";
    test::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/out.txt\"\n"
                            "echo -- >> \"$(dirname \"$0\")/out.txt\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

// A map with one device checked by Connect (the standard "Internet server"
// type) on a port of 127.0.0.1, and a goes-down rule with every action that
// works without a desktop, confirmed by one verification pass.
void WriteProgramFolder(const QString& home, int periodSeconds, int devicePort, int smtpPort, const QString& recorder)
{
    test::WriteFile(home + "Corvix.ini", "[Config]\nPingPeriod=" + QByteArray::number(periodSeconds) +
                                             "\nPingTimeOut=1\nMapFile=Maps\\Test.map\n");
    test::WriteFile(home + "Maps/Test.map", "[Device0]\n Name=x; rm -rf ~\n Left=20\n Top=20\n Group=6\n ID=0\n"
                                            " Address=127.0.0.1\n Port=" + QByteArray::number(devicePort) + "\n");
    test::WriteFile(home + "Notification.ini",
                    "[Config]\nShowOnWebPage=1\nHTMLFile=" + home.toUtf8() + "Events.htm\n"
                    "[EMail]\nSMPTAddress=127.0.0.1:" + QByteArray::number(smtpPort) + "\nReplyTo=monitor@example.com\n"
                    "[N0]\nMap=Maps\\Test.map\nDeviceID=0\nWhenWakesUp=0\nVerify=1\nVerifyCount=1\n"
                    "SaveToLogFile=1\nSendEmail=1\nSendTo=ops@example.com; ops@example.com\n"
                    "Execute=1\nApplication=" + recorder.toUtf8() + "\nParameters=%Name \"%Address\"\n");
}

// What the installation gives a program folder: the Connect plug-in and the
// report template.
bool InstallAssets(const QString& home)
{
    QDir().mkpath(home + "Plugins/Connect");
    QDir().mkpath(home + "Templates");
    return QFile::copy(test::BuiltProgramDir() + "/Plugins/Connect/Connect.so", home + "Plugins/Connect/Connect.so")
        && QFile::copy(test::BuiltProgramDir() + "/Templates/Events.htm", home + "Templates/Events.htm");
}

} // namespace

TEST(NotificationWiring, StartLinksUndoRelinksCloseSavesAndUnlinks)
{
    QDir(test::Home()).removeRecursively();
    test::WriteHomeFile("Corvix.ini", "[Config]\nMapFile=Maps\\Test.map\n[Device0]\nID=1\nName=Server\nPollMode=2\n");
    test::WriteHomeFile("Maps/Test.map", "[Device0]\n Name=A\n Left=20\n Top=20\n Group=1\n ID=0\n Address=127.0.0.1\n"
                                         "[Device1]\n Name=B\n Left=120\n Top=20\n Group=1\n ID=1\n Address=127.0.0.1\n");
    test::WriteHomeFile("Notification.ini", "[EMail]\nSMPTAddress=127.0.0.1:2525\n"
                                            "[N0]\nMap=Maps\\Test.map\nDeviceID=1\nWhenWakesUp=0\n"
                                            "[N1]\nGroupID=1\nWhenWakesUp=1\n");
    TAppCore core;
    core.Start({});
    EXPECT_EQ(EMailCfg().SMPTAddress, "127.0.0.1:2525"); // the mail section came in with the rules
    ASSERT_EQ(core.Notifications().Rules().Count(), 2);
    TNotification* deviceRule = core.Notifications().Rules().Get(0);
    TNotification* typeRule = core.Notifications().Rules().Get(1);
    // Rules of a file from before dependency-aware alerting keep alerting as
    // they did; new rules are dependency-aware.
    EXPECT_FALSE(deviceRule->DependencyAware);
    EXPECT_TRUE(TNotification().DependencyAware);
    ASSERT_NE(DeviceWithId(1), nullptr);
    EXPECT_EQ(DeviceWithId(1)->Notify.Rules, std::vector<TNotification*>{deviceRule});
    EXPECT_TRUE(DeviceWithId(0)->Notify.Rules.empty());
    ASSERT_NE(DeviceTypes().Find(1), nullptr);
    EXPECT_EQ(DeviceTypes().Find(1)->Rules, std::vector<TNotification*>{typeRule});

    // The rules are replaced (the list dialog's OK) after the undo snapshot
    // was taken; undo brings back device objects from before: they are
    // linked to the rules that exist now, not to the freed ones.
    TMap* map = CurrentMap();
    ClearUndo(*map);
    map->Devices.Get(1)->Left = 300;
    OnChanged(*map);
    std::vector<std::unique_ptr<TNotification>> copies;
    for (const auto& rule : core.Notifications().Rules()) {
        copies.push_back(std::make_unique<TNotification>());
        copies.back()->Assign(*rule);
    }
    core.Notifications().Rules().Replace(std::move(copies));
    core.LinkNotifications(); // as the list dialog does
    deviceRule = core.Notifications().Rules().Get(0);
    const TDevice* before = DeviceWithId(1);
    EXPECT_EQ(before->Notify.Rules, std::vector<TNotification*>{deviceRule});
    ASSERT_TRUE(Undo(*map));
    ASSERT_NE(DeviceWithId(1), before);
    EXPECT_EQ(DeviceWithId(1)->Notify.Rules, std::vector<TNotification*>{deviceRule});

    // Close: the rules and the mail section are written, owner-only.
    deviceRule->Notify = false;
    EXPECT_TRUE(core.SaveSettings());
    const QString file = test::Home() + "Notification.ini";
    const QByteArray text = test::ReadFile(file);
    EXPECT_TRUE(text.contains("SMPTAddress=127.0.0.1:2525")) << text.constData();
    EXPECT_TRUE(text.contains("Notify=0")) << text.constData();
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);

    // Released: no device type keeps a rule that is gone.
    core.Release();
    EXPECT_EQ(core.Notifications().Rules().Count(), 0);
    EXPECT_TRUE(DeviceTypes().Find(1) == nullptr || DeviceTypes().Find(1)->Rules.empty());
}

// A device goes down on a real map in the started program: at the end of the
// pass that confirms it, each action fires once - the log line on disk, the
// web page of the log, one mail, one program start that gets the hostile
// device name as one literal argument - and later cycles fire nothing more.
TEST(NotificationDispatch, DeviceGoingDownFiresEveryActionOnceInOneBatch)
{
    QDir(test::Home()).removeRecursively();
    QDir().mkpath(test::Home());
    ErrorList().TakeErrors();
    ASSERT_TRUE(InstallAssets(test::Home()));
    test::AioSmtpServer smtp;
    ASSERT_TRUE(smtp.Start("plain", false));
    auto service = std::make_unique<QTcpServer>();
    ASSERT_TRUE(service->listen(QHostAddress::LocalHost, 0));
    WriteProgramFolder(test::Home(), 60, service->serverPort(), smtp.Port(), WriteRecorder(test::Home()));

    TAppCore core;
    core.Start({});
    TMonitor& monitor = core.Monitor();
    TDevice* device = DeviceWithId(0);
    ASSERT_NE(device, nullptr);
    core.StartMonitoring(true);
    ASSERT_TRUE(test::WaitUntil([&] { return monitor.PingCount() == 0 && device->Status.Phase == 1; }, 15000));
    ASSERT_TRUE(device->Status.Alive) << device->Status.Text.toStdString();

    service.reset(); // the port closes: the device goes down
    monitor.PingNow();
    // The first verdict only starts the verification; the pass after it confirms.
    ASSERT_TRUE(test::WaitUntil([&] { return smtp.Mails().size() >= 1; }, 20000)) << ErrorList().TakeErrors().join('\n').toStdString();
    const QString out = test::Home() + "out.txt";
    ASSERT_TRUE(test::WaitUntil([&] { return test::ReadFile(out).contains("--"); }, 10000));
    ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(test::Home() + "Events.htm"); }, 10000))
        << ErrorList().TakeErrors().join('\n').toStdString();
    EXPECT_FALSE(device->Status.Alive);
    EXPECT_EQ(device->Status.Phase, 1);

    // Two more cycles with the device still down: nothing fires again.
    for (int i = 0; i < 2; ++i) {
        monitor.PingNow();
        ASSERT_TRUE(test::WaitUntil([&] { return monitor.PingCount() == 0; }, 15000));
    }
    test::ProcessEventsFor(500);

    EXPECT_EQ(test::ReadFile(out), "x; rm -rf ~\n127.0.0.1\n--\n");
    const QList<QJsonObject> mails = smtp.Mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["rcpt_tos"].toArray().size(), 1); // the repeated recipient once
    const QString data = mails[0]["data"].toString();
    EXPECT_TRUE(data.contains("Subject: You asked to be notified when...")) << data.toStdString();
    EXPECT_TRUE(data.contains("x; rm -rf ~ (127.0.0.1) is down")) << data.toStdString();
    const QStringList log = QString::fromUtf8(test::ReadFile(test::Home() + "Notification.log")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("- ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith("\tx; rm -rf ~ (127.0.0.1) is down")) << log[0].toStdString();
    EXPECT_TRUE(test::ReadFile(test::Home() + "Events.htm").contains("x; rm -rf ~ (127.0.0.1) is down"));
    core.Release();
}

// The headless service sends the mail too when a device goes down.
TEST(NotificationDispatch, ServiceSendsTheMail)
{
    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString homePath = home.path() + u'/';
    test::AioSmtpServer smtp;
    ASSERT_TRUE(smtp.Start("plain", false));
    auto listening = std::make_unique<QTcpServer>();
    ASSERT_TRUE(listening->listen(QHostAddress::LocalHost, 0));
    WriteProgramFolder(homePath, 1, listening->serverPort(), smtp.Port(), WriteRecorder(homePath));

    test::Service service(home.path(), runtime.path());
    ASSERT_TRUE(service.Printed("is up")) << service.Output().toStdString();
    listening.reset(); // the device goes down
    EXPECT_TRUE(service.Printed("is down")) << service.Output().toStdString();
    EXPECT_TRUE(test::WaitUntil([&] { return smtp.Mails().size() >= 1; }, 30000)) << service.Output().toStdString();
    EXPECT_EQ(service.Terminate(), 0) << service.Errors().toStdString();
    ASSERT_EQ(smtp.Mails().size(), 1);
    EXPECT_TRUE(smtp.Mails()[0]["data"].toString().contains("x; rm -rf ~ (127.0.0.1) is down"));
}

// A router and ten devices reached through it ("DependsOn"), all watched by
// one dependency-aware goes-down rule of their type: when the router and
// everything behind it go silent, the router's alert is the one
// notification and the log records the ten others as suppressed.
TEST(NotificationDispatch, DevicesBehindADownRouterAreSuppressed)
{
    QDir(test::Home()).removeRecursively();
    QDir().mkpath(test::Home());
    ErrorList().TakeErrors();
    ASSERT_TRUE(InstallAssets(test::Home()));
    std::vector<std::unique_ptr<QTcpServer>> ports;
    QByteArray map;
    for (int id = 0; id <= 10; ++id) {
        ports.push_back(std::make_unique<QTcpServer>());
        ASSERT_TRUE(ports.back()->listen(QHostAddress::LocalHost, 0));
        map += "[Device" + QByteArray::number(id) + "]\n Name=" + (id == 0 ? QByteArray("Router") : "Host " + QByteArray::number(id)) +
               "\n Left=" + QByteArray::number(20 + 60 * id) + "\n Top=20\n Group=6\n ID=" + QByteArray::number(id) +
               "\n Address=127.0.0.1\n Port=" + QByteArray::number(ports.back()->serverPort()) + "\n" +
               (id == 0 ? QByteArray() : QByteArray(" DependsOn=0\n"));
    }
    test::WriteHomeFile("Maps/Test.map", map);
    test::WriteHomeFile("Corvix.ini", "[Config]\nPingPeriod=60\nPingTimeOut=1\nMapFile=Maps\\Test.map\n");
    test::WriteHomeFile("Notification.ini", "[N0]\nGroupID=6\nWhenWakesUp=0\nVerify=0\nSaveToLogFile=1\n"
                                            "Execute=1\nApplication=" + WriteRecorder(test::Home()).toUtf8() +
                                            "\nParameters=%Name\nDependencyAware=1\n");
    TAppCore core;
    core.Start({});
    TMonitor& monitor = core.Monitor();
    core.StartMonitoring(true);
    ASSERT_TRUE(test::WaitUntil([&] {
        return monitor.PingCount() == 0 && DeviceWithId(10) && DeviceWithId(10)->Status.Phase == 1;
    }, 15000));

    ports.clear(); // the router and everything behind it fall silent
    monitor.PingNow();
    const QString log = test::Home() + "Notification.log";
    ASSERT_TRUE(test::WaitUntil([&] { return test::ReadFile(log).count("\r\n") == 11; }, 20000))
        << test::ReadFile(log).constData() << ErrorList().TakeErrors().join('\n').toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return test::ReadFile(test::Home() + "out.txt").contains("--"); }, 10000));
    test::ProcessEventsFor(300);

    const QStringList lines = QString::fromUtf8(test::ReadFile(log)).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter("\tRouter (127.0.0.1) is down").size(), 1);
    EXPECT_EQ(lines.filter("(suppressed: 'Router' is down)").size(), 10) << lines.join('\n').toStdString();
    EXPECT_EQ(test::ReadFile(test::Home() + "out.txt"), "Router\n--\n"); // one alert
    core.Release();
}

namespace {

// A private session bus (dbus-daemon) with a notification service of this
// test on it that records every Notify call.
class FakeNotificationService : public QDBusVirtualObject {
public:
    ~FakeNotificationService() override
    {
        QDBusConnection::disconnectFromBus("notification-service");
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
    bool Start()
    {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(5000) || !test::WaitUntil([&] { return daemon_.canReadLine(); }, 10000))
            return false;
        const QString address = QString::fromUtf8(daemon_.readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8()); // before the program's first use of the bus
        QDBusConnection bus = QDBusConnection::connectToBus(address, "notification-service");
        return bus.isConnected() && bus.registerService("org.freedesktop.Notifications")
            && bus.registerVirtualObject("/org/freedesktop/Notifications", this);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != "Notify")
            return false;
        Calls.append(message.arguments());
        connection.send(message.createReply(QVariant::fromValue(quint32(Calls.size()))));
        return true;
    }
    QList<QList<QVariant>> Calls;

private:
    QProcess daemon_;
};

} // namespace

// A rule with the desktop action: one notification for the batch on the
// session bus, summary and body as plain text.
TEST(NotificationDispatch, DesktopNotificationGoesToTheSessionBus)
{
    QDir(test::Home()).removeRecursively();
    QDir().mkpath(test::Home());
    ErrorList().TakeErrors();
    FakeNotificationService service;
    ASSERT_TRUE(service.Start());
    ASSERT_TRUE(InstallAssets(test::Home()));
    auto listening = std::make_unique<QTcpServer>();
    ASSERT_TRUE(listening->listen(QHostAddress::LocalHost, 0));
    test::WriteHomeFile("Maps/Test.map", "[Device0]\n Name=<i>x</i>\n Left=20\n Top=20\n Group=6\n ID=0\n"
                                         " Address=127.0.0.1\n Port=" + QByteArray::number(listening->serverPort()) + "\n");
    test::WriteHomeFile("Corvix.ini", "[Config]\nPingPeriod=60\nPingTimeOut=1\nMapFile=Maps\\Test.map\n");
    test::WriteHomeFile("Notification.ini", "[N0]\nGroupID=6\nWhenWakesUp=0\nVerify=0\nSaveToLogFile=0\nDesktopNotify=1\n");
    TAppCore core;
    core.Start({});
    TMonitor& monitor = core.Monitor();
    core.StartMonitoring(true);
    ASSERT_TRUE(test::WaitUntil([&] { return monitor.PingCount() == 0 && DeviceWithId(0)->Status.Phase == 1; }, 15000));
    listening.reset();
    monitor.PingNow();
    ASSERT_TRUE(test::WaitUntil([&] { return service.Calls.size() == 1; }, 15000))
        << ErrorList().TakeErrors().join('\n').toStdString();
    const QList<QVariant> call = service.Calls[0];
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[0].toString(), "Corvalis");
    EXPECT_EQ(call[3].toString(), "You asked to be notified when...");
    EXPECT_EQ(call[4].toString(), "&lt;i&gt;x&lt;/i&gt; (127.0.0.1) is down");
    EXPECT_TRUE(ErrorList().TakeErrors().isEmpty());
    core.Release();
}
