// Reads arbitrary bytes as a list from outside: "Plugins/Connect/Services.txt"
// and an FTP server's name listing.  Every line must come back non-empty,
// trimmed and without a line break, and the lines joined again must read the
// same.
#include "core/textlines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines = corvix::NonEmptyLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& line : lines) {
        if (line.isEmpty() || line != line.trimmed() || line.contains(u'\n') || line.contains(u'\r'))
            std::abort();
    }
    if (corvix::NonEmptyLines(lines.join(u'\n').toUtf8()) != lines)
        std::abort();
    return 0;
}
