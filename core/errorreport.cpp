#include "core/errorreport.h"

#include "core/checkpoint.h"
#include "platform/osdescription.h"

#include <cstdio>

namespace corvix {
namespace {

ErrorReportSink& Sink()
{
    static ErrorReportSink sink;
    return sink;
}

} // namespace

QString BuildErrorReport(const QString& message, const OsDescription& os,
                         const QStringList& traceOldestFirst)
{
    QString text = message.left(200);
    text.remove(u'\r');
    text.replace(u'\n', u' ');
    QString report = text + QStringLiteral(". System: ") + os.productName + u' ' + os.version +
                     u' ' + os.servicePack + QStringLiteral(". Stack: ");
    for (qsizetype i = traceOldestFirst.size() - 1; i >= 0; --i)
        report += traceOldestFirst.at(i) + QStringLiteral("; ");
    return report;
}

void SetErrorReportSink(ErrorReportSink sink) { Sink() = std::move(sink); }

void ShowErrorReport(const QString& report)
{
    if (Sink()) {
        Sink()(report);
        return;
    }
    std::fprintf(stderr, "Corvix error report: %s\n", report.toLocal8Bit().constData());
}

void HandleUnhandledException(const QString& message)
{
    ShowErrorReport(BuildErrorReport(message, ReadOsDescription(), CheckpointTrace().Entries()));
}

void HandleUnhandledException(const std::exception& e)
{
    HandleUnhandledException(QString::fromLocal8Bit(e.what()));
}

} // namespace corvix
