#include "mapview/mapextent.h"

#include "map/map.h"

#include <algorithm>

namespace corvix {

QPoint GetMaxPos(const TMap* map)
{
    QPoint max(0, 0);
    if (!map)
        return max;
    auto take = [&max](const TGrObject& object) {
        max.setX(std::max(max.x(), object.FullRight()));
        max.setY(std::max(max.y(), object.FullBottom()));
    };
    for (const auto& device : map->Devices)
        take(*device);
    for (const auto& line : map->Lines)
        take(*line);
    for (const auto& label : map->GrLabels)
        take(*label);
    return max;
}

QSize CanvasExtent(QSize content, QSize area, int barExtent)
{
    bool horizontal = content.width() > area.width();
    bool vertical = content.height() > area.height();
    // One bar takes room from the other direction and may call for the second bar.
    if (horizontal && !vertical)
        vertical = content.height() > area.height() - barExtent;
    if (vertical && !horizontal)
        horizontal = content.width() > area.width() - barExtent;
    const QSize client(std::max(area.width() - (vertical ? barExtent : 0), 0),
                       std::max(area.height() - (horizontal ? barExtent : 0), 0));
    return content.expandedTo(client);
}

} // namespace corvix
