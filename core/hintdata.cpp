#include "core/hintdata.h"

#include "core/inifile.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <map>

namespace corvix {

namespace {

const std::array<QString, 9> Tags = {
    QStringLiteral("None"),    QStringLiteral("ImageFileName"), QStringLiteral("Images"),
    QStringLiteral("ImageIndex"), QStringLiteral("Address"),    QStringLiteral("IPAddress"),
    QStringLiteral("Status"),  QStringLiteral("Error"),         QStringLiteral("Text"),
};

void AppendTag(QString& out, const QString& tag, const QString& value)
{
    if (!value.isEmpty())
        out += u'~' + tag + u':' + value + QStringLiteral("\r\n");
}

// Trailing characters of code 32 or less go, except code 31.
QString TrimTrailing(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 32 && text.at(end - 1).unicode() != 31)
        --end;
    return text.left(end);
}

void Store(THintData& data, qsizetype tag, const QString& buffer)
{
    const QString value = TrimTrailing(buffer);
    switch (tag) {
    case 1: data.ImageFileName = value; break;
    case 2: data.Images = std::max(0, StrToIntDef(value, 0)); break;
    case 3: data.ImageIndex = StrToIntDef(value, -1); break;
    case 4: data.Address = value; break;
    case 5: data.IPAddress = value; break;
    case 6: data.Status = value; break;
    case 7: data.Error = value == QLatin1String("1"); break;
    case 8: data.Text = value; break;
    default: break; // text before the first tag
    }
}

} // namespace

QString THintData::ToText() const
{
    QString out;
    AppendTag(out, Tags[1], ImageFileName);
    if (Images > 0 && ImageIndex >= 0) {
        AppendTag(out, Tags[2], QString::number(Images));
        AppendTag(out, Tags[3], QString::number(ImageIndex));
    }
    AppendTag(out, Tags[4], Address);
    AppendTag(out, Tags[5], IPAddress);
    AppendTag(out, Tags[6], Status);
    if (Error)
        AppendTag(out, Tags[7], QStringLiteral("1"));
    AppendTag(out, Tags[8], Text);
    out.replace(u'|', u' ');
    return out;
}

void THintData::FromText(const QString& text)
{
    Clear();
    qsizetype current = 0;
    QString buffer;
    for (QString line : SplitLines(text)) {
        if (line.startsWith(u'~')) {
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0) {
                const QString name = line.mid(1, colon - 1);
                const auto it = std::find(Tags.begin(), Tags.end(), name);
                if (it != Tags.end()) {
                    Store(*this, current, buffer);
                    current = it - Tags.begin();
                    buffer.clear();
                    line = line.mid(colon + 1);
                }
            }
        }
        buffer += line + QStringLiteral("\r\n");
    }
    Store(*this, current, buffer);
}

bool IsRichHint(const QString& text)
{
    return text.startsWith(u'~');
}

namespace {

struct THintImageStore {
    QMutex Lock;
    int Next = 1;
    std::map<int, std::vector<QImage>> Lists;
};

THintImageStore& HintImageStore()
{
    static THintImageStore store;
    return store;
}

} // namespace

int RegisterHintImages(std::vector<QImage> images)
{
    THintImageStore& store = HintImageStore();
    QMutexLocker lock(&store.Lock);
    const int id = store.Next++;
    store.Lists[id] = std::move(images);
    return id;
}

void UnregisterHintImages(int list)
{
    THintImageStore& store = HintImageStore();
    QMutexLocker lock(&store.Lock);
    store.Lists.erase(list);
}

QImage HintImage(int list, int index)
{
    THintImageStore& store = HintImageStore();
    QMutexLocker lock(&store.Lock);
    const auto it = store.Lists.find(list);
    if (it == store.Lists.end() || index < 0 || static_cast<size_t>(index) >= it->second.size())
        return {};
    return it->second[static_cast<size_t>(index)];
}

} // namespace corvix
