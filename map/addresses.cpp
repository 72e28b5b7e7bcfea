#include "map/addresses.h"

#include "core/strholder.h"

#include <QSet>

namespace corvix {

THintData TAddress::GetHint() const
{
    THintData hint;
    hint.Text = Address;
    if (!StatusText.isEmpty())
        hint.Status = QStringLiteral("<b>") + GetItem(QStringLiteral("Status")) + QStringLiteral("</b>: ") + StatusText;
    hint.Error = !Alive;
    return hint;
}

void TAddresses::Assign(const TAddresses& source)
{
    Clear();
    for (const auto& a : source)
        Add(std::make_unique<TAddress>(*a));
}

TAddress* TAddresses::AddAddress(const QString& address, int x, int y)
{
    auto entry = std::make_unique<TAddress>();
    entry->Address = address;
    entry->X = x;
    entry->Y = y;
    return Add(std::move(entry));
}

QString TAddresses::GetAddressesAsStr() const
{
    QStringList texts;
    for (const auto& a : *this)
        texts.append(a->Address);
    return texts.join(QStringLiteral("; "));
}

QString TAddresses::GetPositionsAsStr() const
{
    std::vector<QPoint> points;
    for (const auto& a : *this)
        points.emplace_back(a->X, a->Y);
    return CoordinatePairsToStr(points);
}

void TAddresses::SetAddressesFromStr(const QString& text)
{
    Clear();
    for (const QString& entry : SplitListValue(text))
        AddAddress(entry);
}

void TAddresses::SetPositionsFromStr(const QString& text)
{
    const auto points = ScanCoordinatePairs(text, Count());
    for (size_t i = 0; i < points.size(); ++i) {
        Get(static_cast<int>(i))->X = points[i].x();
        Get(static_cast<int>(i))->Y = points[i].y();
    }
}

QStringList SplitListValue(const QString& text)
{
    QString compact = text;
    compact.remove(u' ');
    QStringList entries;
    QSet<QString> seen;
    for (const QString& part : compact.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        entries.append(part);
    }
    return entries;
}

std::vector<QPoint> ScanCoordinatePairs(QStringView text, qsizetype maxPairs)
{
    std::vector<QPoint> points;
    if (maxPairs == 0)
        return points;
    enum { Outside, InX, InY } state = Outside;
    QString x, y;
    auto number = [](const QString& t) {
        bool ok = false;
        const int v = t.toInt(&ok);
        return ok ? v : 0;
    };
    // A text longer than any integer is no number: it reads as 0 without
    // being collected further.
    constexpr qsizetype MaxDigits = 12;
    auto collect = [](QString& t, QChar c) {
        if (t.size() <= MaxDigits)
            t += c;
        if (t.size() > MaxDigits)
            t = QStringLiteral("?");
    };
    for (const QChar c : text) {
        if (c == u'[') {
            state = InX;
            x.clear();
            y.clear();
        } else if (c == u';' && state == InX) {
            state = InY;
        } else if (c == u']' && state == InY) {
            points.emplace_back(number(x), number(y));
            state = Outside;
            if (maxPairs > 0 && static_cast<qsizetype>(points.size()) >= maxPairs)
                break;
        } else if ((c.isDigit() && c.unicode() < 128) || c == u'-') {
            if (state == InX)
                collect(x, c);
            else if (state == InY)
                collect(y, c);
        }
    }
    return points;
}

QString CoordinatePairsToStr(const std::vector<QPoint>& points)
{
    QString out;
    for (const QPoint& p : points)
        out += u'[' + QString::number(p.x()) + u';' + QString::number(p.y()) + u']';
    return out;
}

} // namespace corvix
