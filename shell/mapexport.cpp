#include "shell/mapexport.h"

#include "core/checkpoint.h"
#include "core/filemessages.h"
#include "core/myfile.h"
#include "map/grobjects.h"
#include "map/map.h"
#include "mapview/mapextent.h"
#include "mapview/mappainter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <utility>

#include <vector>

namespace corvix {

namespace {

// Large enough for any real map, small enough that the picture (4 bytes a
// pixel) and its encoded copy fit in memory.
constexpr int kMaxSide = 32767;
constexpr qint64 kMaxPixels = 100'000'000;

int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    auto* bytes = static_cast<QByteArray*>(gif->UserData);
    bytes->append(reinterpret_cast<const char*>(data), length);
    return length;
}

QString GifErrorText(int code)
{
    const char* text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(code);
}

} // namespace

TPictureFormat PictureFormatOf(const QString& fileName, TPictureFormat fallback)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"bmp")
        return TPictureFormat::Bmp;
    if (ext == u"gif")
        return TPictureFormat::Gif;
    if (ext == u"png")
        return TPictureFormat::Png;
    if (ext == u"svg")
        return TPictureFormat::Svg;
    if (ext == u"pdf")
        return TPictureFormat::Pdf;
    return fallback;
}

QRect MapPictureArea(const TMap& map)
{
    const QPoint max = GetMaxPos(&map);
    if (max.x() <= 0 || max.y() <= 0)
        return {}; // a map without objects gives no picture
    return QRect(QPoint(0, 0), QPoint(max.x() + 5 - 1, max.y() + 5 - 1));
}

QRect SelectedPictureArea(TMap& map)
{
    QRect selected;
    TGrObjects objects = map.Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        const TGrObject* object = objects.Get(i);
        if (object->Selected)
            selected |= QRect(object->FullLeft(), object->FullTop(), object->FullWidth(), object->FullHeight());
    }
    return selected.normalized() & MapPictureArea(map);
}

QString CheckPictureArea(const QRect& area)
{
    if (area.width() <= 0 || area.height() <= 0)
        return QStringLiteral("The picture would be empty: there is nothing to export.");
    if (area.width() > kMaxSide || area.height() > kMaxSide
        || qint64(area.width()) * area.height() > kMaxPixels)
        return QStringLiteral("The map is too large for a picture (%1 x %2 pixels).")
            .arg(area.width())
            .arg(area.height());
    return {};
}

TMapPicture RenderMapPicture(TMap& map, const QRect& area, TPictureFormat format, int backgroundMode,
                             bool extraAddresses)
{
    Checkpoint("EU.GMBGetMapBitmap");
    TMapPicture picture;
    picture.Format = format;
    picture.Error = CheckPictureArea(area);
    if (!picture.Error.isEmpty())
        return picture;

    // Selection marks are not part of the picture.
    TGrObjects objects = map.Objects();
    std::vector<TGrObject*> selected;
    for (int i = 0; i < objects.Count(); ++i)
        if (objects.Get(i)->Selected)
            selected.push_back(objects.Get(i));
    objects.ClearSelected();

    TMapPainter painter;
    painter.UpdateBackGroundImage(&map);
    TMapPaintOptions options;
    options.BackgroundMode = backgroundMode;
    options.ShowExtraAddresses = extraAddresses;
    options.ShowTraceRoute = false;
    const int dx = -area.left();
    const int dy = -area.top();

    switch (format) {
    case TPictureFormat::Bmp:
    case TPictureFormat::Gif:
    case TPictureFormat::Png:
        picture.Image = QImage(area.size(), QImage::Format_RGB32);
        if (picture.Image.isNull()) {
            picture.Error = QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.")
                                .arg(area.width())
                                .arg(area.height());
            break;
        }
        picture.Image.fill(Qt::white);
        painter.DrawOnBitmap(picture.Image, map, dx, dy, options);
        break;
    case TPictureFormat::Svg: {
        QBuffer buffer(&picture.Bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(area.size());
        svg.setViewBox(QRect(QPoint(0, 0), area.size()));
        QPainter p(&svg);
        painter.DrawOnBitmap(p, area.size(), map, dx, dy, options);
        break;
    }
    case TPictureFormat::Pdf: {
        QBuffer buffer(&picture.Bytes);
        buffer.open(QIODevice::WriteOnly);
        // One page exactly the size of the map, a pixel to a point.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(area.size()), QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
        QPainter p(&pdf);
        painter.DrawOnBitmap(p, area.size(), map, dx, dy, options);
        break;
    }
    }

    for (TGrObject* object : selected)
        object->SetSelected(true);
    return picture;
}

namespace {

// A map is mostly a few flat colours (background, lines, texts) with the
// device pictures' shades: the 256 most frequent colours keep every flat
// area exact, every other colour takes the nearest of them.
QImage ReduceToPalette(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    std::vector<std::pair<qint64, QRgb>> byCount;
    byCount.reserve(std::size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.emplace_back(-it.value(), it.key());
    std::sort(byCount.begin(), byCount.end());
    QList<QRgb> table;
    for (std::size_t i = 0; i < byCount.size() && i < 256; ++i)
        table << byCount[i].second;

    QHash<QRgb, uchar> index;
    auto nearest = [&table](QRgb c) {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < table.size(); ++i) {
            const int dr = qRed(c) - qRed(table[i]), dg = qGreen(c) - qGreen(table[i]), db = qBlue(c) - qBlue(table[i]);
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return uchar(best);
    };
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x] | 0xff000000u;
            auto found = index.constFind(c);
            if (found == index.cend())
                found = index.insert(c, nearest(c));
            out[x] = found.value();
        }
    }
    return indexed;
}

} // namespace

bool EncodeGif(const QImage& image, QByteArray& bytes, QString& error)
{
    const QImage indexed = ReduceToPalette(image);
    QList<QRgb> table = indexed.colorTable();
    int mapSize = 2;
    while (mapSize < table.size())
        mapSize *= 2;
    std::vector<GifColorType> colors(std::size_t(mapSize), GifColorType{0, 0, 0});
    for (int i = 0; i < table.size(); ++i)
        colors[std::size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                              GifByteType(qBlue(table[i]))};

    int code = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteToBuffer, &code);
    if (!gif) {
        error = GifErrorText(code);
        return false;
    }
    ColorMapObject* colorMap = GifMakeMapObject(mapSize, colors.data());
    bool ok = colorMap
        && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, colorMap) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    if (!ok)
        error = GifErrorText(gif->Error);
    GifFreeMapObject(colorMap);
    if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
        error = GifErrorText(code);
        ok = false;
    }
    return ok;
}

bool EncodeMapPicture(const TMapPicture& picture, QByteArray& bytes, QString& error)
{
    if (!picture.Error.isEmpty()) {
        error = picture.Error;
        return false;
    }
    switch (picture.Format) {
    case TPictureFormat::Svg:
    case TPictureFormat::Pdf:
        bytes = picture.Bytes;
        return true;
    case TPictureFormat::Gif:
        return EncodeGif(picture.Image, bytes, error);
    case TPictureFormat::Bmp:
    case TPictureFormat::Png: {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, picture.Format == TPictureFormat::Bmp ? "bmp" : "png");
        if (writer.write(picture.Image))
            return true;
        error = writer.errorString();
        return false;
    }
    }
    return false;
}

QString WriteMapPicture(const TMapPicture& picture, const QString& fileName)
{
    QByteArray bytes;
    QString error;
    if (!EncodeMapPicture(picture, bytes, error))
        return UnableToWriteText(fileName, error);
    TMyFile file;
    if (!file.Create(fileName) || !file.Write(bytes) || !file.Close()) {
        const QString reason = file.ErrorText();
        return UnableToWriteText(fileName, reason);
    }
    return {};
}

} // namespace corvix
