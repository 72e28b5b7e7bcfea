#pragma once

#include <QStringList>

class QTextStream;

namespace corvix {

// The program entry after the application object exists: the command line,
// the script client, service installation, the single-instance rule and the
// start of the instance.  `arguments` without the program name.  Returns the
// process exit code.
int RunProgram(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace corvix
