#include "shell/setupkit.h"

#include "core/checkpoint.h"
#include "core/filemessages.h"
#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <limits>

#include <sys/stat.h>

namespace corvix {
namespace {

constexpr qint64 MaxKitFileBytes = std::numeric_limits<qint32>::max();

const QString InstallerName = QStringLiteral("Uninstal");

// The required program files, in kit order.
const QStringList& ProgramFiles()
{
    static const QStringList names{QStringLiteral("Corvix"), QStringLiteral("History.txt")};
    return names;
}

// A file the kit takes from the program folder, else from beside the
// running executable (the program folder may be a user's own folder).
QString ProgramFilePath(const QString& name)
{
    const QString inFolder = ProgramFolder() + name;
    if (QFileInfo::exists(inFolder) || QCoreApplication::applicationDirPath().isEmpty())
        return inFolder;
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + name;
    return QFileInfo::exists(beside) ? beside : inFolder;
}

bool ReadWhole(const QString& path, const QString& shownName, QByteArray& bytes, QString& error)
{
    QString reason;
    if (ReadRegularFile(path, MaxKitFileBytes, bytes, reason))
        return true;
    error = UnableToReadText(shownName, reason);
    return false;
}

void AppendNumber(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The files below `folder` in name order: the folder's own files, then each
// sub-folder in turn.  Hidden files and folders are left out; links to
// folders are not followed (a link may point back up).
void WalkFolder(const QString& folder, const QString& relative, QStringList& out)
{
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo& file : files)
        out << relative + file.fileName();
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& sub : folders)
        if (!sub.isSymLink())
            WalkFolder(sub.filePath(), relative + sub.fileName() + u'\\', out);
}

} // namespace

std::uint32_t KitChecksum(const QByteArray& bytes)
{
    std::uint32_t sum = KitChecksumStart;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        sum ^= std::uint32_t(std::uint8_t(bytes[i])) << (8 * (i % 4));
    return sum;
}

QString CommandLineKitName()
{
    QString name = QStringLiteral("Corvix_") + QStringLiteral(CORVIX_VERSION).replace(u'.', u'_')
        + QStringLiteral(".run");
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return name;
}

QByteArray CleanSettingsText(const QByteArray& text)
{
    // Line by line, so that everything else stays exactly as it was.
    QList<QByteArray> lines = text.split('\n');
    QByteArray section;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[') && trimmed.contains(']'))
            section = trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed().toLower();
        const qsizetype equals = trimmed.indexOf('=');
        const QByteArray key = equals > 0 ? trimmed.left(equals).trimmed().toLower() : QByteArray();
        if (section == "email" && key == "password")
            continue; // the mail server's password stays with its owner
        out += StripFtpPasswords(QString::fromUtf8(line)).toUtf8();
        if (i + 1 < lines.size())
            out += '\n';
    }
    return out;
}

bool CollectKitFiles(const TKitChoices& choices, QByteArray& installer, std::vector<TKitFile>& files, QString& error)
{
    Checkpoint("CSC.CKFCollectKitFiles");
    files.clear();
    if (!ReadWhole(ProgramFilePath(InstallerName), InstallerName, installer, error))
        return false;
    for (const QString& name : ProgramFiles()) {
        TKitFile file{name, {}};
        if (!ReadWhole(ProgramFilePath(name), name, file.Contents, error))
            return false;
        files.push_back(std::move(file));
    }
    const std::pair<bool, const char*> settings[] = {
        {choices.GeneralPreferences, "Corvix.ini"},        {choices.ToolBarPreferences, "ToolBar.ini"},
        {choices.SentrelPreferences, "Sentrel.ini"},       {choices.NotificationPreferences, "Notification.ini"},
        {choices.ScanPreferences, "PortScan.ini"},
    };
    for (const auto& [chosen, fileName] : settings) {
        const QString name = QString::fromLatin1(fileName);
        const QString path = ProgramFolder() + name;
        if (!chosen || !QFileInfo::exists(path))
            continue; // a chosen file that does not exist is skipped
        TKitFile file{name, {}};
        if (!ReadWhole(path, name, file.Contents, error))
            return false;
        file.Contents = CleanSettingsText(file.Contents);
        files.push_back(std::move(file));
    }
    // The whole walk first: nothing is written when a file cannot be read.
    QStringList below;
    const QDir root(ProgramFolder());
    const QFileInfoList folders = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& sub : folders)
        if (!sub.isSymLink())
            WalkFolder(sub.filePath(), sub.fileName() + u'\\', below);
    for (const QString& name : below) {
        TKitFile file{name, {}};
        if (!ReadWhole(AbsoluteFileName(name), name, file.Contents, error))
            return false;
        files.push_back(std::move(file));
    }
    return true;
}

QByteArray EncodeKit(const QByteArray& installer, const std::vector<TKitFile>& files)
{
    QByteArray kit = installer;
    kit += KitSignature;
    kit += char(3);
    kit += char(5);
    kit += CORVIX_VERSION;
    kit += '0';
    for (const TKitFile& file : files) {
        const QByteArray name = file.Name.toUtf8();
        AppendNumber(kit, qint32(name.size()));
        AppendNumber(kit, qint32(file.Contents.size()));
        kit += name;
        kit += file.Contents;
    }
    AppendNumber(kit, qint32(KitChecksum(kit)));
    return kit;
}

bool BuildKit(const QString& kitFile, const TKitChoices& choices, QString& error)
{
    Checkpoint("CSC.BKBuildKit");
    QByteArray installer;
    std::vector<TKitFile> files;
    if (!CollectKitFiles(choices, installer, files, error))
        return false;
    const QByteArray kit = EncodeKit(installer, files);
    files.clear();

    // The kit may carry settings: its owner's alone, from the first byte.
    QSaveFile out(kitFile);
    if (!out.open(QIODevice::WriteOnly) || ::fchmod(out.handle(), 0600) != 0 || out.write(kit) != kit.size()
        || !out.commit()) {
        error = UnableToWriteText(kitFile, out.errorString());
        return false;
    }
    return true;
}

} // namespace corvix
