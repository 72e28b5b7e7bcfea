#include "notify/report.h"

#include "core/ftpaddress.h"
#include "core/myfile.h"
#include "core/strholder.h"

#include <QDir>

namespace corvix {
namespace {

const QString kDateBegin = QStringLiteral("<!--DATE_BEGIN-->");
const QString kDateEnd = QStringLiteral("<!--DATE_END-->");
const QString kUpBegin = QStringLiteral("<!--WAKES_UP_BEGIN-->");
const QString kUpEnd = QStringLiteral("<!--WAKES_UP_END-->");
const QString kDownBegin = QStringLiteral("<!--GOES_DOWN_BEGIN-->");
const QString kDownEnd = QStringLiteral("<!--GOES_DOWN_END-->");
const QString kInsertHere = QStringLiteral("<!--INSERT_HERE-->");
const QString kCrLf = QStringLiteral("\r\n");

QString ParseError(const QString& templateName, const QString& marker)
{
    return FormatMessage(GetItem(QStringLiteral("UnableToParse")), {templateName, marker});
}

// Line pieces: the time text from the third character up to the tab, the
// item after the tab.
QString LineTime(const QString& line)
{
    const qsizetype tab = line.indexOf(u'\t');
    return line.mid(2, tab < 0 ? -1 : tab - 2);
}

QString LineItem(const QString& line)
{
    const qsizetype tab = line.indexOf(u'\t');
    return tab < 0 ? QString() : line.mid(tab + 1);
}

} // namespace

QString HtmlValue(const QString& text)
{
    const QString plain = RedactFtpPassword(text);
    QString out;
    out.reserve(plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default:
            if (c.unicode() < 0x80) {
                out += c;
            } else {
                char32_t code = c.unicode();
                if (c.isHighSurrogate() && i + 1 < plain.size() && plain.at(i + 1).isLowSurrogate())
                    code = QChar::surrogateToUcs4(c, plain.at(++i));
                out += QStringLiteral("&#") + QString::number(quint32(code)) + u';';
            }
        }
    }
    return out;
}

bool CutBlock(const QString& text, const QString& beginMarker, const QString& endMarker,
              const QString& templateName, TTemplateParts& parts, QString& error)
{
    const qsizetype begin = text.indexOf(beginMarker);
    if (begin < 0) {
        error = ParseError(templateName, beginMarker);
        return false;
    }
    const qsizetype blockStart = begin + beginMarker.size();
    const qsizetype end = text.indexOf(endMarker, blockStart);
    if (end < 0) {
        error = ParseError(templateName, endMarker);
        return false;
    }
    parts.Before = text.left(begin);
    parts.Block = text.mid(blockStart, end - blockStart);
    parts.After = text.mid(end + endMarker.size());
    return true;
}

bool GetSubString(const QString& templateFile, const QString& beginMarker, const QString& endMarker,
                  TTemplateParts& parts, QString& error)
{
    TMyFile file;
    QString text;
    if (!file.Open(templateFile, TMyFile::ModeRead) || !file.ReadAll(text)) {
        error = FormatMessage(GetItem(QStringLiteral("UnableToOpenTemplate")), {RedactFtpPassword(templateFile)});
        return false;
    }
    text.replace(QStringLiteral("%ENCODING%"), GetItem(QStringLiteral("Encoding")));
    return CutBlock(text, beginMarker, endMarker, templateFile, parts, error);
}

bool BuildNotificationReport(const QString& templateText, const QString& templateName, const QStringList& lines,
                             QString& page, QString& error)
{
    // The three blocks leave the template together with their markers.
    QString rest = templateText;
    QString blocks[3];
    const std::pair<const QString&, const QString&> markers[3] = {
        {kDateBegin, kDateEnd}, {kUpBegin, kUpEnd}, {kDownBegin, kDownEnd}};
    for (int i = 0; i < 3; ++i) {
        TTemplateParts parts;
        if (!CutBlock(rest, markers[i].first, markers[i].second, templateName, parts, error))
            return false;
        blocks[i] = parts.Block;
        rest = parts.Before + parts.After;
    }
    if (!rest.contains(kInsertHere)) {
        error = ParseError(templateName, kInsertHere);
        return false;
    }

    // Newest line first; one group per time text, the older line of a
    // group first within it.
    QString events;
    QString group;
    QString groupTime;
    const auto closeGroup = [&] {
        QString date = blocks[0];
        date.replace(QStringLiteral("%DATE%"), HtmlValue(groupTime));
        events += date + kCrLf + group + kCrLf;
        group.clear();
    };
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines.at(i);
        const QString time = LineTime(line);
        if (i < lines.size() - 1 && time != groupTime)
            closeGroup();
        groupTime = time;
        QString block = line.startsWith(u'+') ? blocks[1] : blocks[2];
        block.replace(QStringLiteral("%EVENT%"), HtmlValue(LineItem(line)));
        group = block + group + kCrLf;
    }
    if (!lines.isEmpty())
        closeGroup();

    rest.replace(QStringLiteral("%ENCODING%"), GetItem(QStringLiteral("Encoding")));
    rest.replace(kInsertHere, events);
    page = rest;
    return true;
}

QString NotificationTemplateName() { return QStringLiteral("Templates\\Events.htm"); }

bool GenerateNotificationReport(const QStringList& lines, const QString& target, QString& error,
                                const QString& templateFile)
{
    QString text;
    {
        TMyFile file;
        if (!file.Open(templateFile, TMyFile::ModeRead)) {
            error = FormatMessage(GetItem(QStringLiteral("UnableToOpenNotifyTemplateFile")),
                                  {RedactFtpPassword(templateFile)});
            return false;
        }
        if (!file.ReadAll(text)) {
            error = FormatMessage(GetItem(QStringLiteral("UnableToReadNotifyTemplateFile")),
                                  {RedactFtpPassword(templateFile)});
            return false;
        }
    }
    QString page;
    if (!BuildNotificationReport(text, templateFile, lines, page, error))
        return false;
    TMyFile out;
    if (!out.Create(target)) {
        error = FormatMessage(GetItem(QStringLiteral("UnableToCreateNotifyFile")), {RedactFtpPassword(target)});
        return false;
    }
    if (!out.Write(page) || !out.Close()) {
        error = FormatMessage(GetItem(QStringLiteral("UnableToWriteNotifyFile")), {RedactFtpPassword(target)});
        return false;
    }
    return true;
}

TReportFolder::TReportFolder() : dir_(QDir::tempPath() + QStringLiteral("/corvix-report-XXXXXX")) {}

QString TReportFolder::ReportFile() const { return dir_.filePath(QStringLiteral("Report.htm")); }

bool ShowReport(const QString& html, const TReportFolder& folder, const TReportOpener& open, QString& error)
{
    const QString name = folder.ReportFile();
    TMyFile file;
    if (!folder.IsValid() || !file.Create(name) || !file.Write(html) || !file.Close()) {
        error = FormatMessage(GetItem(QStringLiteral("UnableToSave")), {name});
        return false;
    }
    if (open)
        open(name);
    return true;
}

} // namespace corvix
