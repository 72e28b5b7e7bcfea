#include "core/filemessages.h"

#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/strholder.h"

namespace corvix {
namespace {

QString FileMessage(const char* key, const QString& fileName, const QString& reason)
{
    QString text = FormatMessage(GetItem(QLatin1String(key)), {RedactFtpPassword(AbsoluteFileName(fileName))});
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + RedactFtpPassword(reason);
    return text;
}

} // namespace

QString UnableToReadText(const QString& fileName, const QString& reason)
{
    return FileMessage("UnableToReadFile", fileName, reason);
}

QString UnableToWriteText(const QString& fileName, const QString& reason)
{
    return FileMessage("UnableToWriteFile", fileName, reason);
}

} // namespace corvix
