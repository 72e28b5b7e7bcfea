#include "platform/shellext.h"

#include "platform/texteditor.h"

#include <QMimeDatabase>

namespace corvix {

namespace {
const QString FilePlaceholder = QStringLiteral("%1");
}

void TShellExt::SetExtension(const QString& extension)
{
    if (extension != extension_)
        extension_ = extension;
}

bool TShellExt::ReadAssociation()
{
    FileType.clear();
    Description.clear();
    Command.clear();
    Parameters.clear();
    if (extension_.size() < 2 || !extension_.startsWith(u'.'))
        return false;
    const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(QStringLiteral("file") + extension_, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return false;
    FileType = type.name();
    Description = type.comment();
    // The placeholder goes through the Exec line like a file name would, so
    // that it lands where the entry puts its file.
    const QStringList command = DefaultApplicationCommand(FileType, FilePlaceholder);
    if (command.isEmpty())
        return false;
    Command = command.first();
    Parameters = command.mid(1);
    return true;
}

QStringList TShellExt::CommandFor(const QString& fileName) const
{
    if (Command.isEmpty())
        return {};
    QStringList command{Command};
    bool placed = false;
    for (const QString& p : Parameters) {
        if (p == FilePlaceholder) {
            command << fileName;
            placed = true;
        } else {
            command << p;
        }
    }
    if (!placed)
        command << fileName;
    return command;
}

} // namespace corvix
