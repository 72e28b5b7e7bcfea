#pragma once

#include <QStringList>

#include <functional>

class QTextStream;

namespace corvix {

class TLocalChannelServer;

// The windowed start (main window and event loop) given by the executable,
// so that this layer stays free of widgets.  Returns the exit code.
using TWindowedStart = std::function<int(const QStringList& arguments, TLocalChannelServer& channel)>;

// What kind of application object a command line needs: none of the
// windows for the script client, help, installation and the service.
bool NeedsWindows(const QStringList& arguments);

// The program entry after the application object exists: the command line,
// the script client, service installation, the single-instance rule and the
// start of the instance (the service here, the windows through
// `runWindowed`).  `arguments` without the program name.  Returns the
// process exit code.
// `updateLanguageFiles` is "/updatelng" (it needs the windows' texts, so the
// window layer gives it); it returns whether every file was brought up to date.
int RunProgram(const QStringList& arguments, QTextStream& out, QTextStream& err,
               const TWindowedStart& runWindowed = {}, const std::function<bool()>& updateLanguageFiles = {});

} // namespace corvix
