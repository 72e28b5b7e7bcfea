#pragma once

class QWidget;

namespace corvix {

class TGroup;
class TLineType;

// Plain property editors for the list pages of the options dialog: the name,
// and for a device type its two pictures and how its devices are polled.
// Both return true when the user confirmed with OK (the entry is changed
// only then).
bool EditDeviceTypeProperties(TGroup& type, QWidget* parent);
bool EditLineTypeProperties(TLineType& type, QWidget* parent);

} // namespace corvix
