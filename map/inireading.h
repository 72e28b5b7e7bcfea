#pragma once

#include "core/colors.h"

#include <QString>

namespace corvix {

class TMyIniFile;

// ReadColor that never throws: a value that is neither a colour name nor a
// number gives def and one error-list entry naming the key and section.
TColor ReadColorOrDefault(const TMyIniFile& ini, const QString& key, TColor def);

// An integer key clamped into [minimum, maximum].
int ReadIntegerClamped(const TMyIniFile& ini, const QString& key, int def, int minimum, int maximum);

} // namespace corvix
