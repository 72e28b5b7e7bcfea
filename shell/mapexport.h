#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

namespace corvix {

class TMap;

// The picture formats a map can be saved in: the raster ones the periodic
// export writes, and two vector ones for printing shops and web pages.
enum class TPictureFormat { Bmp, Gif, Png, Svg, Pdf };

// The format a file name's extension names (any letter case); fallback for
// any other extension.
TPictureFormat PictureFormatOf(const QString& fileName, TPictureFormat fallback);

// The area a picture of the whole map covers: from 0,0 to the greatest right
// and bottom edge of its objects, each + 5 pixels; empty for a map
// without objects.
QRect MapPictureArea(const TMap& map);

// The area of the selected objects within the map's picture area (left and
// top at least 0); empty when nothing is selected.
QRect SelectedPictureArea(TMap& map);

// Empty when a picture of the area can be made, else the reason (an empty
// area, or one too large for a picture in memory).
QString CheckPictureArea(const QRect& area);

// A rendered map: a raster picture still to be encoded, or the finished
// bytes of a vector format.  Error is set when nothing could be rendered.
struct TMapPicture {
    TPictureFormat Format = TPictureFormat::Png;
    QImage Image;
    QByteArray Bytes;
    QString Error;
};

// Renders the map's area as the view paints it, without selection marks, on
// the calling (main) thread.  backgroundMode as TMapPaintOptions has it.
TMapPicture RenderMapPicture(TMap& map, const QRect& area, TPictureFormat format, int backgroundMode,
                             bool extraAddresses = true);

// The encoded bytes of a rendered picture (any thread); false with the
// reason in error.
bool EncodeMapPicture(const TMapPicture& picture, QByteArray& bytes, QString& error);

// A GIF file of the picture, colours reduced to one 256-colour palette.
bool EncodeGif(const QImage& image, QByteArray& bytes, QString& error);

// Encodes and writes the picture to a local file (through a temporary file
// that replaces the old one only when complete) or an FTP address.  Any
// thread; empty on success, else the message for the user.
QString WriteMapPicture(const TMapPicture& picture, const QString& fileName);

} // namespace corvix
