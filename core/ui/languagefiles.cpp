#include "core/ui/languagefiles.h"

#include "core/atomicsave.h"
#include "core/checkpoint.h"
#include "core/config.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "core/userinterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>

namespace corvix {

QStringList GetCurrentLngList()
{
    Checkpoint("LU.TSH.GetCurrentLngList");
    QStringList list;
    Strings().Fill(list);
    for (const TLngWindow& entry : LngWindows()) {
        if (QWidget* existing = FindWindow(entry.Name)) {
            FillFromForm(list, existing, entry.SkipCaption);
            continue;
        }
        if (!entry.Create)
            continue;
        const std::unique_ptr<QWidget> window = entry.Create();
        if (window)
            FillFromForm(list, window.get(), entry.SkipCaption);
    }
    return list;
}

bool SetLanguage(const QString& name)
{
    Checkpoint("LU.SLSetLanguage");
    if (name.isEmpty())
        return true; // the built-in English stays
    if (!Strings().Load(name))
        return false;
    for (QWidget* window : ExistingWindows()) {
        Process(window);
        // Windows that compose texts from messages refresh them on this event.
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &changed);
    }
    Strings().SetLanguageName(name);
    Config().Language = name;
    return true;
}

QString HelpFileForLanguage(const QString& name)
{
    if (lng::IsValidLanguageName(name)) {
        const QString stored = QStringLiteral("Languages\\") + name + QStringLiteral(".chm");
        if (QFileInfo::exists(AbsoluteFileName(stored)))
            return stored;
    }
    return QStringLiteral("Corvix.chm");
}

bool WriteLanguageFile(const QString& fileName, const QStringList& lines, QString& error)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !CommitAtomically(file)) {
        error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}

QString TLngUpdateResult::CompleteMessage() const
{
    return FormatMessage(GetItem(QStringLiteral("UpdateComplete")),
                         {QString::number(Removed), QString::number(Added)});
}

QString RenameProductInEntry(const QString& line)
{
    if (lng::EntryKey(line).isEmpty())
        return line;
    const qsizetype eq = line.indexOf(u'=');
    QString value = line.mid(eq);
    value.replace(QStringLiteral("Tamrix"), QStringLiteral("Corvix"));
    value.replace(QStringLiteral("Tamrel"), QStringLiteral("Corvalis"));
    return line.left(eq) + value;
}

TLngUpdateResult UpdateLanguageFile(const QString& fileName, const QStringList& currentLines, bool renameProduct)
{
    Checkpoint("LU.ULFUpdateLanguageFile");
    TLngUpdateResult result;
    QStringList lines;
    if (!lng::ReadLines(fileName, lines)) {
        result.Error = QStringLiteral("Cannot read %1.").arg(QDir::toNativeSeparators(fileName));
        return result;
    }
    std::tie(result.Removed, result.Added) = lng::Upgrade(lines, currentLines);
    if (renameProduct)
        for (QString& line : lines)
            line = RenameProductInEntry(line);
    result.Ok = WriteLanguageFile(fileName, lines, result.Error);
    return result;
}

bool UpdateLanguageFiles()
{
    Checkpoint("LU.ULFUpdateLanguageFiles");
    const QDir folder(AbsoluteFolder(QStringLiteral("Languages")));
    const QStringList files = folder.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return true;
    const QStringList current = GetCurrentLngList();
    bool allOk = true;
    for (const QString& file : files) {
        const TLngUpdateResult result = UpdateLanguageFile(folder.filePath(file), current, true);
        allOk = allOk && result.Ok;
        if (result.Ok)
            ShowMessage(MessageKind::Information, result.CompleteMessage());
        else
            ShowMessage(MessageKind::Error, result.Error);
    }
    return allOk;
}

} // namespace corvix
