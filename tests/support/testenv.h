#pragma once

#include <QString>

namespace corvix::test {

// The temporary program folder of this test process ($CORVIX_HOME), with a
// trailing "/".  Emptied when the process ends.
QString Home();

// Writes bytes to a file (its folders are created); false when that fails.
bool WriteFile(const QString& path, const QByteArray& bytes);
// Writes bytes to a file below Home() (folders are created); returns its path.
QString WriteHomeFile(const QString& relativeName, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// The source tree and the built program folder.
inline QString SourceDir() { return QStringLiteral(CORVIX_SOURCE_DIR); }
inline QString BuiltProgramDir() { return QStringLiteral(CORVIX_PROGRAM_DIR); }

// True when the process may open raw sockets and create network namespaces.
bool IsRoot();

} // namespace corvix::test
