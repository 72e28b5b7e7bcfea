#include "core/filenames.h"

namespace corvix {
namespace {

bool IsWindowsAbsolute(const QString& name)
{
    return (name.size() >= 2 && name.at(1) == u':') || name.startsWith(QLatin1String("\\\\"));
}

// "\" to "/" and runs of separators folded into one.
QString NativeSeparators(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c == u'\\')
            c = u'/';
        if (c == u'/' && out.endsWith(u'/'))
            continue;
        out += c;
    }
    return out;
}

qsizetype LastDelimiter(const QString& name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (c == u'/' || c == u'\\' || c == u':')
            return i;
    }
    return -1;
}

} // namespace

bool IsFtpName(const QString& name)
{
    return name.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive);
}

QString AbsoluteFileName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || IsFtpName(trimmed) || IsWindowsAbsolute(trimmed))
        return trimmed;
    const QString native = NativeSeparators(trimmed);
    if (native.startsWith(u'/'))
        return native;
    return ProgramFolder() + native;
}

QString RelativeFileName(const QString& name)
{
    const QString trimmed = name.trimmed();
    const QString folder = ProgramFolder();
    // Linux file systems tell letter case apart, so the folder must match exactly.
    if (!trimmed.startsWith(folder))
        return trimmed;
    QString rest = trimmed.mid(folder.size());
    rest.replace(u'/', u'\\');
    return rest;
}

QString AbsoluteFolder(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return ProgramFolder();
    QString folder = trimmed;
    if (!IsWindowsAbsolute(trimmed)) {
        folder = NativeSeparators(trimmed);
        if (!folder.startsWith(u'/'))
            folder = ProgramFolder() + folder;
    }
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder;
}

QString ExtractPath(const QString& name)
{
    const qsizetype at = LastDelimiter(name);
    return at <= 0 ? QString() : name.left(at + 1);
}

QString ExtractName(const QString& name)
{
    return name.mid(LastDelimiter(name) + 1);
}

} // namespace corvix
