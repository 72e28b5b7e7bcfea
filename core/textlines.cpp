#include "core/textlines.h"

#include "core/textcodec.h"

namespace corvix {

QStringList NonEmptyLines(const QByteArray& bytes)
{
    QStringList lines;
    const QString text = DecodeText(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\n' && text[i] != u'\r')
            continue;
        const QString line = text.mid(start, i - start).trimmed();
        if (!line.isEmpty())
            lines.append(line);
        start = i + 1;
    }
    return lines;
}

} // namespace corvix
