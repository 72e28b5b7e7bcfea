#include "map/linetype.h"

#include "core/checkpoint.h"
#include "core/inifile.h"
#include "core/strholder.h"

#include <limits>

namespace corvix {

TLineType::TLineType() : Name(GetItem(QStringLiteral("NewLineType"))) {}

TLineType* TLineTypes::FindByID(int id) const
{
    for (const auto& t : items_)
        if (t->Id == id)
            return t.get();
    return nullptr;
}

void TLineTypes::NoteId(int id)
{
    if (id >= nextId_ && id < std::numeric_limits<int>::max())
        nextId_ = id + 1;
}

void TLineTypes::SaveType(TMyIniFile& ini, const TLineType& type) const
{
    ini.WriteString(QStringLiteral("Name"), type.Name);
    ini.WriteInteger(QStringLiteral("ID"), type.Id);
}

TLineType* TLineTypes::LoadType(const TMyIniFile& ini)
{
    auto type = std::make_unique<TLineType>();
    type->Name = ini.ReadString(QStringLiteral("Name"), type->Name);
    type->Id = ini.ValueExists(QStringLiteral("ID")) ? ini.ReadInteger(QStringLiteral("ID"), nextId_) : nextId_;
    NoteId(type->Id);
    return Add(std::move(type));
}

TLineTypes& LineTypes()
{
    static TLineTypes types;
    return types;
}

void CreateStdLineTypes(TLineTypes& types)
{
    Checkpoint("LU.CSLTCreateStdLineTypes");
    static const char* const Keys[] = {"FibreOpticCable", "TwistedPairCableAdd", "CoaxialCable", "Wireless",
                                       "TelephoneLine",   "DedicatedLine",       "SatelliteCommunication"};
    for (const char* key : Keys) {
        auto type = std::make_unique<TLineType>();
        type->Name = GetItem(QString::fromLatin1(key));
        type->Id = types.NewId();
        types.Add(std::move(type));
    }
}

TNewLineDefaults& NewLineDefaults()
{
    static TNewLineDefaults defaults;
    return defaults;
}

} // namespace corvix
