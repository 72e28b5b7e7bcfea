// The version check against a real local web server.

#include "tests/shell/window/programhome.h"
#include "tests/support/testenv.h"

#include "shell/versioncheck.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

// python3 -m http.server on 127.0.0.1 with a free port, serving a folder.
class WebServer {
public:
    explicit WebServer(const QString& folder)
    {
        process_.setWorkingDirectory(folder);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                        QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("0")});
        const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        test::WaitUntil([&] {
            output_ += process_.readAll();
            const auto match = serving.match(QString::fromUtf8(output_));
            if (match.hasMatch())
                port_ = match.captured(1).toInt();
            return port_ != 0 || process_.state() == QProcess::NotRunning;
        }, 15000);
    }
    ~WebServer()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    int Port() const { return port_; }
    QString Url(const QString& file) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(file); }

private:
    QProcess process_;
    QByteArray output_;
    int port_ = 0;
};

TEST(VersionCheck, NewerVersionLine)
{
    const QString current = QStringLiteral("Corvalis " CORVIX_VERSION);
    struct Case {
        QByteArray page;
        QString expected;
    } cases[] = {
        {"News\r\nCorvalis 9.0.1\r\nCorvalis 1.0\r\n", QStringLiteral("Corvalis 9.0.1")},
        {current.toUtf8() + "\nCorvalis 9.9\n", QString()}, // the first matching line decides
        {"nothing here\n", QString()},
        {"", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVersionCheck::NewerVersionLine(c.page), c.expected) << c.page.toStdString();
}

TEST(VersionCheck, AgainstALocalServer)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile newer(folder.filePath(QStringLiteral("newer.txt")));
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    newer.write("Corvalis 99.0 is out\n");
    newer.close();
    QFile same(folder.filePath(QStringLiteral("same.txt")));
    ASSERT_TRUE(same.open(QIODevice::WriteOnly));
    same.write("Corvalis " CORVIX_VERSION "\n");
    same.close();

    WebServer server(folder.path());
    ASSERT_NE(server.Port(), 0);

    struct Case {
        QString url;
        int notices;
    } cases[] = {
        {server.Url(QStringLiteral("newer.txt")), 1},
        {server.Url(QStringLiteral("same.txt")), 0},
        {server.Url(QStringLiteral("missing.txt")), 0}, // 404: silent
        {QStringLiteral("http://127.0.0.1:%1/").arg(test::ClosedPort()), 0}, // nobody listens: silent
    };
    for (const Case& c : cases) {
        TVersionCheck check;
        QStringList notices;
        int finished = 0;
        QObject::connect(&check, &TVersionCheck::NewerVersion, [&](const QString& line) { notices << line; });
        QObject::connect(&check, &TVersionCheck::Finished, [&] { ++finished; });
        ASSERT_TRUE(check.Start(c.url));
        ASSERT_TRUE(test::WaitUntil([&] { return finished == 1; }, 15000)) << c.url.toStdString();
        EXPECT_EQ(notices.size(), c.notices) << c.url.toStdString();
        if (c.notices) {
            EXPECT_EQ(notices.value(0), QStringLiteral("Corvalis 99.0 is out"));
        }
    }
}

TEST(VersionCheck, OnlyWebAddresses)
{
    TVersionCheck check;
    EXPECT_FALSE(check.Start(QString()));
    EXPECT_FALSE(check.Start(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(check.Start(QStringLiteral("ftp://127.0.0.1/version")));
}

} // namespace
