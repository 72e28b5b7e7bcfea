#include "map/inireading.h"

#include "core/errorlist.h"
#include "core/ftpaddress.h"
#include "core/inifile.h"

#include <algorithm>

namespace corvix {

TColor ReadColorOrDefault(const TMyIniFile& ini, const QString& key, TColor def)
{
    try {
        return ini.ReadColor(key, def);
    } catch (const EConvertError&) {
        const QString section = ini.CurrentSection() ? ini.CurrentSection()->Name : QString();
        AddError(QStringLiteral("Invalid colour value of \"%1\" in [%2] of %3; the default is used")
                     .arg(key, section, RedactFtpPassword(ini.FileName())));
        return def;
    }
}

int ReadIntegerClamped(const TMyIniFile& ini, const QString& key, int def, int minimum, int maximum)
{
    return std::clamp(ini.ReadInteger(key, def), minimum, maximum);
}

} // namespace corvix
