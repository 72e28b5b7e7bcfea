#include "core/inifile.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/myfile.h"
#include "core/textcodec.h"
#include "core/userinterface.h"

#include <algorithm>
#include <cstdint>

namespace corvix {
namespace {

int CompareNames(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive); }

// Keys and values never carry a line break (nor a NUL, which ends a file's text).
QString OneLine(const QString& text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(0)))
        return text;
    QString out = text;
    out.remove(u'\r');
    out.remove(u'\n');
    out.remove(QChar(0));
    return out;
}

} // namespace

// ---- TSubSection / TSection -------------------------------------------------

qsizetype TSubSection::IndexOf(const QString& name) const
{
    for (qsizetype i = 0; i < Names.size(); ++i)
        if (CompareNames(Names.at(i), name) == 0)
            return i;
    return -1;
}

QString TSubSection::Value(const QString& name, const QString& def) const
{
    const qsizetype i = IndexOf(name);
    return i < 0 ? def : Values.at(i);
}

void TSubSection::Append(const QString& name, const QString& value)
{
    Names.append(name);
    Values.append(value);
}

TSubSection* TSection::FindSubSection(const QString& name) const
{
    for (const auto& sub : SubSections)
        if (CompareNames(sub->Name, name) == 0)
            return sub.get();
    return nullptr;
}

TSubSection* TSection::AddSubSection(const QString& name)
{
    SubSections.push_back(std::make_unique<TSubSection>(name));
    return SubSections.back().get();
}

// ---- value codecs -----------------------------------------------------------

int StrToIntDef(QStringView text, int def)
{
    QStringView t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+'))
        t = t.mid(1);
    bool ok = false;
    qlonglong value = 0;
    if (t.startsWith(u'$') || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Hexadecimal covers all 32 bits: $FFFFFFFF is -1.
        const qulonglong u = t.mid(t.front() == u'$' ? 1 : 2).toULongLong(&ok, 16);
        if (!ok || u > UINT32_MAX)
            return def;
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
    } else {
        if (t.isEmpty() || !t.front().isDigit())
            return def;
        value = t.toLongLong(&ok, 10);
        if (!ok || value > qlonglong(INT32_MAX) + (negative ? 1 : 0))
            return def;
    }
    return static_cast<int>(negative ? -value : value);
}

QPoint StrToPoint(QStringView text)
{
    const qsizetype comma = text.indexOf(u',');
    const QStringView x = comma < 0 ? text : text.left(comma);
    const QStringView y = comma < 0 ? QStringView() : text.mid(comma + 1);
    return QPoint(StrToIntDef(x, 0), StrToIntDef(y, 0));
}

QString PointToStr(const QPoint& point)
{
    return QString::number(point.x()) + u',' + QString::number(point.y());
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start).toString());
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

// ---- TMyIniFile ------------------------------------------------------------

TMyIniFile::TMyIniFile(const QString& fileName) : fileName_(AbsoluteFileName(fileName)) {}

TMyIniFile::~TMyIniFile() = default;

void TMyIniFile::Clear()
{
    sections_.clear();
    current_ = nullptr;
}

bool TMyIniFile::Load()
{
    Checkpoint("MIFU.TMIF.Load");
    Clear();
    errorText_.clear();
    stoppedAtNul_ = false;
    TMyFile file;
    QByteArray bytes;
    if (!file.Open(fileName_, TMyFile::ModeRead) || !file.ReadAll(bytes)) {
        errorText_ = file.ErrorText();
        return false;
    }
    LoadFromText(DecodeText(bytes));
    return true;
}

bool TMyIniFile::Save(bool showErrors, bool ownerOnly)
{
    Checkpoint("MIFU.TMIF.Save");
    errorText_.clear();
    TMyFile file;
    const unsigned mode = TMyFile::ModeReplace | (ownerOnly ? TMyFile::ModeOwnerOnly : 0u);
    bool ok = file.Open(fileName_, mode) && file.Write(EncodeText(SaveToText()));
    // Closing an FTP file clears its error text: take it first.
    const QString writeError = file.ErrorText();
    ok = file.Close() && ok;
    if (!ok) {
        errorText_ = writeError.isEmpty() ? file.ErrorText() : writeError;
        if (showErrors) {
            QString message = QStringLiteral("Unable to write file\r\n") + RedactFtpPassword(fileName_);
            if (!errorText_.isEmpty())
                message += QStringLiteral("\r\n") + errorText_;
            ShowMessage(MessageKind::Error, message);
        }
    }
    return ok;
}

void TMyIniFile::LoadFromText(QStringView text)
{
    Clear();
    const qsizetype nul = text.indexOf(QChar(0));
    stoppedAtNul_ = nul >= 0;
    if (stoppedAtNul_)
        text = text.left(nul);

    std::vector<std::unique_ptr<TSection>> parsed;
    TSection* section = nullptr;
    TSubSection* target = nullptr; // current sub-section, or the section itself

    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView raw = text.mid(start, end - start);
        start = end + 1;
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++start;

        if (raw.isEmpty())
            continue;
        const bool indented = raw.front() == u' ';
        const QStringView line = TrimControl(raw);
        if (line.size() < 2)
            continue;
        if (line.front() == u'[' && line.back() == u']') {
            const QStringView name = TrimControl(line.mid(1, line.size() - 2));
            if (name.isEmpty())
                continue;
            if (!indented) {
                parsed.push_back(std::make_unique<TSection>(name.toString()));
                section = parsed.back().get();
                target = section;
            } else if (section) {
                target = section->AddSubSection(name.toString());
            }
            continue;
        }
        if (!section)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView name = TrimControl(line.left(eq));
        if (name.isEmpty())
            continue;
        target->Append(name.toString(), line.mid(eq + 1).toString());
    }

    std::stable_sort(parsed.begin(), parsed.end(), [](const auto& a, const auto& b) {
        return CompareNames(a->Name, b->Name) < 0;
    });
    sections_ = std::move(parsed);
}

QString TMyIniFile::SaveToText() const
{
    QString out;
    qsizetype size = 0;
    for (const auto& s : sections_) {
        size += s->Name.size() + 4;
        for (qsizetype i = 0; i < s->Names.size(); ++i)
            size += s->Names.at(i).size() + s->Values.at(i).size() + 4;
        for (const auto& sub : s->SubSections) {
            size += sub->Name.size() + 5;
            for (qsizetype i = 0; i < sub->Names.size(); ++i)
                size += sub->Names.at(i).size() + sub->Values.at(i).size() + 5;
        }
    }
    out.reserve(size);
    for (const auto& s : sections_) {
        out += u'[' + s->Name + QStringLiteral("]\r\n");
        for (qsizetype i = 0; i < s->Names.size(); ++i)
            out += u' ' + s->Names.at(i) + u'=' + s->Values.at(i) + QStringLiteral("\r\n");
        for (const auto& sub : s->SubSections) {
            out += QStringLiteral(" [") + sub->Name + QStringLiteral("]\r\n");
            for (qsizetype i = 0; i < sub->Names.size(); ++i)
                out += QStringLiteral("  ") + sub->Names.at(i) + u'=' + sub->Values.at(i) +
                       QStringLiteral("\r\n");
        }
    }
    return out;
}

std::vector<std::unique_ptr<TSection>>::const_iterator
TMyIniFile::LowerBound(const QString& name) const
{
    return std::lower_bound(sections_.begin(), sections_.end(), name,
                            [](const std::unique_ptr<TSection>& s, const QString& key) {
                                return CompareNames(s->Name, key) < 0;
                            });
}

TSection* TMyIniFile::InsertSorted(std::unique_ptr<TSection> section)
{
    const auto at = std::upper_bound(sections_.begin(), sections_.end(), section->Name,
                                     [](const QString& key, const std::unique_ptr<TSection>& s) {
                                         return CompareNames(key, s->Name) < 0;
                                     });
    return sections_.insert(at, std::move(section))->get();
}

TSection* TMyIniFile::CreateSection(const QString& name)
{
    current_ = InsertSorted(std::make_unique<TSection>(OneLine(name)));
    return current_;
}

TSection* TMyIniFile::FindSection(const QString& name) const
{
    const auto it = LowerBound(name);
    if (it != sections_.end() && CompareNames((*it)->Name, name) == 0)
        return it->get();
    return nullptr;
}

bool TMyIniFile::OpenSection(const QString& name)
{
    current_ = FindSection(name);
    return current_ != nullptr;
}

void TMyIniFile::EraseSection(const QString& name)
{
    const auto it = LowerBound(name);
    if (it == sections_.end() || CompareNames((*it)->Name, name) != 0)
        return;
    if (current_ == it->get())
        current_ = nullptr;
    sections_.erase(it);
}

QStringList TMyIniFile::SectionNames() const
{
    QStringList names;
    names.reserve(qsizetype(sections_.size()));
    for (const auto& s : sections_)
        names << s->Name;
    return names;
}

// ---- reading ----------------------------------------------------------------

QString TMyIniFile::ReadString(const QString& name, const QString& def) const
{
    return current_ ? current_->Value(name, def) : def;
}

QString TMyIniFile::ReadStringAt(const QString& name, qsizetype index) const
{
    if (!current_)
        return {};
    if (index >= 0 && index < current_->Names.size() && current_->Names.at(index) == name)
        return current_->Values.at(index);
    return current_->Value(name);
}

int TMyIniFile::ReadInteger(const QString& name, int def) const
{
    return StrToIntDef(ReadString(name), def);
}

bool TMyIniFile::ReadBool(const QString& name, bool def) const
{
    const QString v = ReadString(name);
    if (v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("0"))
        return false;
    return def;
}

TColor TMyIniFile::ReadColor(const QString& name, TColor def) const
{
    const QString v = ReadString(name);
    if (v.isEmpty())
        return def;
    const auto color = StringToColor(v);
    if (!color)
        throw EConvertError(QString(u'\'' + v + QStringLiteral("' is not a valid colour")).toStdString());
    return *color;
}

void TMyIniFile::ReadFont(const QString& name, TFontSpec& font) const
{
    const QString v = ReadString(name);
    if (!v.isEmpty())
        ApplyFontString(font, v);
}

QPoint TMyIniFile::ReadPoint(const QString& name, const QPoint& def) const
{
    const QString v = ReadString(name);
    return v.isEmpty() ? def : StrToPoint(v);
}

QString TMyIniFile::ReadText(const QString& name, const QString& def) const
{
    if (!current_)
        return def;
    if (!current_->FindSubSection(name))
        return ReadString(name, def);
    QStringList lines;
    ReadStrings(name, lines);
    const QString joined = lines.join(QStringLiteral("\r\n"));
    // Trailing blanks and control characters go, except code 31.
    qsizetype end = joined.size();
    while (end > 0 && joined.at(end - 1).unicode() <= 32 && joined.at(end - 1).unicode() != 31)
        --end;
    return joined.left(end);
}

bool TMyIniFile::ReadStrings(const QString& name, QStringList& list) const
{
    list.clear();
    const TSubSection* sub = current_ ? current_->FindSubSection(name) : nullptr;
    if (!sub)
        return false;
    const int count = StrToIntDef(sub->Value(QStringLiteral("Count")), 0);
    if (count <= 0)
        return false;
    // A count far beyond the keys present is damage, not a list: cap it.
    const qsizetype lines = std::min<qsizetype>(count, sub->Names.size() + 65536);
    list.reserve(lines);
    for (qsizetype i = 0; i < lines; ++i) {
        const QString key = QStringLiteral("Item") + QString::number(i);
        // Lists are written as Count, Item0, Item1 ...: try that position first.
        const qsizetype at = i + 1;
        if (at < sub->Names.size() && sub->Names.at(at).compare(key, Qt::CaseInsensitive) == 0)
            list.append(sub->Values.at(at));
        else
            list.append(sub->Value(key));
    }
    return true;
}

bool TMyIniFile::ValueExists(const QString& name) const
{
    return current_ && current_->IndexOf(name) >= 0;
}

void TMyIniFile::DeleteKey(const QString& name)
{
    if (!current_)
        return;
    const qsizetype i = current_->IndexOf(name);
    if (i >= 0) {
        current_->Names.removeAt(i);
        current_->Values.removeAt(i);
    }
}

// ---- writing ----------------------------------------------------------------

void TMyIniFile::WriteString(const QString& name, const QString& value)
{
    if (current_)
        current_->Append(OneLine(name), OneLine(value));
}

void TMyIniFile::WriteStringDef(const QString& name, const QString& value, const QString& def)
{
    if (value != def)
        WriteString(name, value);
}

void TMyIniFile::WriteInteger(const QString& name, int value)
{
    WriteString(name, QString::number(value));
}

void TMyIniFile::WriteIntegerDef(const QString& name, int value, int def)
{
    if (value != def)
        WriteInteger(name, value);
}

void TMyIniFile::WriteBool(const QString& name, bool value)
{
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMyIniFile::WriteBoolDef(const QString& name, bool value, bool def)
{
    if (value != def)
        WriteBool(name, value);
}

void TMyIniFile::WriteColor(const QString& name, TColor value)
{
    WriteString(name, ColorToString(value));
}

void TMyIniFile::WriteFont(const QString& name, const TFontSpec& font)
{
    WriteString(name, FontToString(font));
}

void TMyIniFile::WritePoint(const QString& name, const QPoint& value)
{
    WriteString(name, PointToStr(value));
}

void TMyIniFile::WriteText(const QString& name, const QString& value)
{
    if (value.isEmpty())
        return;
    if (value.contains(u'\n'))
        WriteStrings(name, SplitLines(value));
    else
        WriteString(name, value);
}

void TMyIniFile::WriteStrings(const QString& name, const QStringList& list)
{
    if (!current_)
        return;
    TSubSection* sub = current_->AddSubSection(OneLine(name));
    sub->Append(QStringLiteral("Count"), QString::number(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        sub->Append(QStringLiteral("Item") + QString::number(i), OneLine(list.at(i)));
}

} // namespace corvix
