#include "platform/texteditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <optional>

namespace corvix {

namespace {

const QString TextMimeType = QStringLiteral("text/plain");

QString EnvironmentFolder(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() || !QDir::isAbsolutePath(value) ? fallback : value;
}

QStringList EnvironmentFolders(const char* name, const QString& fallback)
{
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable(name, fallback).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    return folders;
}

// The folders holding "applications/...": the user's first.
QStringList DataFolders()
{
    return QStringList{EnvironmentFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))}
         + EnvironmentFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
}

// The value of key in group of an INI-like desktop file ("Key=Value"
// lines under "[Group]"); nothing when absent.
std::optional<QString> ReadValue(const QString& fileName, const QString& group, const QString& key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == u'[' + group + u']';
            continue;
        }
        if (!inGroup || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

// The application ids listed for a MIME type in the lists, in order.
QStringList Candidates(const QString& mimeType)
{
    const QString configHome = EnvironmentFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    QStringList lists{configHome + QStringLiteral("/mimeapps.list")};
    for (const QString& folder : EnvironmentFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        lists << folder + QStringLiteral("/mimeapps.list");
    for (const QString& folder : DataFolders())
        lists << folder + QStringLiteral("/applications/mimeapps.list");

    QStringList ids;
    const auto add = [&](const std::optional<QString>& value) {
        if (value)
            for (const QString& id : value->split(u';', Qt::SkipEmptyParts))
                if (!ids.contains(id.trimmed()))
                    ids << id.trimmed();
    };
    for (const QString& list : lists)
        add(ReadValue(list, QStringLiteral("Default Applications"), mimeType));
    for (const QString& list : lists)
        add(ReadValue(list, QStringLiteral("Added Associations"), mimeType));
    for (const QString& folder : DataFolders())
        add(ReadValue(folder + QStringLiteral("/applications/mimeinfo.cache"), QStringLiteral("MIME Cache"),
                      mimeType));
    return ids;
}

// The Exec value of an application id that can edit a file without a
// terminal; empty when it cannot.
QString ExecOf(const QString& id)
{
    if (!id.endsWith(QStringLiteral(".desktop")) || id.contains(u'/'))
        return {};
    const QString group = QStringLiteral("Desktop Entry");
    for (const QString& folder : DataFolders()) {
        const QString entry = folder + QStringLiteral("/applications/") + id;
        if (!QFileInfo::exists(entry))
            continue;
        const auto flag = [&](const char* key) {
            return ReadValue(entry, group, QString::fromLatin1(key)).value_or(QString()) == u"true";
        };
        if (flag("Hidden") || flag("Terminal"))
            return {};
        return ReadValue(entry, group, QStringLiteral("Exec")).value_or(QString());
    }
    return {};
}

} // namespace

QStringList ExpandExecLine(const QString& exec, const QString& fileName)
{
    // Words separated by blanks; a word may be quoted with double quotes,
    // inside which a backslash takes the next character literally.
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < exec.size())
                word += exec.at(++i);
            else
                word += c;
        } else if (c == u'"') {
            quoted = inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return {};
    if (inWord)
        words << word;

    // Field codes: the file for %f %F %u %U, "%" for "%%", the others dropped.
    QStringList command;
    bool placed = false;
    for (const QString& w : std::as_const(words)) {
        if (w == u"%f" || w == u"%F" || w == u"%u" || w == u"%U") {
            if (!placed)
                command << fileName;
            placed = true;
            continue;
        }
        QString out;
        bool dropped = false;
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w.at(i) != u'%' || i + 1 >= w.size()) {
                out += w.at(i);
            } else if (w.at(++i) == u'%') {
                out += u'%';
            } else {
                dropped = true;
            }
        }
        if (out.isEmpty() && dropped)
            continue; // a word that was only a field code (%i, %c, %k ...)
        command << out;
    }
    if (command.isEmpty() || command.first().isEmpty())
        return {};
    if (!placed)
        command << fileName;
    return command;
}

QStringList TextEditorCommand(const QString& fileName)
{
    return DefaultApplicationCommand(TextMimeType, fileName);
}

QStringList DefaultApplicationCommand(const QString& mimeType, const QString& fileName)
{
    for (const QString& id : Candidates(mimeType))
        if (const QString exec = ExecOf(id); !exec.isEmpty())
            if (QStringList command = ExpandExecLine(exec, fileName); !command.isEmpty())
                return command;
    return {};
}

bool OpenInTextEditor(const QString& fileName)
{
    const QStringList command = TextEditorCommand(fileName);
    return !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
}

} // namespace corvix
