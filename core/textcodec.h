#pragma once

#include <QByteArray>
#include <QString>

namespace corvix {

// Text files are read as UTF-8 when they are valid UTF-8, else as Latin-1
// (files written by older single-byte programs), so no byte is ever lost or
// refused.  They are written as UTF-8.
QString DecodeText(const QByteArray& bytes);
QByteArray EncodeText(const QString& text);

// Trims characters with codes up to 32 from both ends (the classic rule for
// setting and language files; unlike QString::trimmed it also strips control
// characters and keeps non-ASCII spaces).
QStringView TrimControl(QStringView text);
QStringView TrimControlRight(QStringView text);

} // namespace corvix
