#include "shell/lockpassword.h"

#include "core/config.h"

#include <algorithm>

namespace corvix {

namespace {

using u128 = unsigned __int128;

// The default constants of the transform: a 127-bit modulus and the exponent.
constexpr u128 kModulus = (u128(0x7fffffffffffffffULL) << 64) | u128(0xffffffffffffffffULL); // 2^127 - 1
constexpr u128 kExponent = 65537;

// A constant of [Lock] (hexadecimal, checked when the settings were read);
// fallback when it does not parse.
u128 ParseConstant(const QString& text, u128 fallback)
{
    if (text.isEmpty() || text.size() > 32)
        return fallback;
    u128 value = 0;
    for (const QChar c : text) {
        const int digit = QStringView(&c, 1).toInt(nullptr, 16);
        if (!c.isLetterOrNumber() || (digit == 0 && c != QLatin1Char('0')))
            return fallback;
        value = (value << 4) | static_cast<unsigned>(digit);
    }
    return value;
}

// a * b mod m without overflow: double and add (a, b < m < 2^127).
u128 MulMod(u128 a, u128 b, u128 m)
{
    u128 result = 0;
    a %= m;
    while (b) {
        if (b & 1) {
            result += a;
            if (result >= m)
                result -= m;
        }
        a <<= 1;
        if (a >= m)
            a -= m;
        b >>= 1;
    }
    return result;
}

u128 PowMod(u128 base, u128 exponent, u128 m)
{
    u128 result = 1 % m;
    base %= m;
    while (exponent) {
        if (exponent & 1)
            result = MulMod(result, base, m);
        base = MulMod(base, base, m);
        exponent >>= 1;
    }
    return result;
}

} // namespace

QByteArray PasswordDigest(const QString& password)
{
    const TLockSettings& lock = Config().Lock;
    u128 modulus = ParseConstant(lock.Modulus, kModulus);
    if (modulus < 2 || modulus >> 127)
        modulus = kModulus;
    u128 exponent = ParseConstant(lock.Exponent, kExponent);
    if (exponent == 0)
        exponent = kExponent;
    const QByteArray bytes = password.toUtf8();
    QByteArray digest;
    for (qsizetype start = 0; start < bytes.size(); start += 15) {
        u128 piece = 0;
        for (int i = 14; i >= 0; --i) {
            const qsizetype at = start + i;
            piece = (piece << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
        }
        u128 value = PowMod(piece, exponent, modulus);
        for (int i = 0; i < 16; ++i) {
            digest.append(static_cast<char>(static_cast<unsigned char>(value & 0xff)));
            value >>= 8;
        }
    }
    return digest;
}

bool PasswordMatches(const QString& password, const QByteArray& digest)
{
    const QByteArray typed = PasswordDigest(password);
    // Every byte is looked at whatever the first difference: the time says
    // nothing about how much of the password was right.
    unsigned difference = typed.size() == digest.size() ? 0u : 1u;
    const qsizetype n = std::min(typed.size(), digest.size());
    for (qsizetype i = 0; i < n; ++i)
        difference |= static_cast<unsigned char>(typed[i] ^ digest[i]);
    return difference == 0 && !digest.isEmpty();
}

} // namespace corvix
