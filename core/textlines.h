#pragma once

#include <QByteArray>
#include <QStringList>

namespace corvix {

// The non-empty lines of a text from outside (a list file, a server's
// listing), decoded as DecodeText does, each trimmed of surrounding white
// space and control characters; "\r\n", "\n" and "\r" all end a line.
QStringList NonEmptyLines(const QByteArray& bytes);

} // namespace corvix
