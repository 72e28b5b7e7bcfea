#pragma once

// The real program started as "Corvix /asservice" with a program folder of
// its own, its standard output collected.

#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

namespace corvix::test {

constexpr int ServiceStartMs = 30000; // sanitizer builds start slowly on a busy machine

// The environment of a service started by hand: its program folder and
// runtime folder, no display, no service manager's socket.
inline QProcessEnvironment ServiceEnvironment(const QString& home, const QString& runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVIX_HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("NOTIFY_SOCKET"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

// "Corvix /asservice" with a program folder of its own.
class Service {
public:
    Service(const QString& home, const QString& runtime)
    {
        process_.setProcessEnvironment(ServiceEnvironment(home, runtime));
        process_.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("/asservice")});
    }
    ~Service()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool Printed(const QByteArray& text)
    {
        return test::WaitUntil([&] {
            process_.waitForReadyRead(20);
            out_ += process_.readAllStandardOutput();
            return out_.contains(text) || process_.state() == QProcess::NotRunning;
        }, test::ServiceStartMs) && out_.contains(text);
    }
    // The exit code after SIGTERM; -1 for a crash or no end in time.
    int Terminate()
    {
        ::kill(pid_t(process_.processId()), SIGTERM);
        if (!process_.waitForFinished(test::ServiceStartMs))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    QByteArray Output() const { return out_; }
    QByteArray Errors() { return process_.readAllStandardError(); }

private:
    QProcess process_;
    QByteArray out_;
};

} // namespace corvix::test
