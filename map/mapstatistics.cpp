#include "map/mapstatistics.h"

#include "map/devicetypes.h"
#include "map/linetype.h"
#include "map/map.h"

#include <set>

namespace corvix {

namespace {

struct TCount {
    int On = 0, Total = 0, DistinctOn = 0, DistinctTotal = 0;
};

// Counts devices and their distinct addresses (the first device of an
// address decides whether the address is on).
TCount CountDevices(const std::vector<const TDevice*>& devices, const std::function<QString(const QString&)>& normalize)
{
    TCount c;
    std::set<QString> seen;
    for (const TDevice* d : devices) {
        ++c.Total;
        c.On += d->Status.Alive ? 1 : 0;
        const QString key = (normalize ? normalize(d->Address) : d->Address).toCaseFolded();
        if (seen.insert(key).second) {
            ++c.DistinctTotal;
            c.DistinctOn += d->Status.Alive ? 1 : 0;
        }
    }
    return c;
}

TDeviceCountRow PlainRow(const QString& caption, const TGroup* type, int on, int total)
{
    TDeviceCountRow row;
    row.Caption = caption;
    row.Type = type;
    row.On = on;
    row.Total = total;
    row.OnCell = QString::number(on);
    row.OffCell = QString::number(total - on);
    row.TotalCell = QString::number(total);
    return row;
}

bool HasKnownType(const TPolyLine& line, const TLineTypes& lineTypes)
{
    return line.TypeId != 0 && lineTypes.FindByID(line.TypeId);
}

} // namespace

TMapStatistics CountMap(const TMap& map, bool onlySelected, const TGroups& types, const TLineTypes& lineTypes,
                        const std::function<QString(const QString&)>& normalize, const TStatisticsCaptions& captions)
{
    TMapStatistics stats;
    for (const auto& d : map.Devices)
        if (!onlySelected || d->Selected)
            stats.CountedDevices.push_back(d.get());
    for (const auto& l : map.Lines)
        if (!onlySelected || l->Selected)
            stats.CountedLines.push_back(l.get());

    for (const auto& type : types) {
        std::vector<const TDevice*> ofType;
        for (const TDevice* d : stats.CountedDevices)
            if (d->DeviceType == type.get())
                ofType.push_back(d);
        if (ofType.empty())
            continue;
        const TCount c = CountDevices(ofType, normalize);
        TDeviceCountRow row = PlainRow(type->Name, type.get(), c.On, c.Total);
        row.DistinctOn = c.DistinctOn;
        row.DistinctTotal = c.DistinctTotal;
        if (type->PollMode == TGroup::PollBind) {
            if (c.On != c.DistinctOn) {
                row.OnCell += QStringLiteral(" (%1)").arg(c.DistinctOn);
                row.OffCell += QStringLiteral(" (%1)").arg(c.DistinctTotal - c.DistinctOn);
            }
            if (c.Total != c.DistinctTotal)
                row.TotalCell += QStringLiteral(" (%1)").arg(c.DistinctTotal);
        }
        stats.Devices.push_back(row);
    }
    int on = 0;
    for (const TDevice* d : stats.CountedDevices)
        on += d->Status.Alive ? 1 : 0;
    stats.Devices.push_back(PlainRow(captions.Total, nullptr, on, static_cast<int>(stats.CountedDevices.size())));

    // Every distinct address of the checkable devices once, main and extra.
    std::set<QString> seen;
    int ipOn = 0;
    auto take = [&](const QString& address, bool alive) {
        if (seen.insert((normalize ? normalize(address) : address).toCaseFolded()).second)
            ipOn += alive ? 1 : 0;
    };
    for (const TDevice* d : stats.CountedDevices) {
        if (!d->IsCheckable())
            continue;
        take(d->Address, d->Status.Alive);
        if (d->HasExtraAddresses())
            for (const auto& extra : d->ExtraAddresses)
                take(extra->Address, extra->Alive);
    }
    stats.Devices.push_back(PlainRow(captions.IPAddresses, nullptr, ipOn, static_cast<int>(seen.size())));

    for (const auto& type : lineTypes) {
        TLineCountRow row{type->Name, TLineCountRow::OfType, type.get()};
        for (const TPolyLine* l : stats.CountedLines)
            if (l->TypeId == type->Id && l->TypeId != 0)
                ++row.Count, row.Length += l->Length;
        if (row.Count > 0)
            stats.Lines.push_back(row);
    }
    TLineCountRow undefined{captions.Undefined, TLineCountRow::Undefined};
    TLineCountRow total{captions.Total, TLineCountRow::Total};
    for (const TPolyLine* l : stats.CountedLines) {
        if (!HasKnownType(*l, lineTypes))
            ++undefined.Count, undefined.Length += l->Length;
        ++total.Count, total.Length += l->Length;
    }
    if (undefined.Count > 0)
        stats.Lines.push_back(undefined);
    if (total.Count > 0)
        stats.Lines.push_back(total);
    return stats;
}

// The objects still on the map (the counted ones are checked against it).
template <typename List>
auto Present(const List& list)
{
    std::set<const void*> present;
    for (const auto& o : list)
        present.insert(o.get());
    return present;
}

void SelectDeviceRow(TMap& map, const TMapStatistics& stats, const TDeviceCountRow& row)
{
    map.Objects().ClearSelected();
    const auto present = Present(map.Devices);
    for (TDevice* d : stats.CountedDevices)
        if (present.count(d) && (!row.Type || d->DeviceType == row.Type))
            d->SetSelected(true);
}

void SelectLineRow(TMap& map, const TMapStatistics& stats, const TLineCountRow& row, const TLineTypes& lineTypes)
{
    map.Objects().ClearSelected();
    const auto present = Present(map.Lines);
    for (TPolyLine* l : stats.CountedLines) {
        if (!present.count(l))
            continue;
        bool take = true;
        if (row.RowKind == TLineCountRow::OfType)
            take = row.Type && l->TypeId == row.Type->Id;
        else if (row.RowKind == TLineCountRow::Undefined)
            take = !HasKnownType(*l, lineTypes);
        if (take)
            l->SetSelected(true);
    }
}

} // namespace corvix
