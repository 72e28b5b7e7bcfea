#pragma once

#include <QString>

#include "platform/programfolder.h"

namespace corvix {

// File names as stored in settings and maps keep the portable Windows form
// ("Maps\Demo.map").  AbsoluteFileName turns a stored name into a native
// absolute path at the file-system boundary; RelativeFileName turns a native
// path back into the stored form when it lies inside the program folder.

// True if the name begins with "ftp://" in any letter case.
bool IsFtpName(const QString& name);

// Trims spaces.  Returns the name unchanged when it is empty, an FTP name, a
// Windows absolute name (drive letter, or "\\" share prefix).  A native
// absolute path ("/...") is only cleaned of doubled separators.  Any other
// name is relative: "\" become "/", doubled separators collapse, and the
// program folder is put in front.
QString AbsoluteFileName(const QString& name);

// Trims spaces.  A name inside the program folder comes back relative to it,
// in the stored form with "\" separators; any other name comes back trimmed.
QString RelativeFileName(const QString& name);

// Like AbsoluteFileName without the FTP rule; always ends with "/".  An empty
// name stands for the program folder itself.
QString AbsoluteFolder(const QString& name);

// Split at the last "/", "\" or ":".  The path keeps the delimiter; a
// delimiter at the first position gives an empty path.
QString ExtractPath(const QString& name);
QString ExtractName(const QString& name);

} // namespace corvix
