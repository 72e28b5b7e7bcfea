#include "shell/watcherinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <unistd.h>

namespace corvix {

namespace {

const QString HelperPath = QStringLiteral("/usr/local/libexec/corvix-watcher-helper");
const QString StatusHelperPath = QStringLiteral("/usr/local/libexec/corvix-watcher-status");
const QString PolicyPath = QStringLiteral("/usr/share/polkit-1/actions/org.corvalis.corvix.watcher.policy");

QString Action(const QString& id, const QString& description, const QString& message, const QString& active,
               const QString& path)
{
    return QStringLiteral("  <action id=\"") + id + QStringLiteral("\">\n    <description>") + description
           + QStringLiteral("</description>\n    <message>") + message
           + QStringLiteral("</message>\n    <defaults>\n      <allow_any>no</allow_any>\n"
                            "      <allow_inactive>no</allow_inactive>\n      <allow_active>")
           + active + QStringLiteral("</allow_active>\n    </defaults>\n"
                                     "    <annotate key=\"org.freedesktop.policykit.exec.path\">")
           + path + QStringLiteral("</annotate>\n  </action>\n");
}

// Reading the status is allowed to the user at the computer (an active local
// session) without a password, so that the background refresh never prompts;
// disconnecting a client still needs an administrator.
QString Policy()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE policyconfig PUBLIC \"-//freedesktop//DTD PolicyKit Policy Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/PolicyKit/1/policyconfig.dtd\">\n"
               "<policyconfig>\n")
           + Action(QStringLiteral("org.corvalis.corvix.watcher"),
                    QStringLiteral("Watch and disconnect the clients of the Samba server"),
                    QStringLiteral("Authentication is required to disconnect a client of the shared folders"),
                    QStringLiteral("auth_admin_keep"), HelperPath)
           + Action(QStringLiteral("org.corvalis.corvix.watcher.status"),
                    QStringLiteral("See the clients of the Samba server"),
                    QStringLiteral("Authentication is required to watch the shared folders"), QStringLiteral("yes"),
                    StatusHelperPath)
           + QStringLiteral("</policyconfig>\n");
}

bool InstallCopy(const QString& source, const QString& target, bool owned, QTextStream& err)
{
    QFile::remove(target);
    if (!QFile::copy(source, target)
        || !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)) {
        err << "Corvix: cannot install " << target << "\n";
        return false;
    }
    if (owned && ::chown(QFile::encodeName(target).constData(), 0, 0) != 0) {
        err << "Corvix: cannot make root the owner of " << target << "\n";
        return false;
    }
    return true;
}

} // namespace

int InstallWatcherHelper(const QString& programFolder, QTextStream& out, QTextStream& err)
{
    const QString destDir = qEnvironmentVariable("DESTDIR");
    if (destDir.isEmpty() && geteuid() != 0) {
        err << "Corvix: installing the watcher helper needs root (sudo Corvix /install-watcher-helper)\n";
        return 1;
    }
    const QString source = QDir(programFolder).filePath(QStringLiteral("CorvixWatcherHelper"));
    if (!QFileInfo(source).isExecutable()) {
        err << "Corvix: " << source << " is missing\n";
        return 1;
    }
    const QString helper = destDir + HelperPath;
    const QString statusHelper = destDir + StatusHelperPath;
    const QString policy = destDir + PolicyPath;
    QDir().mkpath(QFileInfo(helper).path());
    QDir().mkpath(QFileInfo(policy).path());
    if (!InstallCopy(source, helper, destDir.isEmpty(), err) || !InstallCopy(source, statusHelper, destDir.isEmpty(), err))
        return 1;
    QFile file(policy);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Policy().toUtf8()) < 0) {
        err << "Corvix: cannot write " << policy << "\n";
        return 1;
    }
    file.close();
    out << "Installed " << helper << ", " << statusHelper << " and " << policy << "\n";
    return 0;
}

} // namespace corvix
