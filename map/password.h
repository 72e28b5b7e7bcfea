#pragma once

#include <QByteArray>
#include <QString>

namespace corvix {

class TMyIniFile;

// An unsigned 128-bit number, as used by the stored-password transform.
using UInt128 = unsigned __int128;

// The key pair of the stored-password transform: modulus N, encoding
// exponent E and decoding exponent D (M^(E*D) = M mod N for every M < N).
// The values are settings so that a site may use its own pair; the defaults
// are the program's own pair.
struct TPasswordKey {
    static constexpr UInt128 DefaultModulus =
        (UInt128(0xd99c5cf7c93cefcaULL) << 64) | 0xd2915bdb309f498bULL;
    static constexpr UInt128 DefaultEncodeExponent = 0x10001;
    static constexpr UInt128 DefaultDecodeExponent =
        (UInt128(0x280a13b709e17af3ULL) << 64) | 0x3d516ab89e9d04ddULL;

    UInt128 Modulus = DefaultModulus;
    UInt128 EncodeExponent = DefaultEncodeExponent;
    UInt128 DecodeExponent = DefaultDecodeExponent;

    // Every 15-byte block must be below the modulus, and decoding must
    // invert encoding.
    bool IsValid() const;

    // Keys "PasswordModulus", "PasswordEncodeExponent", "PasswordDecodeExponent"
    // (32 hexadecimal digits each) of the store's current section.  A missing
    // key keeps its default; a pair that is not valid is refused as a whole
    // (defaults kept, one error-list entry) so that no password is mangled.
    void LoadConfig(const TMyIniFile& ini);
    // Writes the three keys, each only when it differs from its default.
    void SaveConfig(TMyIniFile& ini) const;

    bool operator==(const TPasswordKey&) const = default;
};

// The key pair in use by the program (a settings value).
TPasswordKey& PasswordKey();

// 32 lower-case hexadecimal digits and back; false for anything else.
QString UInt128ToHex(UInt128 value);
bool HexToUInt128(const QString& text, UInt128& value);

// base^exponent mod modulus (modulus > 0).
UInt128 PowMod(UInt128 base, UInt128 exponent, UInt128 modulus);

// This computer's network name as the transform uses it: at most 15
// characters; empty when it cannot be obtained.
QByteArray PasswordComputerName();

// The stored form of a password: upper-case hexadecimal, empty for an empty
// password.  The name defaults to PasswordComputerName().
QString EncodePassword(const QString& password, const TPasswordKey& key = PasswordKey());
QString EncodePassword(const QString& password, const TPasswordKey& key,
                       const QByteArray& computerName);

// The password from its stored form.  Returns false (and an empty password)
// for a value with a character that is not a hexadecimal digit; a value
// whose byte length is not a multiple of 16 gives an empty password.
bool DecodePassword(const QString& stored, QString& password, const TPasswordKey& key = PasswordKey());
bool DecodePassword(const QString& stored, QString& password, const TPasswordKey& key,
                    const QByteArray& computerName);

} // namespace corvix
