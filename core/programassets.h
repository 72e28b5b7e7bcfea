#pragma once

#include <QString>
#include <QStringList>

namespace corvix {

// The folders an installation delivers beside the executable: pictures,
// plug-ins, language files, templates, sounds and help pages (read-only),
// and the maps folder with the demo map (the start of a new folder's own).
QStringList ProgramAssetFolders();

// Fills a program folder that lacks some of the read-only folders (a new
// $CORVIX_HOME, the per-user folder) from the installation: every asset
// folder missing from the program folder is copied from installFolder.  A
// folder the program folder already has is left as it is; nothing happens
// when both are the same folder.  A file that cannot be copied gives one
// error-list entry per folder.  Returns the names of the folders copied.
QStringList InstallProgramAssets(const QString& installFolder);

} // namespace corvix
