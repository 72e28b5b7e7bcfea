#pragma once

#include "core/hintdata.h"
#include "map/objectlist.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

namespace corvix {

// One extra address of a device, drawn as a small circle at (X, Y) relative
// to the device's top-left corner.
struct TAddress {
    QString Address;
    int X = 0;
    int Y = 0;
    bool Alive = false;
    QString StatusText;

    void Assign(const TAddress& source) { *this = source; }
    // Title = the address; a status line when there is a status text; drawn
    // as down when not alive.
    THintData GetHint() const;
};

// The extra addresses of a device, with their text forms of the map file:
// "a; b; c" and "[x;y][x;y]...".
class TAddresses : public TObjectList<TAddress> {
public:
    TAddresses() = default;
    TAddresses(const TAddresses& other) { Assign(other); }
    TAddresses& operator=(const TAddresses& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }

    void Delete(int i) { Extract(i); }
    void Assign(const TAddresses& source); // deep copy
    TAddress* AddAddress(const QString& address, int x = 0, int y = 0);

    QString GetAddressesAsStr() const; // joined with "; "
    QString GetPositionsAsStr() const; // "[x;y]" per entry
    // Clears the list, then one entry per list value (see SplitListValue), at (0, 0).
    void SetAddressesFromStr(const QString& text);
    // Positions in order to the entries; stops when every entry has one.
    void SetPositionsFromStr(const QString& text);
};

// A list value of the map file ("Binded", "Addresses"): every space dropped,
// ";" separates entries, empty entries and entries equal (ignoring case) to
// an earlier one dropped.
QStringList SplitListValue(const QString& text);

// The coordinate scanner of "Nodes" and "AddressesPos": "[" starts a pair,
// digits and "-" collect X until ";" and Y until "]", anything else is
// skipped; a collected text that is no number gives 0 (so does one beyond
// the integer range).  Stops after maxPairs pairs (negative: no limit).
std::vector<QPoint> ScanCoordinatePairs(QStringView text, qsizetype maxPairs = -1);
QString CoordinatePairsToStr(const std::vector<QPoint>& points);

} // namespace corvix
