#pragma once

#include <QImage>
#include <QString>

namespace corvix::imagegen {

// The program's emblem (a green disc with three linked nodes) drawn at
// size x size pixels for the desktop's icon theme.
QImage ProgramIcon(int size);

// The icon of a map document: a page with the emblem on it.
QImage MapDocumentIcon(int size);

// Writes the emblem and the map document icon into an icon theme folder
// laid out as the hicolor theme: <folder>/<n>x<n>/apps/corvix.png and
// <folder>/<n>x<n>/mimetypes/application-x-corvix-map.png for every size
// the theme is commonly looked up in.  Returns an error text or "".
QString WriteThemeIcons(const QString& folder);

} // namespace corvix::imagegen
