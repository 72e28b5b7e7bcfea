#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace corvix {

struct OsDescription;

// The one-line report of an exception nothing caught: the first 200
// characters of the message on one line, the operating system, and the
// checkpoint trace newest first.
QString BuildErrorReport(const QString& message, const OsDescription& os,
                         const QStringList& traceOldestFirst);

// Where reports go: the main window installs the error report window; until
// then (and in service mode) reports are written to standard error.
using ErrorReportSink = std::function<void(const QString& report)>;
void SetErrorReportSink(ErrorReportSink sink);
void ShowErrorReport(const QString& report);

// Builds the report for an exception (with the current trace and system) and
// shows it.  The program goes on afterwards.
void HandleUnhandledException(const std::exception& e);
void HandleUnhandledException(const QString& message);

} // namespace corvix
