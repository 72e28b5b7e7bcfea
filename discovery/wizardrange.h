#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace corvix {

// An IPv4 range of the map wizard: per octet an inclusive lo..hi (a single
// value has lo == hi), e.g. "10.129-135.1-5.1-10".
struct TIpRange {
    std::array<std::uint8_t, 4> Lo{};
    std::array<std::uint8_t, 4> Hi{};

    // How many addresses: at most 2^32, so 64-bit.
    std::uint64_t Count() const;
    // The address at a position (0 <= index < Count()), first octet outermost.
    std::uint32_t At(std::uint64_t index) const;
    static QString ToText(std::uint32_t address);
};

// Spaces are ignored; an octet is a number or lo-hi (swapped when hi < lo,
// numbers above 255 taken as 255); four octets, the rest of the text ignored.
// No value for any other form.
std::optional<TIpRange> ParseIpRange(const QString& text);

// The range proposed for a local address: its first three numbers (each
// outside 0..255 taken as 0) and "1-255"; empty when the address has fewer
// than three dots.
QString DefaultIpRange(const QString& localAddress);

} // namespace corvix
