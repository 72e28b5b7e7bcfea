#pragma once

#include <QString>

namespace corvix {

// The folder the program keeps its files in, always with a trailing "/".
//  1. $CORVIX_HOME when set (tests always set it to a temporary folder);
//  2. else the executable's folder when it is writable (portable layout);
//  3. else $XDG_DATA_HOME/Corvalis/ (~/.local/share/Corvalis/).
// The answer is computed once; ResetProgramFolder() makes the next call look again.
QString ProgramFolder();
void ResetProgramFolder();

// The folder of the running executable, with a trailing "/".
QString ExecutableFolder();

} // namespace corvix
