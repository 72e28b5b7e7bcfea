#pragma once

#include "notify/report.h"
#include "watcher/watchmodel.h"

#include <QHash>
#include <QString>

namespace corvix {

// "%NAME%" placeholders replaced from values in one pass: a value that holds
// a placeholder itself stays as it is.  Unknown "%...%" texts are left alone.
QString FillPercentMarkers(const QString& text, const QHash<QString, QString>& values);

// This computer as the report names it.
struct TReportLocal {
    QString Name;
    QString Ip;
    QString Date;
};

// The watcher report of one connection from the template's three parts:
// head and tail once, the item block once per open file; every value
// HTML-escaped.
QString BuildSentrelReport(const TTemplateParts& parts, const TWatchConnection& connection, const TReportLocal& local);

// The report template in the program folder.
QString SentrelTemplateName();

// Opens a written report: in the desktop's word processor (the default
// application for OpenDocument text, which reads HTML) when asked and one is
// known, else in the web browser.  A failure is shown in an error box.
bool OpenSentrelReport(const QString& file, bool inWordProcessor);

} // namespace corvix
