#pragma once

#include "core/fontspec.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <array>

namespace corvix {

// Advance widths of character codes 1..255 for one font, filled once and
// rebuilt only when the font changes, so that measuring every caption on a
// map asks the font system nothing.  Characters above 255 are measured
// directly (rare in captions).
class TCharWidths {
public:
    // Width of the widest line and height (lines x line height); lines are
    // split at LF, a CR counts with its own table width.
    QSize Measure(const TFontSpec& font, QStringView text);
    int LineHeight(const TFontSpec& font);

private:
    void Update(const TFontSpec& font);

    bool valid_ = false;
    TFontSpec font_;
    QFont qfont_;
    std::array<int, 256> widths_{};
    int lineHeight_ = 0;
};

} // namespace corvix
