#pragma once

class QWidget;

namespace corvix {

class TLineType;

// The line type's editor of the options dialog's list page: its name.
// True when the user confirmed with OK (the entry is changed only then).
bool EditLineTypeProperties(TLineType& type, QWidget* parent);

} // namespace corvix
