#include "mapview/animationtick.h"

#include "map/animator.h"
#include "map/map.h"
#include "mapview/mappainter.h"

#include <unordered_set>

namespace corvix {

std::vector<QRect> AdvanceAnimation(TMap& map, int elapsedMs, const QRect& visible)
{
    std::unordered_set<TMyAnimator*> advanced;
    std::vector<QRect> changed;
    for (const auto& device : map.Devices) {
        TMyAnimator* picture = device->CurrentPicture();
        if (!picture || picture->FrameCount() < 2)
            continue;
        if (advanced.insert(picture).second) {
            picture->FrameChanged = false;
            picture->Advance(elapsedMs);
        }
        if (picture->FrameChanged) {
            const QRect box = DevicePictureRect(*device);
            if (box.intersects(visible))
                changed.push_back(box);
        }
    }
    return changed;
}

} // namespace corvix
