#pragma once

#include "core/colors.h"

#include <QFont>
#include <QString>

namespace corvix {

// A font as stored in settings and maps: name, size in points, style, pitch
// (0 default, 1 variable, 2 fixed), colour and character set.
struct TFontSpec {
    QString Name = QStringLiteral("Sans Serif");
    int Size = 8;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Pitch = 0;
    TColor Color = clWindowText;
    int Charset = 1;

    bool operator==(const TFontSpec&) const = default;

    QFont ToQFont() const;
};

// "name,size,style,pitch,colour,charset" with style letters from "BIUS".
QString FontToString(const TFontSpec& font);

// Applies the fields present, in order; a field that cannot be used keeps the
// old value and stops nothing.  A colour of -1 becomes black.
void ApplyFontString(TFontSpec& font, const QString& text);

} // namespace corvix
