#pragma once

#include <QString>

class QSaveFile;

namespace corvix {

// Commits a file written through QSaveFile (its content is flushed to the
// disk, then it replaces the old file by a rename) and then flushes the
// folder, so that after a power loss the folder names either the old file
// or the complete new one.  False, with the old file kept, when the commit
// fails (bytes that could not be written cancel it).  Every local file the program replaces is committed here.
bool CommitAtomically(QSaveFile& file);

// Flushes the folder that holds `fileName` to the disk (its entries: a
// rename or a new file in it).  Best effort: a folder that cannot be opened
// or flushed (some network file systems) is left as it is.
void SyncFolderOf(const QString& fileName);

} // namespace corvix
