/* The binary interface between Corvix and its service-check plug-ins.
 *
 * A plug-in is a shared object Plugins/<Name>/<Name>.so that exports these
 * functions by name with C linkage.  Only plain values cross: NUL-terminated
 * 8-bit texts (UTF-8), output buffers of CORVIX_PLUGIN_BUFFER_SIZE bytes that
 * the host owns and the plug-in only writes into, 32-bit integers and 32-bit
 * booleans (0 false, anything else true).  Nothing is allocated on one side
 * and freed on the other.
 *
 * Plain C on purpose: plug-ins include it without Qt or the rest of the
 * program.  The check functions are called from many threads at once. */
#ifndef CORVIX_MONITOR_PLUGINAPI_H
#define CORVIX_MONITOR_PLUGINAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Size of every output buffer; a plug-in writes at most this many bytes,
 * the terminating NUL included. */
#define CORVIX_PLUGIN_BUFFER_SIZE 256

typedef int32_t CorvixBool;

/* GetTitle (required), GetDescription (optional): write a text into buffer. */
typedef void (*CorvixGetStringFn)(char* buffer);

/* GetPortRequired, GetUserNameRequired, GetPasswordRequired,
 * GetParamsRequired, GetSolveIP (all optional). */
typedef CorvixBool (*CorvixGetBoolFn)(void);

/* GetDefaultPort (optional): the port number in the low 16 bits. */
typedef int32_t (*CorvixGetWordFn)(void);

/* PingAddress: one of the two check functions is required; preferred when
 * both exist.  Both buffers arrive with a NUL in their first byte; any text
 * in errorText means the check itself failed. */
typedef CorvixBool (*CorvixPingAddressFn)(const char* address, char* statusText, char* errorText,
                                          int32_t timeoutMs);

/* PingService: only the low 16 bits of port are defined. */
typedef CorvixBool (*CorvixPingServiceFn)(const char* address, char* statusText, char* errorText,
                                          int32_t port, const char* userName,
                                          const char* password, const char* params,
                                          int32_t timeoutMs);

#ifdef __cplusplus
}
#endif

#endif /* CORVIX_MONITOR_PLUGINAPI_H */
