#pragma once

#include <vector>

namespace corvix {

class TDevice;
class TMap;
class TMaps;
class TNotification;

// The rule that applies to the device's current state: the first of its own
// rules for the event (woke up when Alive, else went down), else the first
// of its type's rules for it; null when none.
TNotification* MatchingRule(const TDevice& device);

// One step of the event confirmation, called by the monitoring cycle when a
// settled device (phase 1) changed its state, when a device being verified
// (phase 2) kept it, and when a bound device's derived state changed.  With
// verification the event is confirmed by VerifyCount further cycles with the
// same result; then (or at once without verification, and always for bound
// devices) the device is due (phase 3) with its PendingRule set.  A rule
// switched off, or no rule, settles the device (phase 1).
void ProcessDevice(TDevice& device);

// The device has rules of its own or of its type, or a rule is pending.
bool HasNotification(const TDevice& device);

// The devices due for notification (phase 3 with a pending rule), maps in
// list order and devices in map order, then ordered by their rule's
// priority (equal priorities keep that order).
std::vector<TDevice*> CollectDueDevices(const TMaps& maps);
// The same with the map of each device.
struct TDueDevice {
    TMap* Map = nullptr;
    TDevice* Device = nullptr;
};
std::vector<TDueDevice> CollectDueDevicesWithMaps(const TMaps& maps);

} // namespace corvix
