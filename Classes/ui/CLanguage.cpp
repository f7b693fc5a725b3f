/*
 * Picks a strings file by a linear search of a small table, with English as the answer for
 * whatever the table does not list.
 */
#include "ui/CLanguage.h"

#include "engine/platform/Device.h"

namespace {

struct LanguageFile {
    const char* code;
    const char* suffix;
};

const LanguageFile LANGUAGE_FILES[] = {
    {"zh", "zh"}, {"fr", "fr"}, {"it", "it"}, {"de", "de"}, {"es", "es"},
    {"ko", "kr"}, {"kr", "kr"}, {"ja", "jp"}, {"jp", "jp"}, {"ar", "ar"},
};

}  // namespace

std::string CLanguage::stringsFileFor(const std::string& languageCode) {
    const std::string code = eng::Device::languageOfLocale(languageCode);
    // "ko" gives "Localized_kr"; a code without a row, such as "pt", gives "Localized_en".
    for (const LanguageFile& entry : LANGUAGE_FILES)
        if (code == entry.code) return std::string("Localized_") + entry.suffix;
    return "Localized_en";
}

std::string CLanguage::currentStringsFile() { return stringsFileFor(eng::Device::getLanguage()); }
