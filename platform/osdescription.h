#pragma once

#include <QString>

namespace corvix {

// The operating system as three texts for error reports: the product name
// ("Debian GNU/Linux 12 (bookworm)" from /etc/os-release), the version (kernel
// name and release from uname) and an extra text (the machine type).
// Reading never fails: a part that cannot be read is empty.
struct OsDescription {
    QString productName;
    QString version;
    QString servicePack;
};

OsDescription ReadOsDescription();

// Parses the text of an os-release file: PRETTY_NAME, else NAME + VERSION.
QString ProductNameFromOsRelease(const QByteArray& text);

} // namespace corvix
