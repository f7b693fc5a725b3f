/*
 * Looks up the platform settings at each call, so a change in the environment shows on the next
 * read. The service host can come from the override, the environment or the build default, and one
 * grammar check covers all three. The override is checked when it is stored, the other two when
 * they are read.
 */
#include "platform/PlatformConfig.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "platform/CDevice.h"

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
    // A variable set to empty text counts as unset, so the fallback applies.
    return fromEnvironment && *fromEnvironment ? fromEnvironment : fallback;
}

bool isHostLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// host[:port] with a plain host name or address, or [IPv6][:port]: nothing
// that could add a path, credentials or a query to the service URL.
bool isHostAndPort(const std::string& text) {
    if (text.empty() || text.size() > 255) return false;
    size_t hostEnd = 0;
    if (text[0] == '[') {
        hostEnd = text.find(']');
        if (hostEnd == std::string::npos || hostEnd == 1) return false;
        for (size_t i = 1; i < hostEnd; ++i) {
            char c = text[i];
            bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex && c != ':' && c != '.') return false;
        }
        // Steps past the bracket, so that in both branches hostEnd is the index of the first
        // character after the host.
        ++hostEnd;
    } else {
        while (hostEnd < text.size() && isHostLetter(text[hostEnd])) ++hostEnd;
        if (hostEnd == 0) return false;
    }
    if (hostEnd == text.size()) return true;
    // For "abc:8080" hostEnd is 3 and four characters follow the colon. The limit of five digits
    // keeps the port at 99999 or less, so the sum below cannot overflow a long.
    if (text[hostEnd] != ':' || hostEnd + 1 == text.size() || text.size() - hostEnd - 1 > 5) return false;
    long port = 0;
    for (size_t i = hostEnd + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        port = port * 10 + (text[i] - '0');
    }
    return port >= 1 && port <= 65535;
}

// Set by the desktop host's --service (and by tests); wins over the rest.
std::string g_serviceHostOverride;

}  // namespace

namespace PlatformConfig {

std::string analyticsKey() { return setting("GD_ANALYTICS_KEY", GD_ANALYTICS_KEY_DEFAULT); }

bool setServiceHost(const std::string& hostAndPort) {
    // Tested first, because isHostAndPort refuses empty text and the override could then not be
    // dropped.
    if (hostAndPort.empty()) {
        g_serviceHostOverride.clear();
        return true;
    }
    if (!isHostAndPort(hostAndPort)) {
        eng::log("PlatformConfig: service host \"%s\" is not a host[:port], ignored", hostAndPort.c_str());
        return false;
    }
    g_serviceHostOverride = hostAndPort;
    return true;
}

std::string serviceHost() {
    if (!g_serviceHostOverride.empty()) return g_serviceHostOverride;
    std::string host = setting("GD_SERVICE_HOST", GD_SERVICE_HOST_DEFAULT);
    // An empty host is a valid answer meaning no service, so it returns without the log line.
    if (host.empty() || isHostAndPort(host)) return host;
    eng::log("PlatformConfig: service host \"%s\" is not a host:port, no service used", host.c_str());
    return "";
}

std::string deviceId() { return CDevice::uniqueDeviceIdentifier(); }

}  // namespace PlatformConfig
