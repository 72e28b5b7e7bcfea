#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <shared_mutex>
#include <utility>
#include <vector>

namespace corvix {

// The translation store: every user-visible text by key.  Messages are
// looked up by a key ("SaveChanges"); window texts by window, component and
// property ("CfgForm.btAdd.Caption").  The English messages are registered at
// start; a language file ("Languages/<name>.lng") overrides them.  Keys match
// in any letter case.  GetItem and Contains may be called from any thread,
// also while the main thread loads a language; everything else is for the
// main thread.
class TStrHolder {
public:
    TStrHolder() = default;
    // Copies the texts (a language file is built from a copy).
    TStrHolder(const TStrHolder& other);
    TStrHolder& operator=(const TStrHolder& other);

    // Registers the English messages in their order.
    void Init();

    QString GetItem(const QString& key) const;
    bool Contains(const QString& key) const;
    void Add(const QString& key, const QString& value);
    void RegisterMessage(const QString& key, const QString& text);
    const QStringList& MessageKeys() const { return messageKeys_; }

    // Reads Languages/<name>.lng from the program folder; false when the
    // name is not a plain file name or the file does not exist.  Keys the
    // file does not mention keep their current values.
    bool Load(const QString& languageName);
    // The entries of a language file's lines.
    void LoadLines(const QStringList& lines);

    // Appends the "Messages" part of a language file.
    void Fill(QStringList& list) const;

    // The program's own language: "" is the built-in English.
    const QString& Language() const { return language_; }
    void SetLanguageName(const QString& name) { language_ = name; }

private:
    // Guards index_, keys_ and values_: writers are the main thread only,
    // readers any thread.
    mutable std::shared_mutex mutex_;
    QHash<QString, qsizetype> index_; // case-folded key -> values_ index
    QStringList keys_;                // as first registered
    QStringList values_;
    QStringList messageKeys_;
    QString language_;
};

// The program-wide store, with the English messages registered on first use.
TStrHolder& Strings();
inline QString GetItem(const QString& key) { return Strings().GetItem(key); }

// Language file lines.
namespace lng {

// The key of an entry line ("key = value" with both sides non-empty), else "".
QString EntryKey(const QString& line);
// "key = value" split; false for a line that is no entry.
bool SplitEntry(const QString& line, QString& key, QString& value);
// One line of a language file: the key padded to width, " = ", the value
// with line breaks as "|".
QString EntryLine(const QString& key, const QString& value, int width);
// "|" in a stored value stands for a line break.
QString DecodeValue(const QString& value);
// The name of a window object up to its first "_", so that several
// instances of a window share their texts.
QString WindowName(const QString& objectName);
// A language name that is a plain file name (no folder parts).
bool IsValidLanguageName(const QString& name);
// The path of a language file in the program folder.
QString LanguageFileName(const QString& name);
// Reads a language file's lines; false when it cannot be read.
bool ReadLines(const QString& fileName, QStringList& lines);

// Brings a language file's lines up to date with the current lines: entries
// whose key is gone are removed, entries that are new are appended under a
// "# 2.2.1" heading.  Returns (removed, added).
std::pair<int, int> Upgrade(QStringList& fileLines, const QStringList& currentLines);

} // namespace lng

// Fills "%s" and "%d" placeholders in order ("%%" is a literal "%").
QString FormatMessage(const QString& text, const QStringList& args);

} // namespace corvix
