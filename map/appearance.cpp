#include "map/appearance.h"

#include "core/inifile.h"
#include "map/inireading.h"

namespace corvix {

TFontSpec TAppearance::DefaultNameFont()
{
    TFontSpec font;
    font.Bold = true;
    font.Color = clWhite;
    return font;
}

void TAppearance::Save(TMyIniFile& ini) const
{
    ini.WriteColor(QStringLiteral("BackGroundColor"), BackGroundColor);
    ini.WriteString(QStringLiteral("BackGroundFileName"), BackGroundFileName);
    ini.WriteBool(QStringLiteral("TileBackGroundImage"), TileBackGroundImage);
    ini.WriteInteger(QStringLiteral("Indent"), Indent);
    ini.WriteFont(QStringLiteral("NameFont"), NameFont);
    ini.WriteColor(QStringLiteral("InactiveColor"), InactiveColor);
    ini.WriteColor(QStringLiteral("SelectedBevelColor"), SelectedBevelColor);
}

void TAppearance::Load(const TMyIniFile& ini)
{
    BackGroundColor = ReadColorOrDefault(ini, QStringLiteral("BackGroundColor"), BackGroundColor);
    BackGroundFileName = ini.ReadString(QStringLiteral("BackGroundFileName"), BackGroundFileName);
    TileBackGroundImage = ini.ReadBool(QStringLiteral("TileBackGroundImage"), TileBackGroundImage);
    Indent = ini.ReadInteger(QStringLiteral("Indent"), Indent);
    if (Indent < MinIndent || Indent > MaxIndent)
        Indent = 0;
    ini.ReadFont(QStringLiteral("NameFont"), NameFont);
    InactiveColor = ReadColorOrDefault(ini, QStringLiteral("InactiveColor"), InactiveColor);
    SelectedBevelColor = ReadColorOrDefault(ini, QStringLiteral("SelectedBevelColor"), SelectedBevelColor);
}

TAppearance& DefaultAppearance()
{
    static TAppearance appearance;
    return appearance;
}

} // namespace corvix
