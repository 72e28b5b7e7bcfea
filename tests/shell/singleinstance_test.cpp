#include "shell/singleinstance.h"

#include "platform/localchannel.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvix;

TEST(SingleInstance, AllowOnlyOneCopySetting)
{
    const QString ini = test::Home() + QStringLiteral("Corvix.ini");
    QFile::remove(ini);
    EXPECT_FALSE(AllowOnlyOneCopy()) << "no Corvix.ini";
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"[Config]\nAllowOnlyOneCopy=1\n", true},
        {"[Config]\nAllowOnlyOneCopy=0\n", false},
        {"[Config]\nPingPeriod=10\n", false},
        {"[Window]\nAllowOnlyOneCopy=1\n", false},
        {"\x01\x02\xff garbage", false},
    };
    for (const auto& c : cases) {
        test::WriteHomeFile(QStringLiteral("Corvix.ini"), QByteArray(c.text));
        EXPECT_EQ(AllowOnlyOneCopy(), c.expected) << c.text;
    }
    QFile::remove(ini);
}

// The second start's side against a running instance in this process.
TEST(SingleInstance, CheckOnlyOneCopyHandsOverTheMap)
{
    QTemporaryDir runtime;
    QTemporaryDir work;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QString error;
    const QString folder = ChannelFolder(&error);
    ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
    QFile(work.path() + QStringLiteral("/Demo.map")).open(QIODevice::WriteOnly);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());

    TLocalChannelServer server;
    ASSERT_EQ(server.Claim(folder), TLocalChannelServer::ClaimResult::Listening);
    QStringList seen;
    int restoreResult = 1;
    int openResult = 1;
    server.SetHandler([&](const TChannelRequest& request) {
        seen << QString::number(request.Message) + u' ' + request.Text;
        return TChannelAnswer{request.Message == RestoreMessage ? restoreResult : openResult, {}};
    });
    const auto check = [&](const QStringList& args) {
        seen.clear();
        error.clear();
        return test::RunWhileServing([&] { return CheckOnlyOneCopy(folder, args, &error); });
    };
    const QString demo = work.path() + QStringLiteral("/Demo.map");

    // Single instance off: this start runs on its own, the instance hears nothing.
    test::WriteHomeFile(QStringLiteral("Corvix.ini"), "[Config]\nAllowOnlyOneCopy=0\n");
    EXPECT_FALSE(check({QStringLiteral("Demo")}));
    EXPECT_TRUE(seen.isEmpty());

    test::WriteHomeFile(QStringLiteral("Corvix.ini"), "[Config]\nAllowOnlyOneCopy=1\n");
    EXPECT_TRUE(check({QStringLiteral("-show"), QStringLiteral("Demo")}));
    EXPECT_EQ(seen, QStringList({QStringLiteral("1888 "), QStringLiteral("1890 ") + demo}));
    EXPECT_TRUE(error.isEmpty());

    EXPECT_TRUE(check({}));
    EXPECT_EQ(seen, QStringList({QStringLiteral("1888 ")}));

    // The instance did not take the map: this start still ends, but says so.
    openResult = 0;
    EXPECT_TRUE(check({QStringLiteral("Demo")}));
    EXPECT_FALSE(error.isEmpty());

    // The instance refused to come up: this start runs on its own.
    restoreResult = 0;
    EXPECT_FALSE(check({QStringLiteral("Demo")}));
    EXPECT_EQ(seen, QStringList({QStringLiteral("1888 ")}));

    QDir::setCurrent(previous);
}
