// Reads arbitrary bytes as a notification log: the purge may only drop a
// prefix of the lines, and the report page built from them carries every
// value escaped (no markup and nothing beyond ASCII from the log).
#include "core/inifile.h"
#include "core/textcodec.h"
#include "notify/notifylog.h"
#include "notify/report.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int days = data[0] % 16;
    const QString text =
        corvix::DecodeText(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    const QStringList lines = corvix::SplitLines(text);

    QStringList purged = lines;
    const QDateTime now({2026, 12, 13}, {12, 0, 0});
    const bool removed = corvix::PurgeLog(purged, days, now);
    if (removed != (purged.size() != lines.size()) || lines.mid(lines.size() - purged.size()) != purged)
        std::abort();

    for (const QString& line : lines) {
        const QString value = corvix::HtmlValue(line);
        for (const QChar c : value)
            if (c.unicode() >= 0x80 || c == u'<' || c == u'>' || c == u'"' || c == u'\'')
                std::abort();
    }
    const QString templ = QStringLiteral(
        "<!--DATE_BEGIN--><h2>%DATE%</h2><!--DATE_END--><!--WAKES_UP_BEGIN--><p>%EVENT%</p><!--WAKES_UP_END-->"
        "<!--GOES_DOWN_BEGIN--><p>%EVENT%</p><!--GOES_DOWN_END--><body><!--INSERT_HERE--></body>");
    QString page, error;
    if (!corvix::BuildNotificationReport(templ, QStringLiteral("T"), lines, page, error))
        std::abort();
    return 0;
}
