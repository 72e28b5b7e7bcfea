#pragma once

#include "core/colors.h"
#include "map/devicetypes.h"

#include <QString>

namespace corvix {

// A connection medium (cable, fibre, wireless...).
class TLineType : public TCfgObject {
public:
    TLineType(); // Name = translated "NewLineType"
    QString Name;
    int Id = -1;
    QString GetComment() const override { return Name; }
};

// The line types in the user's order; identifiers from one counter that
// stays above every identifier read.
class TLineTypes : public TObjectList<TLineType> {
public:
    TLineType* FindByID(int id) const;
    int NewId() { return nextId_++; }
    void NoteId(int id);
    void Clear()
    {
        TObjectList<TLineType>::Clear();
        nextId_ = 1;
    }
    // One "LineType" + n section: "Name", "ID".
    void SaveType(TMyIniFile& ini, const TLineType& type) const;
    TLineType* LoadType(const TMyIniFile& ini); // appends

private:
    int nextId_ = 1;
};

// The program-wide line types.
TLineTypes& LineTypes();
// The seven standard media with their translated names.
void CreateStdLineTypes(TLineTypes& types);

// What a new line starts with: the values of the last line the user
// confirmed (settings LineColor, LineStyle, LineThickness, LineTypeID).
struct TNewLineDefaults {
    TColor LineColor = clLime;
    int LineStyle = 0;
    int LineThickness = 1;
    int LineTypeID = 0;
};
TNewLineDefaults& NewLineDefaults();

} // namespace corvix
