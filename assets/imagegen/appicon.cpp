#include "assets/imagegen/appicon.h"

#include "core/emblem.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace corvix::imagegen {
namespace {

// The sizes desktops look the theme up in.
constexpr std::array<int, 8> ThemeSizes{16, 22, 24, 32, 48, 64, 128, 256};

QImage Blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage ProgramIcon(int size)
{
    QImage image = Blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintEmblem(painter, QRectF(0, 0, size, size));
    return image;
}

QImage MapDocumentIcon(int size)
{
    QImage image = Blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    // A sheet with a folded corner.
    QPainterPath page;
    page.moveTo(5 * s, 1 * s);
    page.lineTo(21 * s, 1 * s);
    page.lineTo(27 * s, 7 * s);
    page.lineTo(27 * s, 31 * s);
    page.lineTo(5 * s, 31 * s);
    page.closeSubpath();
    painter.setPen(QPen(QColor(90, 90, 90), qMax(1.0, s)));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(page);
    painter.drawLine(QPointF(21 * s, 1 * s), QPointF(21 * s, 7 * s));
    painter.drawLine(QPointF(21 * s, 7 * s), QPointF(27 * s, 7 * s));
    PaintEmblem(painter, QRectF(7 * s, 10 * s, 18 * s, 18 * s));
    return image;
}

QString WriteThemeIcons(const QString& folder)
{
    for (int size : ThemeSizes) {
        const QString sizeFolder = QStringLiteral("%1/%2x%2/").arg(folder).arg(size);
        const struct {
            QString sub, name;
            QImage image;
        } icons[] = {
            {QStringLiteral("apps"), QStringLiteral("corvix.png"), ProgramIcon(size)},
            {QStringLiteral("mimetypes"), QStringLiteral("application-x-corvix-map.png"), MapDocumentIcon(size)},
        };
        for (const auto& icon : icons) {
            if (!QDir().mkpath(sizeFolder + icon.sub))
                return QStringLiteral("cannot create %1").arg(sizeFolder + icon.sub);
            const QString file = sizeFolder + icon.sub + QLatin1Char('/') + icon.name;
            if (!icon.image.save(file, "PNG"))
                return QStringLiteral("cannot write %1").arg(file);
        }
    }
    return {};
}

} // namespace corvix::imagegen
