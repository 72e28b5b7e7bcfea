#include "core/configfile.h"

#include "core/inifile.h"

namespace corvix {

// The replacement is created owner-only and takes the place of the old file
// only once complete: no other user can read it at any moment, and a process
// killed during the save leaves the old file (or none), never an empty one.
bool SaveOwnerOnly(TMyIniFile& ini) { return ini.Save(false, true); }

} // namespace corvix
