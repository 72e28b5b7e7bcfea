#pragma once

#include "map/devicetypes.h"

namespace corvix {

// How device types find the loaded plug-ins: by their stored name
// ("Connect\Connect.dll", as Corvix.ini keeps it) or by the library's file
// inside the program folder ("Plugins\Connect\Connect.dll", as the standard
// types name it).  Empty functions when no plug-ins are loaded.
TPluginLookup PluginLookup();

} // namespace corvix
