#include "discovery/tracelog.h"

#include "platform/programfolder.h"

#include <QDir>
#include <QFile>

namespace corvix {

bool AppendTraceLog(const QString& fileName, const QString& text, bool header, const QDateTime& now)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::Append | QIODevice::Text))
        return false;
    QByteArray bytes;
    if (header) {
        const QByteArray rule(40, '-');
        bytes += rule + '\n' + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + '\n' + rule + '\n';
    }
    bytes += text.toUtf8() + '\n';
    return file.write(bytes) == bytes.size();
}

QString TraceLogPath(const QString& setting)
{
    if (setting.isEmpty() || QDir::isAbsolutePath(setting))
        return setting;
    return ProgramFolder() + setting;
}

} // namespace corvix
