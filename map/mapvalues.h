#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace corvix {

// The text forms of list and coordinate values in map files.

// A list value ("Binded", "Addresses"): every space is dropped, ";"
// separates entries, empty entries and entries equal (in any letter case) to
// an earlier one are dropped.
QStringList ReadListValue(QStringView text);

// A coordinate value ("Nodes", "AddressesPos"): "[" X ";" Y "]" per entry.
// Only digits and "-" are collected; any other character is skipped; a
// collected text that is not a number gives 0 (as does one out of range).
// Reading stops after maxEntries entries (a negative limit means none).
QList<QPoint> ReadCoordinateValue(QStringView text, qsizetype maxEntries = -1);
QString WriteCoordinateValue(const QList<QPoint>& points);

} // namespace corvix
