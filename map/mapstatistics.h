#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace corvix {

class TMap;
class TDevice;
class TPolyLine;
class TGroup;
class TGroups;
class TLineType;
class TLineTypes;

// One row of the map information's device counts.  A type row stands for
// its type; the "Total" and "IP addresses" rows for none.
struct TDeviceCountRow {
    QString Caption;
    const TGroup* Type = nullptr;
    int On = 0, Total = 0;
    int DistinctOn = 0, DistinctTotal = 0; // over distinct addresses (type rows)
    // The three cells On, Off, Total; a type of bound devices also shows
    // the counts over distinct addresses where they differ.
    QString OnCell, OffCell, TotalCell;
};

// One row of the line counts: a line type, "Undefined" or "Total".
struct TLineCountRow {
    enum Kind { OfType, Undefined, Total };
    QString Caption;
    Kind RowKind = OfType;
    const TLineType* Type = nullptr;
    int Count = 0;
    long long Length = 0;
};

// The counts of a map's devices and lines.  The counted objects are the
// map's, or only its selected ones; they are kept for selecting from a row.
struct TMapStatistics {
    std::vector<TDeviceCountRow> Devices;
    std::vector<TLineCountRow> Lines;
    std::vector<TDevice*> CountedDevices;
    std::vector<TPolyLine*> CountedLines;
};

// normalize turns an address into the form compared (the address cache's);
// captions: the translated "Total", "IPAddresses" and "Undefined".
struct TStatisticsCaptions {
    QString Total, IPAddresses, Undefined;
};
TMapStatistics CountMap(const TMap& map, bool onlySelected, const TGroups& types, const TLineTypes& lineTypes,
                        const std::function<QString(const QString&)>& normalize, const TStatisticsCaptions& captions);

// Makes the objects of a row the map's selection, chosen among the counted
// ones: the devices of a type row (every counted device for the summary
// rows), the lines of a type row, the counted lines without a known type
// for "Undefined", and every counted line for "Total".
void SelectDeviceRow(TMap& map, const TMapStatistics& stats, const TDeviceCountRow& row);
void SelectLineRow(TMap& map, const TMapStatistics& stats, const TLineCountRow& row, const TLineTypes& lineTypes);

} // namespace corvix
