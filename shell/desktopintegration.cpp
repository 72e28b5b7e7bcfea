#include "shell/desktopintegration.h"

#include "core/checkpoint.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace corvix {
namespace {

const QString IconName = QStringLiteral("corvix.png");
const QString MimeIconName = QStringLiteral("application-x-corvix-map.png");
const QString MimePackageName = QStringLiteral("corvix-map.xml");

// One argument of an Exec line: quoted, with the characters that stay
// special inside the quotes escaped, "%" doubled so that it is no field
// code, and then escaped once more as a string value of the entry.
QString ExecArgument(const QString& argument)
{
    QString quoted;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    quoted = u'"' + quoted + u'"';
    return quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
}

bool WriteFile(const QString& path, const QString& text, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The icon files below a hicolor-like folder, relative to it.
QStringList ThemeIcons(const QString& theme)
{
    QStringList files;
    QDirIterator it(theme, {IconName, MimeIconName}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(theme).relativeFilePath(it.next());
    return files;
}

} // namespace

QString UserDataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

TDesktopIntegration::TDesktopIntegration(QString dataHome, TCommandRunner runner)
    : dataHome_(std::move(dataHome)), runner_(std::move(runner))
{
}

QString TDesktopIntegration::DesktopFilePath() const
{
    return dataHome_ + QStringLiteral("/applications/") + DesktopEntryName;
}

QString TDesktopIntegration::MimePackagePath() const
{
    return dataHome_ + QStringLiteral("/mime/packages/") + MimePackageName;
}

bool TDesktopIntegration::Installed() const
{
    return QFile::exists(DesktopFilePath()) || QFile::exists(MimePackagePath());
}

QString TDesktopIntegration::DesktopEntryText(const QString& programPath)
{
    QString tryExec = programPath;
    tryExec.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.4\n"
                          "Name=Corvalis\n"
                          "GenericName=Network Map Monitor\n"
                          "Comment=Watch the devices of your network on a map\n"
                          "Icon=corvix\n"
                          "TryExec=%1\n"
                          "Exec=%2 %f\n"
                          "Terminal=false\n"
                          "MimeType=%3;\n"
                          "Categories=Network;Monitor;\n"
                          "Keywords=network;monitor;ping;map;\n"
                          "StartupNotify=true\n")
        .arg(tryExec, ExecArgument(programPath), MapMimeType);
}

QString TDesktopIntegration::MimePackageText()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Corvalis network map</comment>\n"
                          "    <sub-class-of type=\"text/plain\"/>\n"
                          "    <icon name=\"application-x-corvix-map\"/>\n"
                          "    <glob pattern=\"*.map\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(MapMimeType);
}

QString TDesktopIntegration::RunTool(const QString& program, const QStringList& arguments, bool required)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return required ? QStringLiteral("%1 is not installed (Debian package %2).")
                              .arg(program, program == u"xdg-mime" ? QStringLiteral("xdg-utils")
                                                                   : QStringLiteral("shared-mime-info"))
                        : QString();
    const TCommandResult result = runner_(program, arguments);
    if (!result.Started || result.TimedOut || result.ExitCode != 0)
        return QStringLiteral("%1 failed: %2").arg(program, result.Output.trimmed());
    return {};
}

TServiceResult TDesktopIntegration::Install(const QString& programPath, const QString& iconTheme)
{
    Checkpoint("M.TDI.Install");
    if (programPath.contains(u'\n') || programPath.contains(u'\r'))
        return {false, QStringLiteral("The program path holds a line break; a desktop entry cannot name it.")};
    for (const QString& sub : {QStringLiteral("/applications"), QStringLiteral("/mime/packages")}) {
        if (!QDir().mkpath(dataHome_ + sub))
            return {false, QStringLiteral("%1 cannot be created.").arg(dataHome_ + sub)};
    }
    QString error;
    if (!WriteFile(MimePackagePath(), MimePackageText(), error)
        || !WriteFile(DesktopFilePath(), DesktopEntryText(programPath), error))
        return {false, error};

    const QString iconRoot = dataHome_ + QStringLiteral("/icons/hicolor/");
    const QStringList icons = ThemeIcons(iconTheme);
    for (const QString& icon : icons) {
        const QString target = iconRoot + icon;
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(iconTheme + u'/' + icon, target))
            return {false, QStringLiteral("%1 cannot be written.").arg(target)};
    }

    error = RunTool(QStringLiteral("update-mime-database"), {dataHome_ + QStringLiteral("/mime")}, true);
    if (error.isEmpty())
        error = RunTool(QStringLiteral("update-desktop-database"), {dataHome_ + QStringLiteral("/applications")}, false);
    if (error.isEmpty())
        error = RunTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), DesktopEntryName, MapMimeType}, false);
    if (!error.isEmpty())
        return {false, QStringLiteral("The files are written, but the desktop does not know them yet. %1").arg(error)};
    QString message = QStringLiteral("Maps (*.map) open in Corvalis from the file manager (%1).").arg(DesktopFilePath());
    if (icons.isEmpty())
        message += QStringLiteral("\nNo icons were found in %1; the desktop shows its own.").arg(iconTheme);
    return {true, message};
}

TServiceResult TDesktopIntegration::Uninstall()
{
    Checkpoint("M.TDI.Uninstall");
    if (!Installed())
        return {false, QStringLiteral("The desktop integration is not installed (%1 does not exist).").arg(DesktopFilePath())};
    QStringList failed;
    for (const QString& file : {DesktopFilePath(), MimePackagePath()}) {
        if (QFile::exists(file) && !QFile::remove(file))
            failed << file;
    }
    const QString iconRoot = dataHome_ + QStringLiteral("/icons/hicolor");
    for (const QString& icon : ThemeIcons(iconRoot)) {
        if (!QFile::remove(iconRoot + u'/' + icon))
            failed << iconRoot + u'/' + icon;
    }
    if (!failed.isEmpty())
        return {false, QStringLiteral("These files cannot be removed: %1").arg(failed.join(QStringLiteral(", ")))};
    QString error = RunTool(QStringLiteral("update-mime-database"), {dataHome_ + QStringLiteral("/mime")}, false);
    if (error.isEmpty())
        error = RunTool(QStringLiteral("update-desktop-database"), {dataHome_ + QStringLiteral("/applications")}, false);
    if (!error.isEmpty())
        return {false, QStringLiteral("The files are removed, but the desktop still remembers them. %1").arg(error)};
    return {true, QStringLiteral("The desktop integration is removed.")};
}

} // namespace corvix
