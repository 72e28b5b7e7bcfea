#pragma once

#include "core/colors.h"
#include "core/fontspec.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace corvix {

// Raised by ReadColor for a text that is neither a colour name nor a number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keys of a sub-section: parallel name and value lists in insertion order,
// duplicates allowed; lookups find the first name that matches in any case.
class TSubSection {
public:
    explicit TSubSection(QString name = {}) : Name(std::move(name)) {}
    virtual ~TSubSection() = default;

    QString Name;
    QStringList Names;
    QStringList Values;

    qsizetype IndexOf(const QString& name) const;
    // The value of the first key with this name, else def.
    QString Value(const QString& name, const QString& def = {}) const;
    void Append(const QString& name, const QString& value);
};

class TSection : public TSubSection {
public:
    using TSubSection::TSubSection;

    std::vector<std::unique_ptr<TSubSection>> SubSections; // insertion order

    TSubSection* FindSubSection(const QString& name) const;
    TSubSection* AddSubSection(const QString& name);
};

// The in-memory store of one INI-style text file (settings, maps and the
// rest).  The whole file is parsed into memory, read there, and written back
// in one piece; files are always written by building a new store.
//
//   [Section]
//    Key=Value
//    [SubSection]
//     Key=Value
class TMyIniFile {
public:
    // Resolves the name against the program folder (AbsoluteFileName).
    explicit TMyIniFile(const QString& fileName = {});
    ~TMyIniFile();
    TMyIniFile(const TMyIniFile&) = delete;
    TMyIniFile& operator=(const TMyIniFile&) = delete;
    TMyIniFile(TMyIniFile&&) noexcept = default;
    TMyIniFile& operator=(TMyIniFile&&) noexcept = default;

    const QString& FileName() const { return fileName_; }

    // Whole file, through TMyFile (local disk or FTP).  Load leaves the
    // store empty and returns false when the file cannot be read.  Save
    // replaces the file only once the new text is completely written; on
    // failure it returns false and, when asked, shows "Unable to write file".
    // `ownerOnly` gives a new local file mode 0600 before anything is written.
    bool Load();
    bool Save(bool showErrors = false, bool ownerOnly = false);
    // The error text of the last failed Load or Save (FTP details, password hidden).
    const QString& ErrorText() const { return errorText_; }

    // The text ends at its first NUL character.
    void LoadFromText(QStringView text);
    QString SaveToText() const;
    // The last LoadFromText met a NUL character and ignored what followed.
    bool StoppedAtNul() const { return stoppedAtNul_; }

    // Sections: sorted by name in any letter case, found by bisection.
    TSection* CreateSection(const QString& name);
    bool OpenSection(const QString& name);
    TSection* FindSection(const QString& name) const;
    void EraseSection(const QString& name);
    TSection* CurrentSection() const { return current_; }
    void SetCurrentSection(TSection* section) { current_ = section; }
    const std::vector<std::unique_ptr<TSection>>& Sections() const { return sections_; }
    QStringList SectionNames() const;
    void Clear();

    // Keys of the current section; without one, reads give the default and
    // writes do nothing.
    QString ReadString(const QString& name, const QString& def = {}) const;
    QString ReadStringAt(const QString& name, qsizetype index) const;
    int ReadInteger(const QString& name, int def) const;
    bool ReadBool(const QString& name, bool def) const;
    TColor ReadColor(const QString& name, TColor def) const; // throws EConvertError
    void ReadFont(const QString& name, TFontSpec& font) const;
    QPoint ReadPoint(const QString& name, const QPoint& def) const;
    QString ReadText(const QString& name, const QString& def = {}) const;
    bool ReadStrings(const QString& name, QStringList& list) const;
    bool ValueExists(const QString& name) const;
    void DeleteKey(const QString& name);

    // Writes append; a line break in a name or value is dropped.
    void WriteString(const QString& name, const QString& value);
    void WriteStringDef(const QString& name, const QString& value, const QString& def);
    void WriteInteger(const QString& name, int value);
    void WriteIntegerDef(const QString& name, int value, int def);
    void WriteBool(const QString& name, bool value);
    void WriteBoolDef(const QString& name, bool value, bool def);
    void WriteColor(const QString& name, TColor value);
    void WriteFont(const QString& name, const TFontSpec& font);
    void WritePoint(const QString& name, const QPoint& value);
    void WriteText(const QString& name, const QString& value);
    void WriteStrings(const QString& name, const QStringList& list);

private:
    std::vector<std::unique_ptr<TSection>>::const_iterator LowerBound(const QString& name) const;
    TSection* InsertSorted(std::unique_ptr<TSection> section);

    QString fileName_;
    QString errorText_;
    bool stoppedAtNul_ = false;
    std::vector<std::unique_ptr<TSection>> sections_;
    TSection* current_ = nullptr;
};

// Value decoders shared with readers that hold values outside a store.
int StrToIntDef(QStringView text, int def);
QPoint StrToPoint(QStringView text);
QString PointToStr(const QPoint& point);
// Splits text into lines at CR, LF or CR LF; a trailing break adds no line.
QStringList SplitLines(QStringView text);

} // namespace corvix
