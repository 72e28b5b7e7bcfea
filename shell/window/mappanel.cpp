#include "shell/window/mappanel.h"

#include "core/colors.h"
#include "map/map.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace corvix {

namespace {
constexpr int Margin = 40;
}

TMapPanel::TMapPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMapPanel::SetMap(TMap* map)
{
    map_ = map;
    Refresh();
}

void TMapPanel::Refresh()
{
    int right = 0, bottom = 0;
    if (map_) {
        TGrObjects objects = map_->Objects();
        for (int i = 0; i < objects.Count(); ++i) {
            const TGrObject* object = objects.Get(i);
            right = std::max(right, object->FullRight());
            bottom = std::max(bottom, object->FullBottom());
        }
    }
    const QSize size(std::clamp(right + Margin, 100, 20000), std::clamp(bottom + Margin, 100, 20000));
    if (minimumSize() != size) {
        setMinimumSize(size);
        resize(size.expandedTo(parentWidget() ? parentWidget()->size() : size));
    }
    update();
}

void TMapPanel::PaintMap(QPainter& painter, TMap& map, const QRect& clip)
{
    painter.fillRect(clip, ToQColor(map.Appearance.BackGroundColor));
    for (const auto& line : map.Lines)
        line->PaintTo(painter, 0, 0);
    for (const auto& device : map.Devices)
        device->PaintTo(painter, 0, 0);
    for (const auto& label : map.GrLabels)
        label->PaintTo(painter, 0, 0);
}

void TMapPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!map_) {
        painter.fillRect(event->rect(), ToQColor(clTeal));
        return;
    }
    PaintMap(painter, *map_, event->rect());
}

} // namespace corvix
