#include "platform/PlatformConfig.h"

#include <cstdlib>

#ifndef GD_ANALYTICS_KEY_DEFAULT
#define GD_ANALYTICS_KEY_DEFAULT "QAKM7RTZ2WNE9LPD4UCY"
#endif

namespace PlatformConfig {

std::string analyticsKey() {
    const char* fromEnvironment = std::getenv("GD_ANALYTICS_KEY");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : GD_ANALYTICS_KEY_DEFAULT;
}

std::string deviceId() { return ""; }

}  // namespace PlatformConfig
