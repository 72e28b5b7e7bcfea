#include "mapview/maptabs.h"

#include "core/checkpoint.h"
#include "map/maps.h"
#include "map/undo.h"
#include "mapview/maptablist.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvix {

namespace {

// A sheet of paper; pencil for edit mode, red star for unsaved changes; the
// shown map's sheet is blue.
QIcon DrawTabIcon(int index)
{
    const int state = index % 3;
    const bool current = index >= 3;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(current ? QColor(20, 60, 150) : QColor(90, 90, 90), 1));
    p.setBrush(current ? QColor(200, 220, 255) : QColor(250, 250, 250));
    QPainterPath sheet;
    sheet.moveTo(2.5, 1.5);
    sheet.lineTo(9.5, 1.5);
    sheet.lineTo(12.5, 4.5);
    sheet.lineTo(12.5, 14.5);
    sheet.lineTo(2.5, 14.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int y = 6; y <= 12; y += 3)
        p.drawLine(QPointF(4.5, y + 0.5), QPointF(10.5, y + 0.5));
    if (state == 1) {
        p.setPen(QPen(QColor(160, 100, 0), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 13), QPointF(14.5, 6.5));
        p.setPen(QPen(QColor(40, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 14), QPointF(8, 13));
    } else if (state == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 1.3, 1.3);
    }
    return QIcon(pixmap);
}

} // namespace

const std::array<QIcon, 6>& TMapTabs::TabsImages()
{
    static const std::array<QIcon, 6> images = [] {
        std::array<QIcon, 6> icons;
        for (int i = 0; i < MapTabImageCount; ++i)
            icons[size_t(i)] = DrawTabIcon(i);
        return icons;
    }();
    return images;
}

TMapTabs::TMapTabs(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("TabControlMaps"));
    setDocumentMode(true);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (rebuilding_ || index < 0)
            return;
        if (TMap* map = MapAt(index); map && map != CurrentMap())
            Q_EMIT MapChosen(map);
    });
}

TMap* TMapTabs::MapAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return Maps().Find(tabData(index).toInt());
}

int TMapTabs::IndexOfMap(const TMap* map) const
{
    for (int i = 0; map && i < count(); ++i)
        if (tabData(i).toInt() == map->MapId)
            return i;
    return -1;
}

void TMapTabs::UpdateMapsTabs()
{
    Checkpoint("M.TTMF.UpdateMapsTabs");
    rebuilding_ = true;
    const std::vector<TMapTab> tabs = BuildMapTabs(Maps());
    while (count() > int(tabs.size()))
        removeTab(count() - 1);
    for (int i = 0; i < int(tabs.size()); ++i) {
        if (i >= count())
            addTab(QString());
        setTabText(i, tabs[size_t(i)].Caption);
        setTabData(i, tabs[size_t(i)].Map->MapId);
    }
    setCurrentIndex(IndexOfMap(CurrentMap()));
    rebuilding_ = false;
    UpdateMapsImages();
}

void TMapTabs::UpdateMapsImages()
{
    Checkpoint("M.TTMF.UpdateMapsImages");
    const TMap* current = CurrentMap();
    for (int i = 0; i < count(); ++i)
        if (const TMap* map = MapAt(i))
            setTabIcon(i, TabsImages()[size_t(MapTabImageIndex(*map, map == current))]);
}

void TMapTabs::CloseMapTab(int index)
{
    Checkpoint("M.TTMF.menuCloseMapClick");
    TMap* map = MapAt(index);
    if (!map)
        return;
    if (map == CurrentMap() || NeedSave(*map)) {
        if (map != CurrentMap())
            setCurrentIndex(index); // switches to the map first
        Q_EMIT CloseCurrentMapRequested();
        return;
    }
    map->Closed = true;
    UpdateMapsTabs();
}

void TMapTabs::mouseReleaseEvent(QMouseEvent* event)
{
    QTabBar::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    const int index = tabAt(event->position().toPoint());
    if (index < 0)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuTabs"));
    QAction* close = menu.addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("menuCloseMap"));
    if (menu.exec(event->globalPosition().toPoint()) == close)
        CloseMapTab(index);
}

} // namespace corvix
