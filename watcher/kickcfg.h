#pragma once

#include "watcher/sentreloptions.h"

#include <QString>

namespace corvix {

// Rules of the kick entry dialog ("Item Properties"), free of widgets.

// Which controls are enabled: the radio buttons follow "Use", each mask
// edit "Use" and its "Specified" button.
struct TKickCfgEnabled {
    bool Radios = false;
    bool ComputerMask = false;
    bool UserMask = false;
    bool operator==(const TKickCfgEnabled&) const = default;
};
TKickCfgEnabled KickCfgEnabled(bool use, bool computerSpecified, bool userSpecified);

// What the dialog shows and the entry OK makes of it.
struct TKickCfgValues {
    bool Use = true;
    bool ComputerSpecified = false;
    QString ComputerMask;
    bool UserSpecified = false;
    QString UserMask;
};
TKickCfgValues KickCfgValues(const TKick& kick);
// OK: the check boxes always; a mask text only for a "Specified" field, the
// other field keeps the mask it had.
TKick ApplyKickCfg(const TKick& previous, const TKickCfgValues& values);

// The kick list table's text of a field: "Everybody" (translated) for an
// "any" field, else the mask.
QString KickFieldText(bool any, const QString& mask);

} // namespace corvix
