#pragma once
// Build settings of the platform side. The analytics application key is a
// setting, not a constant in the code: GD_ANALYTICS_KEY in the environment
// overrides the build's default.
#include <string>

namespace PlatformConfig {

std::string analyticsKey();
// The device's unique identifier, once the device-identity code exists; an
// empty text until then.
std::string deviceId();

}  // namespace PlatformConfig
