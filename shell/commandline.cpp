#include "shell/commandline.h"

#include "platform/channelframe.h"

#include <QDir>
#include <QFileInfo>

namespace corvix {
namespace {

// The switch names that may follow "/" or "-".
const QStringList& SlashSwitchNames()
{
    static const QStringList names{
        QStringLiteral("install"),     QStringLiteral("uninstall"), QStringLiteral("asservice"),
        QStringLiteral("silent"),      QStringLiteral("createsetup"), QStringLiteral("updatelng"),
        QStringLiteral("install-desktop"),
    };
    return names;
}

// "/name" or "-name" in any letter case.
bool IsSwitch(const QString& argument, QLatin1StringView name)
{
    return argument.size() == name.size() + 1 && (argument[0] == u'/' || argument[0] == u'-')
        && QStringView(argument).mid(1).compare(name, Qt::CaseInsensitive) == 0;
}

bool ParseMessage(const QString& text, int& message)
{
    static const struct {
        QLatin1StringView name;
        int message;
    } names[] = {
        {QLatin1StringView("close"), CloseRequestMessage},
        {QLatin1StringView("restore"), RestoreMessage},
        {QLatin1StringView("open"), OpenFileMessage},
        {QLatin1StringView("api"), ApiRequestMessage},
        {QLatin1StringView("address"), AddressQueryMessage},
    };
    for (const auto& n : names) {
        if (text.compare(n.name, Qt::CaseInsensitive) == 0) {
            message = n.message;
            return true;
        }
    }
    bool ok = false;
    message = text.toInt(&ok);
    return ok && message > 0;
}

} // namespace

bool IsSwitchArgument(const QString& argument)
{
    if (argument.startsWith(u'-'))
        return true;
    if (!argument.startsWith(u'/'))
        return false;
    const QStringView name = QStringView(argument).mid(1);
    for (const QString& known : SlashSwitchNames()) {
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    TCommandLine line;
    line.Arguments = arguments;
    if (arguments.size() == 1) {
        line.CreateSetup = arguments[0].compare(QLatin1StringView("/createsetup"), Qt::CaseInsensitive) == 0;
        line.UpdateLng = arguments[0].compare(QLatin1StringView("/updatelng"), Qt::CaseInsensitive) == 0;
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1StringView("--help") || a == QLatin1StringView("-h")) {
            line.Help = true;
        } else if (a == QLatin1StringView("--param")) {
            bool ok = false;
            line.SendParam = i + 1 < arguments.size() ? arguments[++i].toInt(&ok) : 0;
            if (!ok)
                line.Error = QStringLiteral("--param needs a number.");
        } else if (a == QLatin1StringView("--send")) {
            line.Send = true;
            if (i + 1 >= arguments.size() || !ParseMessage(arguments[i + 1], line.SendMessage)) {
                line.Error = QStringLiteral("--send needs a message: a number or close, restore, open, api, address.");
                return line;
            }
            i += 1;
            if (arguments[i].compare(QLatin1StringView("api"), Qt::CaseInsensitive) == 0) {
                bool ok = false;
                line.SendParam = i + 1 < arguments.size() ? arguments[++i].toInt(&ok) : 0;
                if (!ok) {
                    line.Error = QStringLiteral("--send api needs a command number.");
                    return line;
                }
            }
            if (i + 1 < arguments.size())
                line.SendText = arguments[++i];
            if (i + 1 < arguments.size()) {
                line.Error = QStringLiteral("--send takes one text; quote a text with spaces.");
                return line;
            }
        } else if (a == QLatin1StringView("--json")) {
            line.SendJson = true;
        } else if (a.startsWith(QLatin1StringView("--"))) {
            line.Error = QStringLiteral("Unknown option: %1").arg(a);
        } else if (a.compare(QLatin1StringView("-show"), Qt::CaseInsensitive) == 0) {
            line.Show = true;
        } else if (IsSwitch(a, QLatin1StringView("install"))) {
            line.Install = true;
        } else if (IsSwitch(a, QLatin1StringView("install-desktop"))) {
            line.InstallDesktop = true;
        } else if (IsSwitch(a, QLatin1StringView("uninstall"))) {
            line.Uninstall = true;
        } else if (IsSwitch(a, QLatin1StringView("asservice"))) {
            line.AsService = true;
        } else if (IsSwitch(a, QLatin1StringView("silent"))) {
            line.Silent = true;
        }
    }
    if ((line.Install || line.InstallDesktop) && line.Uninstall)
        line.Error = QStringLiteral("Give either /install or /uninstall, not both.");
    return line;
}

bool CheckFileName(const QStringList& arguments, QString& mapFile)
{
    QString name;
    for (const QString& a : arguments) {
        if (!a.isEmpty() && !IsSwitchArgument(a)) {
            name = a;
            break;
        }
    }
    if (name.isEmpty())
        return false;
    if (QFileInfo(name).suffix().isEmpty() && !QFileInfo(name).isFile())
        name += QStringLiteral(".map");
    const QFileInfo file(name);
    if (!file.isFile())
        return false;
    mapFile = QDir::cleanPath(file.absoluteFilePath());
    return true;
}

QString UsageText()
{
    return QStringLiteral(
        "Usage: Corvix [map file] [-show]\n"
        "       Corvix /install [/silent] | /uninstall [/silent]\n"
        "       Corvix /install-desktop [/silent]\n"
        "       Corvix /asservice\n"
        "       Corvix /createsetup\n"
        "       Corvix /updatelng\n"
        "       Corvix [--json] [--param <number>] --send <message> [text]\n"
        "       Corvix [--json] --send api <command> [arguments]\n"
        "       Corvix [--json] --send address <address>\n"
        "       Corvix --help | -h\n"
        "\n"
        "  map file      the map to open (\".map\" is added when the name has no extension);\n"
        "                with single instance on, a running Corvix opens it instead\n"
        "  -show         show the window at start even when set to start minimized\n"
        "  /install      install and enable Corvix as a systemd service (a user service,\n"
        "                or a system service when run as root)\n"
        "  /install-desktop\n"
        "                add Corvix to the desktop's applications for this user and make\n"
        "                it the program that opens maps (*.map) from the file manager\n"
        "  /uninstall    stop, disable and remove that service, and remove what\n"
        "                /install-desktop added\n"
        "  /silent       with /install, /install-desktop or /uninstall: no confirmation\n"
        "                message\n"
        "  /asservice    run as the service (systemd starts it so)\n"
        "  /createsetup  build a setup kit in the program folder and end\n"
        "  /updatelng    update the language files to this version and end\n"
        "  --send        send a message to the running Corvix and print its answer:\n"
        "                close (1873), restore (1888), open <map file> (1890), or a number;\n"
        "                api <command> <arguments> (1025), address <address> (1911);\n"
        "                the answer text goes to standard output, a refusal's reason to\n"
        "                standard error; exit status 0 when the answer is non-zero, 1 when\n"
        "                it is 0, 2 when no answer came\n"
        "  --json        with --send: print {\"result\": n, \"text\": \"...\"} (or\n"
        "                {\"result\": null, \"error\": \"...\"}) on one line\n"
        "  --param       the number sent with the --send message (0 when not given)\n"
        "  --help, -h    print this text and end\n");
}

} // namespace corvix
