#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace corvix {

// A program and its arguments, ready to start without a shell.  (Not
// "TCommandLine": that is the program's own command line in shell/, and two
// classes of one name in one program break each other's inline code.)
struct TProgramCommand {
    QString Program;
    QStringList Arguments;
};

// Every "%NAME%" whose environment variable exists and is not empty becomes
// its value; others stay as written.  Only for templates: values filled in
// later are never expanded.
QString ExpandEnvironment(const QString& text,
                          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The placeholders of a template ("%" followed by letters, digits and "_"),
// each once, in order of appearance.  A "%" that no such character follows is
// plain text ("50%").
QStringList CollectPlaceholders(const QString& text);
// "%Address", "%IP" and "%Name": filled from each device, never asked.
bool IsDevicePlaceholder(const QString& placeholder);

// The template with each placeholder replaced by its value (looked up in any
// letter case; unknown ones become empty), in one pass: a value that itself
// holds "%Name" stays as it is.
QString FillPlaceholders(const QString& text, const QHash<QString, QString>& values);

// The command line of a command: the parameters split into arguments
// (blanks separate, double quotes group, as QProcess::splitCommand), then in
// each argument and in the program the environment expanded and only then the
// placeholders filled.  So a value with blanks, quotes, ";" or
// "$(...)" stays inside the one argument it was written in.
TProgramCommand BuildCommandLine(const QString& application, const QString& parameters,
                              const QHash<QString, QString>& values,
                              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

} // namespace corvix
