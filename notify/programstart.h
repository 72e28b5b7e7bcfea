#pragma once

#include "notify/commandline.h"

#include <QString>

namespace corvix {

// Starts a program detached from this one (it outlives the program and is
// never waited for), straight from its argument list: no shell ever sees
// the arguments.  A program given with a folder runs in that folder.  An
// empty argument list with a program that is not executable opens it as a
// document instead.  On failure returns false with the system's reason.
bool StartProgram(const TProgramCommand& command, QString* error = nullptr);

// Opens a file or web address with the desktop's application for it
// (xdg-open); with showError a failure is shown in an error box (the
// reason, a line break and the file in double quotes).
bool OpenDocument(const QString& file, bool showError, QString* error = nullptr);

// StartProgram for a user action or a notification: a failure is shown in an
// error box with the system's reason.
void ExecuteProgram(const TProgramCommand& command);

} // namespace corvix
