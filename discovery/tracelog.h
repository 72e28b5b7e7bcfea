#pragma once

#include <QDateTime>
#include <QString>

namespace corvix {

// Appends one trace line to the trace log (a header line first gets a rule
// of 40 "-", the date and time and another rule).  A log that cannot be
// opened is skipped: the trace goes on.  Returns whether it was written.
bool AppendTraceLog(const QString& fileName, const QString& text, bool header, const QDateTime& now);

// The log file of the setting: relative names lie in the program folder.
QString TraceLogPath(const QString& setting);

} // namespace corvix
