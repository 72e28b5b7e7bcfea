#include "map/password.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/inifile.h"

#include <unistd.h>

#include <array>
#include <climits>

namespace corvix {
namespace {

constexpr int BlockData = 15; // password bytes per block
constexpr int BlockSize = 16; // bytes per encoded block

// Decoding drops trailing zero bytes, yet a password byte equal to the
// computer-name byte at its position becomes zero after the exclusive-or:
// "secret" on a computer whose sixth letter is "t" would read back as
// "secre".  In that case the last block carries the length of its data in
// its otherwise unused sixteenth byte; readers that ignore the byte still
// read every other password as before.
constexpr UInt128 LengthMarkLimit = UInt128(1) << 124;

const QString ModulusKey = QStringLiteral("PasswordModulus");
const QString EncodeKey = QStringLiteral("PasswordEncodeExponent");
const QString DecodeKey = QStringLiteral("PasswordDecodeExponent");

// (a + b) mod m for a, b < m without overflowing 128 bits.
UInt128 AddMod(UInt128 a, UInt128 b, UInt128 m)
{
    return a >= m - b ? a - (m - b) : a + b;
}

// (a * b) mod m by doubling and adding: no 256-bit product needed.
UInt128 MulMod(UInt128 a, UInt128 b, UInt128 m)
{
    UInt128 result = 0;
    a %= m;
    while (b != 0) {
        if (b & 1)
            result = AddMod(result, a, m);
        a = AddMod(a, a, m);
        b >>= 1;
    }
    return result;
}

UInt128 ReadLittleEndian(const char* bytes)
{
    UInt128 value = 0;
    for (int i = BlockSize - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

void WriteLittleEndian(UInt128 value, QByteArray& out)
{
    for (int i = 0; i < BlockSize; ++i) {
        out.append(static_cast<char>(static_cast<unsigned char>(value & 0xFF)));
        value >>= 8;
    }
}

void XorWithName(QByteArray& bytes, const QByteArray& name)
{
    const qsizetype n = std::min(bytes.size(), name.size());
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ name[i]);
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

UInt128 PowMod(UInt128 base, UInt128 exponent, UInt128 modulus)
{
    if (modulus == 1)
        return 0;
    UInt128 result = 1;
    base %= modulus;
    while (exponent != 0) {
        if (exponent & 1)
            result = MulMod(result, base, modulus);
        base = MulMod(base, base, modulus);
        exponent >>= 1;
    }
    return result;
}

QString UInt128ToHex(UInt128 value)
{
    QString text(32, u'0');
    for (int i = 31; i >= 0; --i) {
        text[i] = QLatin1Char("0123456789abcdef"[int(value & 0xF)]);
        value >>= 4;
    }
    return text;
}

bool HexToUInt128(const QString& text, UInt128& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 32)
        return false;
    UInt128 v = 0;
    for (QChar c : t) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        v = (v << 4) | unsigned(d);
    }
    value = v;
    return true;
}

bool TPasswordKey::IsValid() const
{
    // A 15-byte block is below 2^120; the modulus must exceed every one.
    if (Modulus <= (UInt128(1) << 120) || EncodeExponent == 0 || DecodeExponent == 0)
        return false;
    static constexpr std::array<UInt128, 3> probes = {
        2, (UInt128(0x0123456789abcdefULL) << 48) | 0xfedcba987654ULL, (UInt128(1) << 120) - 1};
    for (UInt128 m : probes)
        if (PowMod(PowMod(m, EncodeExponent, Modulus), DecodeExponent, Modulus) != m)
            return false;
    return true;
}

void TPasswordKey::LoadConfig(const TMyIniFile& ini)
{
    TPasswordKey read;
    bool readable = true;
    auto take = [&](const QString& name, UInt128& target) {
        const QString v = ini.ReadString(name);
        if (!v.isEmpty() && !HexToUInt128(v, target))
            readable = false;
    };
    take(ModulusKey, read.Modulus);
    take(EncodeKey, read.EncodeExponent);
    take(DecodeKey, read.DecodeExponent);
    if (readable && read.IsValid()) {
        *this = read;
        return;
    }
    *this = TPasswordKey();
    AddError(QStringLiteral("The password key pair in the settings is not valid; the built-in pair is used"));
}

void TPasswordKey::SaveConfig(TMyIniFile& ini) const
{
    if (Modulus != DefaultModulus)
        ini.WriteString(ModulusKey, UInt128ToHex(Modulus));
    if (EncodeExponent != DefaultEncodeExponent)
        ini.WriteString(EncodeKey, UInt128ToHex(EncodeExponent));
    if (DecodeExponent != DefaultDecodeExponent)
        ini.WriteString(DecodeKey, UInt128ToHex(DecodeExponent));
}

TPasswordKey& PasswordKey()
{
    static TPasswordKey key;
    return key;
}

QByteArray PasswordComputerName()
{
    std::array<char, 256> name{};
    if (gethostname(name.data(), name.size() - 1) != 0)
        return {};
    QByteArray host(name.data());
    return host.left(15);
}

QString EncodePassword(const QString& password, const TPasswordKey& key)
{
    return EncodePassword(password, key, PasswordComputerName());
}

QString EncodePassword(const QString& password, const TPasswordKey& key,
                       const QByteArray& computerName)
{
    Checkpoint("PU.EPEncodePassword");
    QByteArray bytes = password.toUtf8();
    if (bytes.isEmpty())
        return {};
    XorWithName(bytes, computerName);
    QByteArray out;
    out.reserve((bytes.size() / BlockData + 1) * BlockSize);
    const bool markLength = bytes.endsWith('\0') && key.Modulus > LengthMarkLimit;
    for (qsizetype at = 0; at < bytes.size(); at += BlockData) {
        QByteArray block = bytes.mid(at, BlockData);
        const qsizetype dataLength = block.size();
        block.append(BlockSize - block.size(), '\0');
        if (markLength && at + BlockData >= bytes.size())
            block[BlockSize - 1] = static_cast<char>(dataLength);
        const UInt128 m = ReadLittleEndian(block.constData());
        WriteLittleEndian(PowMod(m, key.EncodeExponent, key.Modulus), out);
    }
    return QString::fromLatin1(out.toHex().toUpper());
}

bool DecodePassword(const QString& stored, QString& password, const TPasswordKey& key)
{
    return DecodePassword(stored, password, key, PasswordComputerName());
}

bool DecodePassword(const QString& stored, QString& password, const TPasswordKey& key,
                    const QByteArray& computerName)
{
    Checkpoint("PU.DPDecodePassword");
    password.clear();
    QByteArray cipher;
    cipher.reserve(stored.size() / 2);
    // Two digits per byte; an odd last digit is ignored.
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2) {
        const int hi = HexDigit(stored[i]);
        const int lo = HexDigit(stored[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        cipher.append(static_cast<char>(hi * 16 + lo));
    }
    if (stored.size() % 2 == 1 && HexDigit(stored.back()) < 0)
        return false;
    if (cipher.isEmpty() || cipher.size() % BlockSize != 0)
        return true;
    QByteArray bytes;
    bytes.reserve(cipher.size());
    int lastLength = 0;
    for (qsizetype at = 0; at < cipher.size(); at += BlockSize) {
        const UInt128 c = ReadLittleEndian(cipher.constData() + at);
        QByteArray block;
        WriteLittleEndian(PowMod(c, key.DecodeExponent, key.Modulus), block);
        bytes.append(block.left(BlockData));
        lastLength = static_cast<unsigned char>(block.at(BlockSize - 1));
    }
    if (lastLength >= 1 && lastLength <= BlockData)
        bytes.chop(BlockData - lastLength);
    else
        while (!bytes.isEmpty() && bytes.back() == '\0')
            bytes.chop(1);
    XorWithName(bytes, computerName);
    password = QString::fromUtf8(bytes);
    return true;
}

} // namespace corvix
