/*
 * Answers what the engine asks of its host: the language, the time and unpredictable bytes.
 * Language and time look first at an override held in this file's globals and only then ask the
 * system, so a set value governs later calls until it is cleared.
 */
#include "engine/platform/Device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

#include <cerrno>

namespace eng {
namespace {

std::string g_hostLanguage;
// A flag of its own, since 0 and negative seconds are valid overrides.
bool g_clockOverridden = false;
int64_t g_clockOverride = 0;

std::string lowerCase(std::string text) {
    // tolower is undefined for a negative char, which a non-ASCII byte can be.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string Device::languageOfLocale(const std::string& locale) {
    // With no separator the whole name stays; "C.UTF-8" is cut to "c" and so gives "en".
    std::string code = locale.substr(0, locale.find_first_of("_-.@"));
    code = lowerCase(code);
    if (code.empty() || code == "c" || code == "posix") return "en";
    return code;
}

std::string Device::getLanguage() {
    if (!g_hostLanguage.empty()) return g_hostLanguage;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset.
        if (value && *value) return languageOfLocale(value);
    }
    return "en";
}

void Device::setLanguage(const std::string& code) { g_hostLanguage = lowerCase(code); }

int64_t Device::wallClockSeconds() {
    if (g_clockOverridden) return g_clockOverride;
    return int64_t(std::time(nullptr));
}

void Device::setWallClockOverride(int64_t seconds) {
    g_clockOverridden = true;
    g_clockOverride = seconds;
}

void Device::clearWallClockOverride() { g_clockOverridden = false; }

bool Device::systemRandomBytes(unsigned char* out, size_t count) {
    // getentropy is there wherever the game runs (the desktop's C library and
    // the browser's, which takes the page's cryptographic source), and hands
    // out at most 256 bytes a call.
    constexpr size_t MOST_PER_CALL = 256;
    for (size_t filled = 0; filled < count;) {
        // 600 bytes are fetched as 256, 256 and 88.
        const size_t chunk = std::min(MOST_PER_CALL, count - filled);
        if (getentropy(out + filled, chunk) != 0) {
            // Nothing was added to `filled`, so the same chunk is asked for again.
            if (errno == EINTR) continue;
            return false;
        }
        filled += chunk;
    }
    return true;
}

}  // namespace eng
