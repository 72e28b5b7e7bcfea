#include "discovery/wizardrange.h"

#include <QStringList>

#include <algorithm>

namespace corvix {

std::uint64_t TIpRange::Count() const
{
    std::uint64_t count = 1;
    for (std::size_t i = 0; i < 4; ++i)
        count *= static_cast<std::uint64_t>(Hi[i] - Lo[i]) + 1;
    return count;
}

std::uint32_t TIpRange::At(std::uint64_t index) const
{
    std::uint32_t address = 0;
    std::array<std::uint32_t, 4> octets{};
    for (std::size_t i = 4; i-- > 0;) {
        const std::uint64_t span = static_cast<std::uint64_t>(Hi[i] - Lo[i]) + 1;
        octets[i] = Lo[i] + static_cast<std::uint32_t>(index % span);
        index /= span;
    }
    for (std::uint32_t octet : octets)
        address = (address << 8) | octet;
    return address;
}

QString TIpRange::ToText(std::uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

std::optional<TIpRange> ParseIpRange(const QString& text)
{
    TIpRange range;
    int octet = 0;
    int number = 0;
    bool digits = false;
    bool isRange = false;
    const QString input = text + QLatin1Char('.');
    for (const QChar c : input) {
        if (c == QLatin1Char(' '))
            continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Bounded: any number above 255 is 255, so long digit runs never overflow.
            number = std::min(number * 10 + (c.unicode() - '0'), 256);
            digits = true;
        } else if (c == QLatin1Char('-')) {
            if (isRange || !digits)
                return std::nullopt;
            range.Lo[static_cast<std::size_t>(octet)] = static_cast<std::uint8_t>(std::min(number, 255));
            isRange = true;
            number = 0;
            digits = false;
        } else if (c == QLatin1Char('.')) {
            if (!digits)
                return std::nullopt;
            const auto value = static_cast<std::uint8_t>(std::min(number, 255));
            auto& lo = range.Lo[static_cast<std::size_t>(octet)];
            auto& hi = range.Hi[static_cast<std::size_t>(octet)];
            if (isRange) {
                hi = value;
                if (hi < lo)
                    std::swap(lo, hi);
            } else {
                lo = hi = value;
            }
            if (++octet == 4)
                return range;
            number = 0;
            digits = false;
            isRange = false;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QString DefaultIpRange(const QString& localAddress)
{
    const QStringList parts = localAddress.trimmed().split(QLatin1Char('.'));
    if (parts.size() < 4)
        return {};
    QString range;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        int value = parts[i].toInt(&ok);
        if (!ok || value < 0 || value > 255)
            value = 0;
        range += QString::number(value) + QLatin1Char('.');
    }
    return range + QStringLiteral("1-255");
}

} // namespace corvix
