#include "map/mapvalues.h"

#include "core/inifile.h"

namespace corvix {

QStringList ReadListValue(QStringView text)
{
    QStringList entries;
    QString entry;
    auto take = [&] {
        if (!entry.isEmpty() && !entries.contains(entry, Qt::CaseInsensitive))
            entries.append(entry);
        entry.clear();
    };
    for (QChar c : text) {
        if (c == u' ')
            continue;
        if (c == u';')
            take();
        else
            entry.append(c);
    }
    take();
    return entries;
}

QList<QPoint> ReadCoordinateValue(QStringView text, qsizetype maxEntries)
{
    QList<QPoint> points;
    enum class Part { None, X, Y } part = Part::None;
    QString x;
    QString y;
    for (QChar c : text) {
        if (maxEntries >= 0 && points.size() >= maxEntries)
            break;
        if (c == u'[') {
            part = Part::X;
            x.clear();
            y.clear();
        } else if (c == u';' && part == Part::X) {
            part = Part::Y;
        } else if (c == u']' && part == Part::Y) {
            points.append(QPoint(StrToIntDef(x, 0), StrToIntDef(y, 0)));
            part = Part::None;
        } else if ((c >= u'0' && c <= u'9') || c == u'-') {
            // A runaway number cannot grow without bound: it is 0 anyway.
            QString& target = part == Part::X ? x : y;
            if (part != Part::None && target.size() < 24)
                target.append(c);
        }
    }
    return points;
}

QString WriteCoordinateValue(const QList<QPoint>& points)
{
    QString text;
    text.reserve(points.size() * 12);
    for (const QPoint& p : points)
        text += u'[' + QString::number(p.x()) + u';' + QString::number(p.y()) + u']';
    return text;
}

} // namespace corvix
