#include "watcher/kickcfg.h"

#include "core/strholder.h"

namespace corvix {

TKickCfgEnabled KickCfgEnabled(bool use, bool computerSpecified, bool userSpecified)
{
    return {use, use && computerSpecified, use && userSpecified};
}

TKickCfgValues KickCfgValues(const TKick& kick)
{
    return {kick.Use, !kick.AnyComputer, kick.Computer, !kick.AnyUser, kick.User};
}

TKick ApplyKickCfg(const TKick& previous, const TKickCfgValues& values)
{
    TKick kick = previous;
    kick.Use = values.Use;
    kick.AnyComputer = !values.ComputerSpecified;
    if (values.ComputerSpecified)
        kick.Computer = values.ComputerMask;
    kick.AnyUser = !values.UserSpecified;
    if (values.UserSpecified)
        kick.User = values.UserMask;
    return kick;
}

QString KickFieldText(bool any, const QString& mask)
{
    return any ? GetItem(QStringLiteral("Everybody")) : mask;
}

} // namespace corvix
