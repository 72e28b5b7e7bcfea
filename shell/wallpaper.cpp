#include "shell/wallpaper.h"

#include "core/checkpoint.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

namespace corvix {

namespace {

bool Start(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    return !path.isEmpty() && QProcess::startDetached(path, arguments);
}

bool SetGSettings(const QString& schema, const QString& key, const QString& value)
{
    return Start(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, value});
}

// The picture on every monitor and workspace XFCE knows: its properties
// ending in "/last-image".
bool SetXfce(const QString& file)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xfconf-query"));
    if (tool.isEmpty())
        return false;
    QProcess list;
    list.start(tool, {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")});
    if (!list.waitForFinished(3000))
        return false;
    bool any = false;
    const QStringList properties = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& property : properties)
        if (property.trimmed().endsWith(u"/last-image"))
            any |= QProcess::startDetached(tool, {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"),
                                                  QStringLiteral("-p"), property.trimmed(), QStringLiteral("-s"), file});
    return any;
}

bool SetPlasma(const QString& file)
{
    // The file name goes in as a JSON-style string literal: quotes and
    // backslashes escaped, so it cannot end the script's string.
    QString literal = file;
    literal.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    const QString script = QStringLiteral(
                               "for (const d of desktops()) { d.wallpaperPlugin = \"org.kde.image\"; "
                               "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"]; "
                               "d.writeConfig(\"Image\", \"%1\"); }")
                               .arg(QString::fromUtf8(QUrl::fromLocalFile(literal).toEncoded()));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                                       QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
    call << script;
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.send(call);
}

} // namespace

QString UpdateDesktopWallpaper(const QString& fileName)
{
    Checkpoint("EU.UDWUpdateDesktopWallpaper");
    const QString file = QFileInfo(fileName).absoluteFilePath();
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
    const QString desktop = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CURRENT_DESKTOP")).toUpper();
    bool done = false;
    if (desktop.contains(u"CINNAMON"))
        done = SetGSettings(QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), uri);
    else if (desktop.contains(u"MATE"))
        done = SetGSettings(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), file);
    else if (desktop.contains(u"GNOME") || desktop.contains(u"UNITY") || desktop.contains(u"BUDGIE")) {
        done = SetGSettings(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"), uri);
        SetGSettings(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri-dark"), uri);
    } else if (desktop.contains(u"KDE"))
        done = SetPlasma(file);
    else if (desktop.contains(u"XFCE"))
        done = SetXfce(file);
    else
        return QStringLiteral("The desktop wallpaper cannot be changed on this desktop (\"%1\").")
            .arg(desktop.isEmpty() ? QStringLiteral("unknown") : desktop);
    if (!done)
        return QStringLiteral("The desktop wallpaper could not be changed: the desktop's settings tool is missing.");
    return {};
}

} // namespace corvix
