#include "platform/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace corvix {
namespace {

bool IsReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#`()");
    return reserved.contains(c) || c == u'\r';
}

// Characters a quoted argument must escape with a backslash.
bool NeedsEscapeInQuotes(QChar c)
{
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

QString EscapeEntryString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

QString AutostartFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/autostart/");
}

QString AutostartFileName()
{
    return AutostartFolder() + QStringLiteral("Corvalis.desktop");
}

QString DesktopExecArgument(const QString& argument)
{
    QString quoted;
    if (!argument.isEmpty() && std::none_of(argument.begin(), argument.end(), IsReserved)) {
        quoted = argument;
    } else {
        quoted = QStringLiteral("\"");
        for (const QChar c : argument) {
            if (NeedsEscapeInQuotes(c))
                quoted += u'\\';
            quoted += c;
        }
        quoted += u'"';
    }
    // "%" starts a field code; a literal one is written twice.
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return EscapeEntryString(quoted);
}

QString AutostartEntry(const QString& programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Corvalis\n"
                          "Exec=") +
           DesktopExecArgument(programPath) +
           QStringLiteral("\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n");
}

bool SetLaunchOnStartup(bool launch, const QString& programPath)
{
    const QString fileName = AutostartFileName();
    if (!launch)
        return !QFile::exists(fileName) || QFile::remove(fileName);

    const QString program = programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath;
    if (program.isEmpty() || !QDir().mkpath(AutostartFolder()))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(AutostartEntry(program).toUtf8());
    return file.commit();
}

} // namespace corvix
