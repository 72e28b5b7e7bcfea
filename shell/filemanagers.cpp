#include "shell/filemanagers.h"

#include "core/checkpoint.h"
#include "notify/programstart.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStandardPaths>

namespace corvix {
namespace {

const QString TwoPanelProgram = QStringLiteral("doublecmd");
const QString ConsoleProgram = QStringLiteral("mc");
const QString TerminalProgram = QStringLiteral("x-terminal-emulator");

bool OnPath(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

QString ShareHost(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty() || text.size() > 253)
        return {};
    const QString bare = text.startsWith(u'[') && text.endsWith(u']') ? text.mid(1, text.size() - 2) : text;
    QHostAddress ip;
    if (bare.contains(u':') && ip.setAddress(bare) && ip.protocol() == QAbstractSocket::IPv6Protocol
        && ip.scopeId().isEmpty())
        return u'[' + ip.toString() + u']';
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return name.match(text).hasMatch() ? text : QString();
}

bool FileManagerExists(TFileManager manager)
{
    return manager == TFileManager::TwoPanel ? OnPath(TwoPanelProgram) : OnPath(ConsoleProgram) && OnPath(TerminalProgram);
}

std::optional<TProgramCommand> FileManagerCommand(TFileManager manager, const QString& address)
{
    const QString host = ShareHost(address);
    if (host.isEmpty() || !FileManagerExists(manager))
        return std::nullopt;
    const QString shares = QStringLiteral("smb://") + host + u'/';
    if (manager == TFileManager::TwoPanel) // a running instance opens a new tab
        return TProgramCommand{TwoPanelProgram, {QStringLiteral("--client"), QStringLiteral("-T"), shares}};
    // The terminal takes the program and its arguments after -e, one each.
    return TProgramCommand{TerminalProgram, {QStringLiteral("-e"), ConsoleProgram, shares}};
}

void OpenInFileManager(TFileManager manager, const QString& address)
{
    Checkpoint(manager == TFileManager::TwoPanel ? "TCU.OITCOpenInTotalCmd" : "FARU.OIFAROpenInFAR");
    if (const auto command = FileManagerCommand(manager, address))
        ExecuteProgram(*command);
}

} // namespace corvix
