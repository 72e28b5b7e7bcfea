#pragma once

#include "core/inifile.h"

#include <QString>

#include <optional>

namespace corvix {

// The last device states of every map, kept in "Status.dat" in the program
// folder so that the next start shows them at once.  One section per map,
// named by the map's stored file name; one key per device, named by the
// device's identifier:
//   "1" alive, "0" not alive, "-1" alive and suspended, "-0" not alive and suspended.
class TLastStatus : public TMyIniFile {
public:
    static QString DefaultFileName() { return QStringLiteral("Status.dat"); }
    explicit TLastStatus(const QString& fileName = DefaultFileName()) : TMyIniFile(fileName) {}
};

// A device state read back from the status file.
struct TStoredStatus {
    int Phase = 0;                      // 1 when the value was one of the four, else 0
    bool Alive = false;
    std::optional<bool> Suspended;      // unchanged when the value was not one of the four
    bool ExtraAddressesAlive = false;
};

TStoredStatus ParseStoredStatus(const QString& value);
QString StoredStatusValue(bool alive, bool suspended);

} // namespace corvix
