// A device named by a host name that has only IPv6 addresses is checked with
// ICMPv6 echo.  The real service runs in a network namespace of the test's
// own (fd00:77::1 on its loopback) and in a mount namespace where a hosts
// file of the test's own is /etc/hosts, so no system file changes.

#include "tests/shell/serviceprocess.h"
#include "tests/support/netns.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

using namespace corvix;

TEST(IPv6Names, NameWithOnlyAnIPv6AddressIsCheckedByICMPv6)
{
    QString reason;
    if (!test::IsRoot() || !test::NetNamespaces::Available(&reason))
        GTEST_SKIP() << "network namespaces are needed: " << reason.toStdString();
    if (QStandardPaths::findExecutable("unshare").isEmpty())
        GTEST_SKIP() << "unshare (util-linux) is needed";
    test::NetNamespaces namespaces;
    const QString ns = namespaces.Add("six");
    ASSERT_FALSE(ns.isEmpty()) << namespaces.LastError().toStdString();
    ASSERT_TRUE(namespaces.Ip(ns, {"-6", "addr", "add", "fd00:77::1/128", "dev", "lo", "nodad"}))
        << namespaces.LastError().toStdString();

    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString homePath = home.path() + u'/';
    const QString hosts = homePath + "hosts";
    // fd00:77::2 is nobody's: that name stays silent.
    ASSERT_TRUE(test::WriteFile(hosts, "127.0.0.1 localhost\nfd00:77::1 v6only.corvix.test\n"
                                       "fd00:77::2 silent6.corvix.test\n"));
    ASSERT_TRUE(test::WriteFile(homePath + "Maps/Test.map",
                                "[Device0]\n Name=Six\n Left=20\n Top=20\n Group=2\n ID=0\n Address=v6only.corvix.test\n"
                                "[Device1]\n Name=Silent six\n Left=120\n Top=20\n Group=2\n ID=1\n"
                                " Address=silent6.corvix.test\n"));
    ASSERT_TRUE(test::WriteFile(homePath + "Corvix.ini", "[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Test.map\n"
                                                         "[Device0]\nID=2\nName=Server\nPollMode=2\n"));

    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVIX_HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    for (const char* name : {"NOTIFY_SOCKET", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    service.setProcessEnvironment(env);
    // ip netns exec: the namespace's network; unshare -m: the hosts file
    // bound over /etc/hosts for this process only.
    service.start("ip", {"netns", "exec", ns, "unshare", "-m", "sh", "-c",
                         "mount --bind \"$0\" /etc/hosts && exec \"$1\" /asservice", hosts,
                         test::BuiltProgramDir() + "/Corvix"});
    QByteArray out;
    const auto printed = [&](const QByteArray& text) {
        return test::WaitUntil([&] {
            service.waitForReadyRead(20);
            out += service.readAllStandardOutput();
            return out.contains(text) || service.state() == QProcess::NotRunning;
        }, test::ServiceStartMs) && out.contains(text);
    };
    EXPECT_TRUE(printed("Test.map: Six (v6only.corvix.test) is up")) << out.toStdString();
    EXPECT_TRUE(printed("Test.map: Silent six (silent6.corvix.test) is down")) << out.toStdString();
    EXPECT_FALSE(out.contains("Six (v6only.corvix.test) is down")) << out.toStdString();
    ::kill(pid_t(service.processId()), SIGTERM);
    EXPECT_TRUE(service.waitForFinished(test::ServiceStartMs));
}
