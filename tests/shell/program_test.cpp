// The real program, started as separate processes.

#include "tests/support/notifysocket.h"
#include "tests/support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace corvix;
using test::NotifySocket;

namespace {

constexpr int StartMs = 30000; // sanitizer builds start slowly on a busy machine

// One Corvix process with everything it printed so far.
class CorvixProcess {
public:
    CorvixProcess(const QStringList& args, const QProcessEnvironment& env, const QString& workDir)
    {
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(workDir);
        process_.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), args);
    }
    ~CorvixProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Waits until the standard output (or error) holds the text.
    bool WaitFor(const QString& text, int timeoutMs = StartMs, bool errors = false)
    {
        const auto found = [&] { return (errors ? Errors() : Output()).contains(text); };
        const QDeadlineTimer deadline(timeoutMs);
        while (!found()) {
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
                return found();
            // Short slices: this waits on standard output but reads both.
            process_.waitForReadyRead(int(qBound<qint64>(qint64(1), deadline.remainingTime(), qint64(100))));
        }
        return true;
    }
    // The exit code, or -1 when it did not end normally in time.
    int Finish(int timeoutMs = StartMs)
    {
        if (!process_.waitForFinished(timeoutMs) && process_.state() != QProcess::NotRunning)
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    QString Output()
    {
        out_ += process_.readAllStandardOutput();
        err_ += process_.readAllStandardError();
        return QString::fromUtf8(out_);
    }
    QString Errors()
    {
        Output();
        return QString::fromUtf8(err_);
    }
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    void Signal(int signalNumber) { ::kill(pid_t(process_.processId()), signalNumber); }

private:
    QProcess process_;
    QByteArray out_;
    QByteArray err_;
};

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid() && runtime_.isValid() && work_.isValid());
        SetSingleInstance(true);
        QFile(work_.path() + QStringLiteral("/Demo.map")).open(QIODevice::WriteOnly);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("CORVIX_HOME"), home_.path());
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.remove(QStringLiteral("NOTIFY_SOCKET"));
    }

    void SetSingleInstance(bool on)
    {
        QFile ini(home_.path() + QStringLiteral("/Corvix.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(on ? "[Config]\nAllowOnlyOneCopy=1\n" : "[Config]\nAllowOnlyOneCopy=0\n");
    }

    std::unique_ptr<CorvixProcess> Start(const QStringList& args)
    {
        return std::make_unique<CorvixProcess>(args, env_, work_.path());
    }

    // A first instance that stays: the service mode.
    std::unique_ptr<CorvixProcess> StartInstance()
    {
        auto p = Start({QStringLiteral("/asservice")});
        EXPECT_TRUE(p->WaitFor(QStringLiteral("runs headless"))) << p->Errors().toStdString();
        return p;
    }

    QString SocketPath() const { return runtime_.path() + QStringLiteral("/Corvalis/corvix.sock"); }

    QTemporaryDir home_;
    QTemporaryDir runtime_;
    QTemporaryDir work_;
    QProcessEnvironment env_;
};

} // namespace

TEST_F(Program, SecondStartHandsItsMapToTheFirst)
{
    auto first = StartInstance();
    auto second = Start({QStringLiteral("Demo")});
    EXPECT_EQ(second->Finish(), 0) << second->Errors().toStdString();
    EXPECT_FALSE(second->Output().contains(QStringLiteral("Program folder"))) << "the second start ran on its own";
    EXPECT_TRUE(first->WaitFor(QStringLiteral("Restore requested")));
    EXPECT_TRUE(first->WaitFor(QStringLiteral("Open map: ") + work_.path() + QStringLiteral("/Demo.map\n")))
        << first->Output().toStdString();
}

TEST_F(Program, WithSingleInstanceOffASecondStartRunsOnItsOwn)
{
    SetSingleInstance(false);
    auto first = StartInstance();
    // A second service with the map named on its command line: it runs on its own.
    auto second = Start({QStringLiteral("/asservice"), QStringLiteral("Demo")});
    EXPECT_TRUE(second->WaitFor(QStringLiteral("map: ") + work_.path() + QStringLiteral("/Demo.map")))
        << second->Output().toStdString() << second->Errors().toStdString();
    EXPECT_TRUE(second->Running());
    EXPECT_FALSE(first->Output().contains(QStringLiteral("Restore requested")));
}

TEST_F(Program, FiveSimultaneousStartsLeaveOneInstance)
{
    std::vector<std::unique_ptr<CorvixProcess>> starts;
    for (int i = 0; i < 5; ++i)
        starts.push_back(Start({QStringLiteral("/asservice")}));

    // Four hand over and end with 0; one stays.
    const QDeadlineTimer deadline(StartMs * 2);
    const auto running = [&] {
        return std::count_if(starts.begin(), starts.end(), [](auto& p) { return p->Running(); });
    };
    while (running() > 1 && !deadline.hasExpired()) {
        for (auto& p : starts)
            p->Finish(20);
    }
    ASSERT_EQ(running(), 1);
    CorvixProcess* survivor = nullptr;
    for (auto& p : starts) {
        if (p->Running())
            survivor = p.get();
        else
            EXPECT_EQ(p->Finish(), 0) << p->Errors().toStdString();
    }
    EXPECT_TRUE(survivor->WaitFor(QStringLiteral("runs headless")));
    EXPECT_TRUE(survivor->Running());

    auto client = Start({QStringLiteral("--send"), QStringLiteral("restore")});
    EXPECT_EQ(client->Finish(), 0) << client->Errors().toStdString();
}

TEST_F(Program, KilledInstanceDoesNotBlockTheNextStart)
{
    auto first = StartInstance();
    first->Signal(SIGKILL);
    first->Finish();
    ASSERT_TRUE(QFileInfo::exists(SocketPath())) << "a killed instance leaves its socket behind";

    auto next = StartInstance();
    EXPECT_TRUE(next->Running()) << next->Errors().toStdString();
    auto second = Start({QStringLiteral("Demo")});
    EXPECT_EQ(second->Finish(), 0);
    EXPECT_TRUE(next->WaitFor(QStringLiteral("Open map: ")));
}

TEST_F(Program, ServiceReportsReadyAndStopsCleanlyOnSigterm)
{
    NotifySocket notify(work_.path() + QStringLiteral("/notify"));
    ASSERT_TRUE(notify.Bound());
    env_.insert(QStringLiteral("NOTIFY_SOCKET"), work_.path() + QStringLiteral("/notify"));
    auto service = StartInstance();
    EXPECT_EQ(notify.Receive(), QByteArray("READY=1"));
    EXPECT_TRUE(QFileInfo::exists(SocketPath()));

    service->Signal(SIGTERM);
    EXPECT_EQ(service->Finish(), 0) << service->Errors().toStdString();
    EXPECT_EQ(notify.Receive(), QByteArray("STOPPING=1"));
    EXPECT_FALSE(QFileInfo::exists(SocketPath())) << "the socket is removed at a clean stop";
}

TEST_F(Program, ScriptClient)
{
    auto none = Start({QStringLiteral("--send"), QStringLiteral("restore")});
    EXPECT_EQ(none->Finish(), 2);
    EXPECT_TRUE(none->Errors().contains(QStringLiteral("No instance of Corvix is running.")));

    auto instance = StartInstance();
    auto open = Start({QStringLiteral("--send"), QStringLiteral("open"), QStringLiteral("Demo.map")});
    EXPECT_EQ(open->Finish(), 0);
    EXPECT_TRUE(instance->WaitFor(QStringLiteral("Open map: ") + work_.path() + QStringLiteral("/Demo.map")));

    // A service is not closed by another program: the answer is 0, twice, one complaint.
    for (int i = 0; i < 2; ++i) {
        auto close = Start({QStringLiteral("--send"), QStringLiteral("1873")});
        EXPECT_EQ(close->Finish(), 1);
    }
    EXPECT_TRUE(instance->Running());
    EXPECT_TRUE(instance->WaitFor(QStringLiteral("run as service"), StartMs, true));
    EXPECT_EQ(instance->Errors().count(QStringLiteral("run as service")), 1) << instance->Errors().toStdString();

    auto help = Start({QStringLiteral("--help")});
    EXPECT_EQ(help->Finish(), 0);
    EXPECT_TRUE(help->Output().startsWith(QStringLiteral("Usage: Corvix")));
    auto bad = Start({QStringLiteral("--send")});
    EXPECT_EQ(bad->Finish(), 2);
}
