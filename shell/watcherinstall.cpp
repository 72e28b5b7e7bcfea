#include "shell/watcherinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <unistd.h>

namespace corvix {

namespace {

const QString HelperPath = QStringLiteral("/usr/local/libexec/corvix-watcher-helper");
const QString PolicyPath = QStringLiteral("/usr/share/polkit-1/actions/org.corvalis.corvix.watcher.policy");

QString Policy()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE policyconfig PUBLIC \"-//freedesktop//DTD PolicyKit Policy Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/PolicyKit/1/policyconfig.dtd\">\n"
               "<policyconfig>\n"
               "  <action id=\"org.corvalis.corvix.watcher\">\n"
               "    <description>Watch and disconnect the clients of the Samba server</description>\n"
               "    <message>Authentication is required to watch the shared folders</message>\n"
               "    <defaults>\n"
               "      <allow_any>no</allow_any>\n"
               "      <allow_inactive>no</allow_inactive>\n"
               "      <allow_active>auth_admin_keep</allow_active>\n"
               "    </defaults>\n"
               "    <annotate key=\"org.freedesktop.policykit.exec.path\">")
           + HelperPath + QStringLiteral("</annotate>\n  </action>\n</policyconfig>\n");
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
    const QString policy = destDir + PolicyPath;
    QDir().mkpath(QFileInfo(helper).path());
    QDir().mkpath(QFileInfo(policy).path());
    QFile::remove(helper);
    if (!QFile::copy(source, helper)
        || !QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)) {
        err << "Corvix: cannot install " << helper << "\n";
        return 1;
    }
    if (destDir.isEmpty() && ::chown(QFile::encodeName(helper).constData(), 0, 0) != 0) {
        err << "Corvix: cannot make root the owner of " << helper << "\n";
        return 1;
    }
    QFile file(policy);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Policy().toUtf8()) < 0) {
        err << "Corvix: cannot write " << policy << "\n";
        return 1;
    }
    file.close();
    out << "Installed " << helper << " and " << policy << "\n";
    return 0;
}

} // namespace corvix
