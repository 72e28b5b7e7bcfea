// Reads arbitrary bytes as a language file, then brings it up to date with
// the program's own messages: no crash, and the update leaves every current
// key present.
#include "core/inifile.h"
#include "core/strholder.h"
#include "core/textcodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QStringList current = [] {
        QStringList lines;
        corvix::TStrHolder english;
        english.Init();
        english.Fill(lines);
        return lines;
    }();

    const QString text = corvix::DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList lines = corvix::SplitLines(text);

    corvix::TStrHolder holder;
    holder.Init();
    holder.LoadLines(lines);
    QStringList written;
    holder.Fill(written);

    corvix::lng::Upgrade(lines, current);
    corvix::TStrHolder upgraded;
    upgraded.LoadLines(lines);
    for (const QString& line : current) {
        const QString key = corvix::lng::EntryKey(line);
        if (!key.isEmpty() && !upgraded.Contains(key))
            std::abort();
    }
    return 0;
}
