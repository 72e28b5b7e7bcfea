#include "shell/window/sentrelreport.h"

#include "notify/programstart.h"
#include "platform/texteditor.h"

namespace corvix {

QString FillPercentMarkers(const QString& text, const QHash<QString, QString>& values)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = text.indexOf(u'%', i);
        if (start < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, start - i);
        const qsizetype end = text.indexOf(u'%', start + 1);
        if (end < 0) {
            out += QStringView(text).mid(start);
            break;
        }
        const QString key = text.mid(start + 1, end - start - 1);
        const auto it = values.constFind(key);
        if (it != values.constEnd()) {
            out += it.value();
            i = end + 1;
        } else {
            out += u'%'; // not a marker: the closing "%" may open the next one
            i = start + 1;
        }
    }
    return out;
}

QString SentrelTemplateName()
{
    return QStringLiteral("Templates\\Sentrel.htm");
}

QString BuildSentrelReport(const TTemplateParts& parts, const TWatchConnection& connection, const TReportLocal& local)
{
    QHash<QString, QString> values{
        {QStringLiteral("DATE"), HtmlValue(local.Date)},
        {QStringLiteral("LOCAL_COMPUTER_NAME"), HtmlValue(local.Name)},
        {QStringLiteral("LOCAL_IP_ADDRESS"), HtmlValue(local.Ip)},
        {QStringLiteral("COMPUTER_NAME"), HtmlValue(StripControl(connection.Computer))},
        {QStringLiteral("IP_ADDRESS"), HtmlValue(StripControl(connection.Ip))},
        {QStringLiteral("USER_NAME"), HtmlValue(StripControl(connection.User))},
        {QStringLiteral("OS"), HtmlValue(StripControl(connection.Os))},
    };
    QString items;
    for (const TWatchShare& share : connection.Shares) {
        for (const TWatchFile& file : share.Files) {
            QHash<QString, QString> item = values;
            item.insert(QStringLiteral("SHARE"), HtmlValue(StripControl(share.Name)));
            item.insert(QStringLiteral("FILE"), HtmlValue(StripControl(file.Path)));
            item.insert(QStringLiteral("TIME"), HtmlValue(file.Time));
            item.insert(QStringLiteral("RIGHTS"), HtmlValue(PermissionText(file.Permissions)));
            items += FillPercentMarkers(parts.Block, item);
        }
    }
    return FillPercentMarkers(parts.Before, values) + items + FillPercentMarkers(parts.After, values);
}

bool OpenSentrelReport(const QString& file, bool inWordProcessor)
{
    if (inWordProcessor) {
        const QStringList command =
            DefaultApplicationCommand(QStringLiteral("application/vnd.oasis.opendocument.text"), file);
        if (!command.isEmpty() && StartProgram({command.first(), command.mid(1)}))
            return true;
    }
    return OpenDocument(file, true);
}

} // namespace corvix
