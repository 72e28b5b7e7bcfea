#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace corvix {

// The outcome of running a program to its end.
struct TCommandResult {
    bool Started = false; // false: not found or not executable
    bool TimedOut = false;
    int ExitCode = -1;
    QString Output; // standard output and error together
};

// Runs a program from an argument list (no shell), waits at most
// `timeoutMs` for it to end and kills it after that.  A program name without
// "/" is looked up on PATH.
TCommandResult RunCommand(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

// How code that runs outside programs is given the way to run them, so that
// tests can watch the calls instead of touching the system.
using TCommandRunner = std::function<TCommandResult(const QString& program, const QStringList& arguments)>;

} // namespace corvix
