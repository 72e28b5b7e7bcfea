#pragma once

#include <QString>
#include <QStringList>

namespace corvix {

// The "AllowOnlyOneCopy" setting of [Config] in Corvix.ini of the program
// folder.  A missing file gives false; a file that cannot be read counts as
// empty (false).
bool AllowOnlyOneCopy();

// Hands the map file to the running instance (message 1890 with its absolute
// path).  False, with the reason in `error`, when it was not accepted.
bool OpenMapInFirstInstance(const QString& channelFolder, const QString& mapFile, QString* error);

// The second start's side of the single-instance rule: true when single
// instance is on and the running instance accepted the restore request
// (message 1888 answered with 1); a map file named on the command line is
// then handed to it.  True means this process ends.  A failed map hand-over
// is reported in `error` (the instance is up, so the answer stays true).
bool CheckOnlyOneCopy(const QString& channelFolder, const QStringList& arguments, QString* error);

} // namespace corvix
