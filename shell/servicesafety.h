#pragma once

#include <QString>

namespace corvix {

// A system service runs as root: the executable and everything it loads
// (the program folder with its Plugins tree) must be changeable by root
// alone, or any user who can write there gains root.  Checks the
// executable, the program folder, every folder above them and everything
// below Plugins/.  Empty when all is safe, else why not and how to fix it.
QString SystemServiceRisk(const QString& programPath, const QString& programFolder);

} // namespace corvix
