/* The cheapest possible plug-in: answers "up" at once, so the figures of
 * bench_pluginhost are the cost of the call path alone. */
#include "monitor/pluginapi.h"

#include <string.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT void GetTitle(char* buffer) { strcpy(buffer, "Echo"); }

EXPORT CorvixBool PingAddress(const char* address, char* status, char* error, int32_t timeoutMs)
{
    (void)error;
    (void)timeoutMs;
    strncpy(status, address, CORVIX_PLUGIN_BUFFER_SIZE - 1);
    return 1;
}
