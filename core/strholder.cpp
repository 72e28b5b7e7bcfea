#include "core/strholder.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/inifile.h"
#include "core/messages_en.h"
#include "core/myfile.h"
#include "core/textcodec.h"

#include <QFileInfo>
#include <QSet>

#include <mutex>

namespace corvix {

void TStrHolder::Init()
{
    Checkpoint("LU.Init");
    for (int i = 0; i < kEnglishMessageCount; ++i)
        RegisterMessage(QString::fromUtf8(kEnglishMessages[i].key),
                        QString::fromUtf8(kEnglishMessages[i].text));
}

TStrHolder::TStrHolder(const TStrHolder& other)
{
    *this = other;
}

TStrHolder& TStrHolder::operator=(const TStrHolder& other)
{
    if (this == &other)
        return *this;
    std::scoped_lock lock(mutex_, other.mutex_);
    index_ = other.index_;
    keys_ = other.keys_;
    values_ = other.values_;
    messageKeys_ = other.messageKeys_;
    language_ = other.language_;
    return *this;
}

QString TStrHolder::GetItem(const QString& key) const
{
    const QString folded = key.toCaseFolded();
    std::shared_lock lock(mutex_);
    const auto it = index_.constFind(folded);
    // A copy made under the lock: the caller's text stays valid whatever
    // the main thread loads next.
    return it == index_.constEnd() ? QString() : values_.at(*it);
}

bool TStrHolder::Contains(const QString& key) const
{
    const QString folded = key.toCaseFolded();
    std::shared_lock lock(mutex_);
    return index_.contains(folded);
}

void TStrHolder::Add(const QString& key, const QString& value)
{
    const QString folded = key.toCaseFolded();
    std::unique_lock lock(mutex_);
    const auto it = index_.constFind(folded);
    if (it != index_.constEnd()) {
        values_[*it] = value;
        return;
    }
    index_.insert(folded, values_.size());
    keys_.append(key);
    values_.append(value);
}

void TStrHolder::RegisterMessage(const QString& key, const QString& text)
{
    Add(key, text);
    messageKeys_.append(key);
}

bool TStrHolder::Load(const QString& languageName)
{
    Checkpoint("LU.TSH.Load");
    if (!lng::IsValidLanguageName(languageName))
        return false;
    const QString fileName = lng::LanguageFileName(languageName);
    if (!QFileInfo::exists(fileName))
        return false;
    QStringList lines;
    lng::ReadLines(fileName, lines); // a failure to read leaves no lines
    LoadLines(lines);
    return true;
}

void TStrHolder::LoadLines(const QStringList& lines)
{
    QString key, value;
    for (const QString& line : lines)
        if (lng::SplitEntry(line, key, value))
            Add(key, lng::DecodeValue(value));
}

void TStrHolder::Fill(QStringList& list) const
{
    int width = 0;
    for (const QString& key : messageKeys_)
        width = std::max(width, int(key.size()));
    list.append(QStringLiteral("# Messages"));
    for (const QString& key : messageKeys_)
        list.append(lng::EntryLine(key, GetItem(key), width));
    list.append(QString());
}

TStrHolder& Strings()
{
    static TStrHolder holder;
    static const bool initialized = (holder.Init(), true);
    (void)initialized;
    return holder;
}

namespace lng {

bool SplitEntry(const QString& line, QString& key, QString& value)
{
    const QStringView trimmed = TrimControl(line);
    if (trimmed.isEmpty() || trimmed.front() == u'#')
        return false;
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq < 0)
        return false;
    const QStringView k = TrimControl(trimmed.left(eq));
    const QStringView v = TrimControl(trimmed.mid(eq + 1));
    if (k.isEmpty() || v.isEmpty())
        return false;
    key = k.toString();
    value = v.toString();
    return true;
}

QString EntryKey(const QString& line)
{
    QString key, value;
    return SplitEntry(line, key, value) ? key : QString();
}

QString EntryLine(const QString& key, const QString& value, int width)
{
    QString encoded = value;
    encoded.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    encoded.replace(u'\n', u'|');
    encoded.remove(u'\r');
    return key.leftJustified(width) + QStringLiteral(" = ") + encoded;
}

QString DecodeValue(const QString& value)
{
    QString decoded = value;
    decoded.replace(u'|', QStringLiteral("\r\n"));
    return decoded;
}

QString WindowName(const QString& objectName)
{
    const qsizetype underscore = objectName.indexOf(u'_');
    return underscore < 0 ? objectName : objectName.left(underscore);
}

bool IsValidLanguageName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.startsWith(u'.'))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 32)
            return false;
    return true;
}

QString LanguageFileName(const QString& name)
{
    return AbsoluteFileName(QStringLiteral("Languages\\") + name + QStringLiteral(".lng"));
}

bool ReadLines(const QString& fileName, QStringList& lines)
{
    lines.clear();
    TMyFile file;
    QString text;
    if (!file.Open(fileName, TMyFile::ModeRead) || !file.ReadAll(text))
        return false;
    lines = SplitLines(text);
    return true;
}

std::pair<int, int> Upgrade(QStringList& fileLines, const QStringList& currentLines)
{
    QSet<QString> fileKeys, currentKeys;
    for (const QString& line : fileLines)
        if (const QString k = EntryKey(line); !k.isEmpty())
            fileKeys.insert(k.toCaseFolded());
    for (const QString& line : currentLines)
        if (const QString k = EntryKey(line); !k.isEmpty())
            currentKeys.insert(k.toCaseFolded());

    int removed = 0;
    for (qsizetype i = fileLines.size() - 1; i >= 0; --i) {
        const QString k = EntryKey(fileLines.at(i));
        if (!k.isEmpty() && !currentKeys.contains(k.toCaseFolded())) {
            fileLines.removeAt(i);
            ++removed;
        }
    }
    int added = 0;
    for (const QString& line : currentLines) {
        const QString k = EntryKey(line);
        if (k.isEmpty() || fileKeys.contains(k.toCaseFolded()))
            continue;
        if (added == 0) {
            if (!fileLines.isEmpty() && !fileLines.last().isEmpty())
                fileLines.append(QString());
            fileLines.append(QStringLiteral("# 2.2.1"));
            fileLines.append(QString());
        }
        fileLines.append(line);
        ++added;
    }
    return {removed, added};
}

} // namespace lng

QString FormatMessage(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size()) {
            const QChar f = text.at(i + 1);
            if (f == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (f == u's' || f == u'd') {
                if (next < args.size())
                    out += args.at(next);
                ++next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace corvix
