#pragma once

#include <QString>
#include <QStringList>

namespace corvix {

// What the program was started for, read from its arguments (without the
// program name).  Switch rules:
//  - "install", "install-desktop", "uninstall", "asservice", "silent": "/"
//    or "-" before the
//    name, any letter case, anywhere on the line;
//  - "-show": any letter case, as a whole argument;
//  - "/createsetup", "/updatelng": any letter case, only as the single argument;
//  - "--help" (or "-h"), and "--send <message> [text]" with an optional
//    "--param <number>" before the message: the script client;
//    "--send api <command> [text]" is message 1025 with the command as its
//    parameter, "--send address <address>" message 1911; "--json" prints
//    the answer as one JSON object.
// An argument beginning with "/" that is not one of the switch names is an
// absolute path, never a switch.
struct TCommandLine {
    QStringList Arguments;
    bool Help = false;
    bool Show = false;
    bool Install = false;
    bool InstallDesktop = false; // the desktop entry and the map file type
    bool Uninstall = false;
    bool AsService = false;
    bool Silent = false;
    bool CreateSetup = false;
    bool UpdateLng = false;

    bool Send = false;
    int SendMessage = 0;
    int SendParam = 0;
    QString SendText;
    bool SendJson = false;

    QString Error; // a malformed line: what is wrong
};

TCommandLine ParseCommandLine(const QStringList& arguments);

// True for an argument that is one of the program's switches (so not a file name).
bool IsSwitchArgument(const QString& argument);

// The map file named on the command line: the first argument that is not
// empty and not a switch, with ".map" added when it has no extension and no
// file of exactly that name exists.  A relative name is taken against the
// current folder, where the user typed it.  When that file exists, `mapFile`
// becomes its absolute path and the answer is true.
bool CheckFileName(const QStringList& arguments, QString& mapFile);

// The text "--help" prints.
QString UsageText();

} // namespace corvix
