#pragma once
// Build settings of the platform side. Each has a build default that the
// environment overrides: GD_ANALYTICS_KEY for the analytics application key,
// GD_SERVICE_HOST for the game service's host:port.
#include <string>

namespace PlatformConfig {

std::string analyticsKey();
// "host" or "host:port" of the game service; empty when the build names no
// service (or the configured text is not a plain host:port), and then no
// request leaves the device.
std::string serviceHost();
// Overrides the build setting and the environment for this process (the
// desktop's --service HOST:PORT). A text that is not host[:port] is logged
// and ignored (false); an empty text drops the override.
bool setServiceHost(const std::string& hostAndPort);
// The device's unique identifier (CDevice).
std::string deviceId();

}  // namespace PlatformConfig
