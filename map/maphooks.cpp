#include "map/maphooks.h"

namespace corvix {

TMapHooks& MapHooks()
{
    static TMapHooks hooks;
    return hooks;
}

} // namespace corvix
