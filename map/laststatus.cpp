#include "map/laststatus.h"

namespace corvix {

TStoredStatus ParseStoredStatus(const QString& value)
{
    TStoredStatus status;
    const bool suspended = value.startsWith(u'-');
    const QStringView digit = suspended ? QStringView(value).mid(1) : QStringView(value);
    if (digit != u"1" && digit != u"0")
        return status;
    status.Phase = 1;
    status.Alive = digit == u"1";
    status.Suspended = suspended;
    status.ExtraAddressesAlive = status.Alive;
    return status;
}

QString StoredStatusValue(bool alive, bool suspended)
{
    return QString::fromLatin1(suspended ? (alive ? "-1" : "-0") : (alive ? "1" : "0"));
}

} // namespace corvix
