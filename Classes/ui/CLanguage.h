#pragma once
// The languages the game is translated into, and which strings file serves
// a device language.
#include <string>

class CLanguage {
public:
    // "Localized_xx" for a device language code. Chinese, French, Italian,
    // German, Spanish, Korean, Japanese and Arabic have their own file
    // (ISO codes "zh", "fr", "it", "de", "es", "ko", "ja", "ar"; the file
    // suffixes "kr" and "jp" are accepted as well); every other language
    // reads "Localized_en".
    static std::string stringsFileFor(const std::string& languageCode);
    // The strings file of the language the engine reports for the device.
    static std::string currentStringsFile();
};
