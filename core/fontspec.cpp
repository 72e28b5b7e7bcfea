#include "core/fontspec.h"

#include <QStringList>

namespace corvix {

QFont TFontSpec::ToQFont() const
{
    QFont font(Name);
    font.setPointSize(Size > 0 ? Size : 8);
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    if (Pitch == 2)
        font.setFixedPitch(true);
    return font;
}

QString FontToString(const TFontSpec& font)
{
    QString style;
    if (font.Bold)
        style += u'B';
    if (font.Italic)
        style += u'I';
    if (font.Underline)
        style += u'U';
    if (font.StrikeOut)
        style += u'S';
    return font.Name + u',' + QString::number(font.Size) + u',' + style + u',' +
           QString::number(font.Pitch) + u',' + ColorToString(font.Color) + u',' +
           QString::number(font.Charset);
}

void ApplyFontString(TFontSpec& font, const QString& text)
{
    const QStringList fields = text.split(u',', Qt::KeepEmptyParts);
    bool ok = false;
    int number = 0;
    for (qsizetype i = 0; i < fields.size() && i < 6; ++i) {
        const QString& field = fields.at(i);
        switch (i) {
        case 0:
            font.Name = field;
            break;
        case 1:
            number = field.trimmed().toInt(&ok);
            if (ok)
                font.Size = number;
            break;
        case 2: {
            const QString upper = field.toUpper();
            font.Bold = upper.contains(u'B');
            font.Italic = upper.contains(u'I');
            font.Underline = upper.contains(u'U');
            font.StrikeOut = upper.contains(u'S');
            break;
        }
        case 3:
            number = field.trimmed().toInt(&ok);
            if (ok)
                font.Pitch = number;
            break;
        case 4:
            if (auto color = StringToColor(field)) {
                font.Color = *color;
                break;
            }
            i = fields.size(); // an unreadable colour ends the string
            break;
        case 5:
            number = field.trimmed().toInt(&ok);
            if (ok)
                font.Charset = number;
            break;
        }
    }
    if (font.Color == -1)
        font.Color = clBlack;
}

} // namespace corvix
