#pragma once

namespace corvix {

// The program's external commands are read and written with Corvix.ini
// (sections ExtCmd0, ExtCmd1, ...; the standard commands when none is
// stored).
void InstallExtCmdConfigHook();

} // namespace corvix
