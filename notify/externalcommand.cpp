#include "notify/externalcommand.h"

#include "core/inifile.h"
#include "map/device.h"
#include "map/map.h"
#include "monitor/addresscache.h"
#include "notify/programstart.h"

#include <QRegularExpression>

namespace corvix {

namespace {

QString SectionName(int i)
{
    return QStringLiteral("ExtCmd") + QString::number(i);
}

int TypeIdOf(const TDevice& device)
{
    return device.DeviceType ? device.DeviceType->Id : -1;
}

} // namespace

void TExternalCommand::Assign(const TExternalCommand& source)
{
    Application = source.Application;
    Parameters = source.Parameters;
    Comment = source.Comment;
    Groups = source.Groups;
}

bool TExternalCommand::AppliesTo(int typeId) const
{
    return Groups.isEmpty() || Groups.contains(typeId);
}

QStringList TExternalCommand::UserPlaceholders() const
{
    QStringList all = CollectPlaceholders(ExpandEnvironment(Application));
    for (const QString& p : CollectPlaceholders(ExpandEnvironment(Parameters))) {
        bool known = false;
        for (const QString& a : all)
            known = known || a.compare(p, Qt::CaseInsensitive) == 0;
        if (!known)
            all << p;
    }
    QStringList asked;
    for (const QString& p : all) {
        if (!IsDevicePlaceholder(p))
            asked << p;
    }
    return asked;
}

TProgramCommand TExternalCommand::CommandLineFor(const TDevice& device, const QHash<QString, QString>& userValues) const
{
    QHash<QString, QString> values = userValues;
    values.insert(QStringLiteral("%Address"), device.Address);
    const QString ip = AddressCache().Get(device.Address);
    values.insert(QStringLiteral("%IP"), ip.isEmpty() ? device.Address : ip);
    values.insert(QStringLiteral("%Name"), device.OneLineName());
    return BuildCommandLine(Application, Parameters, values);
}

int TExternalCommand::Execute(const TMap& map, const QHash<QString, QString>& userValues, const Starter& start) const
{
    int started = 0;
    for (int i = 0; i < map.Devices.Count(); ++i) {
        const TDevice& device = *map.Devices[i];
        if (!device.Selected || !AppliesTo(TypeIdOf(device)))
            continue;
        const TProgramCommand line = CommandLineFor(device, userValues);
        if (start)
            start(line);
        else
            ExecuteProgram(line);
        ++started;
    }
    return started;
}

void TExternalCommand::Load(const TMyIniFile& ini)
{
    Comment = ini.ReadString(QStringLiteral("Comment"), Comment);
    Application = ini.ReadString(QStringLiteral("Application"), Application);
    Parameters = ini.ReadString(QStringLiteral("Parameters"), Parameters);
    Groups.clear();
    const QString groups = ini.ReadString(QStringLiteral("Groups"));
    for (const QString& piece : groups.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = piece.trimmed().toInt(&ok);
        Groups << (ok ? id : -1);
    }
}

void TExternalCommand::Save(TMyIniFile& ini) const
{
    ini.WriteString(QStringLiteral("Comment"), Comment);
    ini.WriteString(QStringLiteral("Application"), Application);
    ini.WriteString(QStringLiteral("Parameters"), Parameters);
    QStringList ids;
    for (const int id : Groups)
        ids << QString::number(id);
    ini.WriteString(QStringLiteral("Groups"), ids.join(QLatin1Char(';')));
}

TExternalCommand* TExternalCommands::Add(std::unique_ptr<TExternalCommand> command)
{
    items_.push_back(std::move(command));
    return items_.back().get();
}

void TExternalCommands::Init(TMyIniFile& ini)
{
    Clear();
    for (int i = 0; ini.OpenSection(SectionName(i)); ++i) {
        auto command = std::make_unique<TExternalCommand>();
        command->Load(ini);
        Add(std::move(command));
    }
    if (items_.empty())
        CreateStdExtCmds();
}

void TExternalCommands::SaveConfig(TMyIniFile& ini) const
{
    static const QRegularExpression commandSection(QStringLiteral("^ExtCmd[0-9]+$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : ini.SectionNames()) {
        if (commandSection.match(name).hasMatch())
            ini.EraseSection(name);
    }
    for (int i = 0; i < Count(); ++i) {
        ini.CreateSection(SectionName(i));
        Get(i)->Save(ini);
    }
}

void TExternalCommands::CreateStdExtCmds()
{
    // Console tools run in the desktop's terminal (Debian's
    // x-terminal-emulator passes the words after -e as the program's own
    // arguments, no shell between).  "--" keeps an address that begins with
    // "-" from being taken for an option.
    const struct {
        const char* comment;
        const char* application;
        const char* parameters;
    } standard[] = {
        {"Ping", "x-terminal-emulator", "-e ping -- %Address"},
        {"TraceRoute", "x-terminal-emulator", "-e traceroute %Address"},
        {"Telnet", "x-terminal-emulator", "-e telnet -- %Address"},
        {"SSH", "x-terminal-emulator", "-e ssh -l %User -- %Address"},
        {"Web browser", "xdg-open", "http://%Address/"},
        {"File browser (SFTP)", "xdg-open", "sftp://%Address/"},
        {"Remote desktop", "xfreerdp", "/v:%Address /u:%User"},
    };
    for (const auto& s : standard) {
        auto command = std::make_unique<TExternalCommand>();
        command->Comment = QString::fromLatin1(s.comment);
        command->Application = QString::fromLatin1(s.application);
        command->Parameters = QString::fromLatin1(s.parameters);
        Add(std::move(command));
    }
}

TExternalCommands& ExternalCommands()
{
    static TExternalCommands commands;
    return commands;
}

QString CopyCommandName(const QString& comment)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*) ([0-9]+)$"));
    const QRegularExpressionMatch m = numbered.match(comment);
    if (m.hasMatch()) {
        bool ok = false;
        const qlonglong n = m.captured(2).toLongLong(&ok);
        if (ok && n > 0 && n < 0x7FFFFFFF)
            return m.captured(1) + QLatin1Char(' ') + QString::number(n + 1);
    }
    return comment + QStringLiteral(" 2");
}

} // namespace corvix
