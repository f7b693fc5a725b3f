#include "platform/PlatformConfig.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "network/CDevice.h"

#ifndef GD_ANALYTICS_KEY_DEFAULT
#define GD_ANALYTICS_KEY_DEFAULT "QAKM7RTZ2WNE9LPD4UCY"
#endif

// No service is named by default.
#ifndef GD_SERVICE_HOST_DEFAULT
#define GD_SERVICE_HOST_DEFAULT ""
#endif

namespace {

std::string setting(const char* variable, const char* fallback) {
    const char* fromEnvironment = std::getenv(variable);
    return fromEnvironment && *fromEnvironment ? fromEnvironment : fallback;
}

// Letters, digits, dots, hyphens, one port colon and IPv6 brackets: nothing
// that could add a path, credentials or a query to the service URL.
bool isHostAndPort(const std::string& text) {
    if (text.empty() || text.size() > 255) return false;
    for (char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

namespace PlatformConfig {

std::string analyticsKey() { return setting("GD_ANALYTICS_KEY", GD_ANALYTICS_KEY_DEFAULT); }

std::string serviceHost() {
    std::string host = setting("GD_SERVICE_HOST", GD_SERVICE_HOST_DEFAULT);
    if (host.empty() || isHostAndPort(host)) return host;
    eng::log("PlatformConfig: service host \"%s\" is not a host:port, no service used", host.c_str());
    return "";
}

std::string deviceId() { return CDevice::uniqueDeviceIdentifier(); }

}  // namespace PlatformConfig
