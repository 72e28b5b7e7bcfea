#pragma once

#include <QString>
#include <QStringList>

namespace corvix {

// The language of the running program and its language files
// ("Languages/<name>.lng" in the program folder).

// The complete language file of the running program: the messages, then
// every registered window (an existing one as it is, a missing one created
// for the purpose and freed again).
QStringList GetCurrentLngList();

// Switches the program to a language: "" keeps the built-in English (true).
// Otherwise the file is read; only when it exists are all existing windows
// translated and the "Language" setting changed.  Returns whether it was read.
bool SetLanguage(const QString& name);

// The help file for a language: "Languages\<name>.chm" when that file
// exists, else "Corvix.chm" (stored form, relative to the program folder).
QString HelpFileForLanguage(const QString& name);

// Writes a language file as lines ending in "\r\n", replacing the old one
// only once the new one is complete.  False with error set on failure.
bool WriteLanguageFile(const QString& fileName, const QStringList& lines, QString& error);

struct TLngUpdateResult {
    bool Ok = false;
    QString Error; // for the user when not Ok
    int Removed = 0;
    int Added = 0;
    // The translated "UpdateComplete" text with the two numbers.
    QString CompleteMessage() const;
};

// Brings one language file up to date with the running program (keys that
// are gone removed, new keys appended).  renameProduct also replaces the
// product names of the program's earlier versions in every entry value.
TLngUpdateResult UpdateLanguageFile(const QString& fileName, const QStringList& currentLines,
                                    bool renameProduct = false);

// "/updatelng": updates every "*.lng" of the Languages folder, renaming the
// earlier product names, and shows the outcome of each (ShowMessage).
// Returns false when any file failed.
bool UpdateLanguageFiles();

// Earlier product names in an entry line's value: "Tamrix" -> "Corvix",
// "Tamrel" -> "Corvalis".  Other lines stay as they are.
QString RenameProductInEntry(const QString& line);

} // namespace corvix
