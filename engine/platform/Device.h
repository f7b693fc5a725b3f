#pragma once
// What the engine knows about the device: its language, the wall clock and
// the operating system's random source.
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

class Device {
public:
    // Lower-case language code of the device, such as "en", "ja" or "de".
    // The host's choice wins (setLanguage); otherwise the environment locale
    // (LC_ALL, then LC_MESSAGES, then LANG, first one set) gives it, reduced
    // to the part before '_', '-', '.' or '@'; "C", "POSIX" or nothing give "en".
    static std::string getLanguage();
    // Sets the language the host reports; an empty code returns to the locale.
    static void setLanguage(const std::string& code);

    // Unix time in whole seconds, or the override while one is set.
    static int64_t wallClockSeconds();
    static void setWallClockOverride(int64_t seconds);
    static void clearWallClockOverride();

    // Fills `out` with `count` bytes from the operating system's random
    // source (not the game's seedable one: the bytes must differ between
    // devices). False when the source cannot deliver them.
    static bool systemRandomBytes(unsigned char* out, size_t count);

    // The language code of a locale name ("ja_JP.UTF-8" gives "ja").
    static std::string languageOfLocale(const std::string& locale);
};

}  // namespace eng
