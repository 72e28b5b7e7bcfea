#pragma once

#include <QByteArray>
#include <QString>

namespace corvix {

// The transformed form of the lock password: the UTF-8 bytes in pieces of
// 15 (the last padded with zeros), each read as a little-endian number and
// raised to the exponent modulo the modulus (both from [Lock]), 16 bytes
// a piece.  Empty for an
// empty password.
QByteArray PasswordDigest(const QString& password);

// The typed password matches the stored digest; compared in constant time.
bool PasswordMatches(const QString& password, const QByteArray& digest);

} // namespace corvix
