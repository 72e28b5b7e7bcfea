#include "platform/localchannel.h"

#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace corvix;
using corvix::test::RunWhileServing;
using corvix::test::WaitUntil;

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// A private runtime folder per test.
class LocalChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QString error;
        folder_ = ChannelFolder(&error);
        ASSERT_FALSE(folder_.isEmpty()) << error.toStdString();
    }

    TChannelReply Send(const TChannelRequest& request, int timeoutMs = 10000)
    {
        const QString folder = folder_;
        return RunWhileServing([=] { return SendChannelRequest(folder, request, timeoutMs); });
    }

    QTemporaryDir runtime_;
    QString folder_;
};

} // namespace

TEST_F(LocalChannel, FolderIsPrivateAndOtherFoldersAreRefused)
{
    EXPECT_EQ(folder_, runtime_.path() + QStringLiteral("/Corvalis/"));
    EXPECT_EQ(ModeOf(folder_), 0700u);

    // Without XDG_RUNTIME_DIR: a per-user folder in the temporary folder.
    QTemporaryDir tmp;
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    QString error;
    const QString fallback = ChannelFolder(&error);
    EXPECT_EQ(fallback, tmp.path() + QStringLiteral("/Corvalis-%1/").arg(::geteuid())) << error.toStdString();
    EXPECT_EQ(ModeOf(fallback), 0700u);

    // Someone prepared the folder: open to others, or a link to elsewhere.
    ::chmod(QFile::encodeName(fallback).constData(), 0755);
    EXPECT_TRUE(ChannelFolder(&error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("open to other users"))) << error.toStdString();
    QDir(fallback).removeRecursively();
    QDir().mkpath(tmp.path() + QStringLiteral("/elsewhere"));
    QFile::link(tmp.path() + QStringLiteral("/elsewhere"), fallback.chopped(1));
    EXPECT_TRUE(ChannelFolder(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    if (!test::IsRoot())
        GTEST_SKIP() << "a folder of another user needs root to prepare";
    QFile::remove(fallback.chopped(1));
    QDir().mkpath(fallback);
    ::chmod(QFile::encodeName(fallback).constData(), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);
    EXPECT_TRUE(ChannelFolder(&error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("another user"))) << error.toStdString();
}

TEST_F(LocalChannel, RequestIsAnsweredByTheHandler)
{
    TLocalChannelServer server;
    ASSERT_EQ(server.Claim(folder_), TLocalChannelServer::ClaimResult::Listening) << server.ErrorText().toStdString();
    std::vector<TChannelRequest> seen;
    server.SetHandler([&](const TChannelRequest& request) {
        seen.push_back(request);
        return TChannelAnswer{request.Message == RestoreMessage ? 1 : 0, QStringLiteral("echo:") + request.Text};
    });

    const TChannelReply restore = Send({RestoreMessage, 0, {}});
    ASSERT_TRUE(restore.Delivered) << restore.Error.toStdString();
    EXPECT_EQ(restore.Answer.Result, 1);
    const TChannelReply open = Send({OpenFileMessage, 5, QStringLiteral("/maps/a b.map")});
    ASSERT_TRUE(open.Delivered) << open.Error.toStdString();
    EXPECT_EQ(open.Answer.Result, 0);
    EXPECT_EQ(open.Answer.Text, QStringLiteral("echo:/maps/a b.map"));

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Message, OpenFileMessage);
    EXPECT_EQ(seen[1].Param, 5);

    // Closing removes the socket: the next caller hears that nobody runs.
    server.Close();
    EXPECT_FALSE(QFileInfo::exists(ChannelSocketPath(folder_)));
    const TChannelReply none = Send({RestoreMessage, 0, {}});
    EXPECT_FALSE(none.Delivered);
    EXPECT_EQ(none.Error, QStringLiteral("No instance of Corvix is running."));
}

TEST_F(LocalChannel, OnlyOneListenerAndStaleSocketsAreRecovered)
{
    TLocalChannelServer first;
    ASSERT_EQ(first.Claim(folder_), TLocalChannelServer::ClaimResult::Listening);
    TLocalChannelServer second;
    EXPECT_EQ(second.Claim(folder_), TLocalChannelServer::ClaimResult::OtherInstance);
    EXPECT_FALSE(second.IsListening());
    // The loser's destruction must not remove the winner's socket.
    second.Close();
    EXPECT_TRUE(QFileInfo::exists(ChannelSocketPath(folder_)));
    first.Close();

    // What a crashed instance leaves: a bound socket file nobody listens on.
    const QByteArray path = QFile::encodeName(ChannelSocketPath(folder_));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(ChannelSocketPath(folder_)));

    TLocalChannelServer next;
    ASSERT_EQ(next.Claim(folder_), TLocalChannelServer::ClaimResult::Listening) << next.ErrorText().toStdString();
    next.SetHandler([](const TChannelRequest&) { return TChannelAnswer{1, {}}; });
    EXPECT_TRUE(Send({RestoreMessage, 0, {}}).Delivered);
}

TEST_F(LocalChannel, PeersOfAnotherUserAreRefused)
{
    TLocalChannelServer server;
    ASSERT_EQ(server.Claim(folder_), TLocalChannelServer::ClaimResult::Listening);
    bool handled = false;
    server.SetHandler([&](const TChannelRequest&) {
        handled = true;
        return TChannelAnswer{1, {}};
    });
    // Our own connection, seen as a stranger's.
    server.SetAllowedPeerUid(::geteuid() + 1);
    std::vector<uint> refused;
    QObject::connect(&server, &TLocalChannelServer::PeerRefused, [&](uint uid) { refused.push_back(uid); });

    const TChannelReply reply = Send({CloseRequestMessage, 0, {}});
    EXPECT_FALSE(reply.Delivered);
    EXPECT_FALSE(handled);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], uint(::geteuid()));
}

TEST_F(LocalChannel, SilentOrGarbledPeersDoNotBlockOthers)
{
    TLocalChannelServer server;
    ASSERT_EQ(server.Claim(folder_), TLocalChannelServer::ClaimResult::Listening);
    server.SetRequestTimeout(300);
    server.SetHandler([](const TChannelRequest&) { return TChannelAnswer{1, QStringLiteral("ok")}; });

    QLocalSocket silent; // connects and says nothing
    silent.connectToServer(ChannelSocketPath(folder_));
    QLocalSocket garbled; // announces a body far beyond the limit
    garbled.connectToServer(ChannelSocketPath(folder_));
    ASSERT_TRUE(WaitUntil([&] {
        return silent.state() == QLocalSocket::ConnectedState && garbled.state() == QLocalSocket::ConnectedState;
    }));
    garbled.write(QByteArray("\x7f\xff\xff\xff", 4));

    const TChannelReply reply = Send({RestoreMessage, 0, {}});
    ASSERT_TRUE(reply.Delivered) << reply.Error.toStdString();
    EXPECT_EQ(reply.Answer.Text, QStringLiteral("ok"));

    // Both are dropped: the garbled one at once, the silent one after the time-out.
    EXPECT_TRUE(WaitUntil([&] {
        return silent.state() == QLocalSocket::UnconnectedState && garbled.state() == QLocalSocket::UnconnectedState;
    }, 5000));
}

TEST_F(LocalChannel, ClientGivesUpOnAnInstanceThatDoesNotAnswer)
{
    TLocalChannelServer server;
    ASSERT_EQ(server.Claim(folder_), TLocalChannelServer::ClaimResult::Listening);
    // The instance is busy: its event loop does not run while the client waits.
    const TChannelReply reply = SendChannelRequest(folder_, {RestoreMessage, 0, {}}, 300);
    EXPECT_FALSE(reply.Delivered);
    EXPECT_TRUE(reply.Error.contains(QStringLiteral("did not answer"))) << reply.Error.toStdString();
}
