#include "shell/serviceunit.h"

#include <QDir>

namespace corvix {

QString SystemdQuote(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {};
        if (c == u'\\' || c == u'"')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

QString ServiceUnitText(const TServiceUnitOptions& options)
{
    // systemd refuses an executable whose name holds quotes or backslashes.
    for (const QChar c : {u'"', u'\'', u'\\'}) {
        if (options.ProgramPath.contains(c))
            return {};
    }
    const QString program = SystemdQuote(options.ProgramPath);
    const QString home = SystemdQuote(QStringLiteral("CORVIX_HOME=") + options.ProgramFolder);
    const QString writable = SystemdQuote(u'-' + options.ProgramFolder);
    if (program.isEmpty() || home.isEmpty() || writable.isEmpty())
        return {};

    QString unit = QStringLiteral("# Written by Corvix /install; removed by Corvix /uninstall.\n"
                                  "[Unit]\n"
                                  "Description=Corvalis\n");
    if (options.SystemUnit)
        unit += QStringLiteral("Wants=network-online.target\n"
                               "After=network-online.target\n");
    unit += QStringLiteral("\n[Service]\n"
                           "Type=notify\n"
                           "ExecStart=") + program + QStringLiteral(" /asservice\n"
                           "Restart=on-failure\n"
                           "RestartSec=5\n"
                           "Environment=QT_QPA_PLATFORM=offscreen\n"
                           "Environment=") + home + u'\n';
    if (options.SystemUnit) {
        // Confinement that leaves what the monitor needs: raw ICMP sockets,
        // the network, its program folder, starting notification programs.
        // The instance channel lives in a folder systemd creates for root
        // alone, never in /tmp where another user could take its name first.
        unit += QStringLiteral("RuntimeDirectory=corvix\n"
                               "RuntimeDirectoryMode=0700\n"
                               "Environment=XDG_RUNTIME_DIR=%t/corvix\n");
        unit += QStringLiteral("AmbientCapabilities=CAP_NET_RAW\n"
                               "NoNewPrivileges=yes\n"
                               "ProtectSystem=full\n"
                               "ReadWritePaths=") + writable + QStringLiteral("\n"
                               "ProtectKernelTunables=yes\n"
                               "ProtectKernelModules=yes\n"
                               "ProtectKernelLogs=yes\n"
                               "ProtectControlGroups=yes\n"
                               "ProtectClock=yes\n"
                               "ProtectHostname=yes\n"
                               "RestrictRealtime=yes\n"
                               "RestrictSUIDSGID=yes\n"
                               "LockPersonality=yes\n"
                               "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6 AF_NETLINK\n");
    }
    unit += QStringLiteral("\n[Install]\nWantedBy=")
        + (options.SystemUnit ? QStringLiteral("multi-user.target") : QStringLiteral("default.target")) + u'\n';
    return unit;
}

QString UserUnitFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/systemd/user/");
}

QString SystemUnitFolder() { return QStringLiteral("/etc/systemd/system/"); }

} // namespace corvix
