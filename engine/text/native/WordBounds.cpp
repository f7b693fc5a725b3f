#include "engine/text/WordBounds.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "engine/base/Log.h"

namespace eng {

namespace {

// ICU counts in UTF-16 units (code points it cannot take become one U+FFFD).
int32_t utf16Units(char32_t c) { return c > 0xFFFF && c <= 0x10FFFF ? 2 : 1; }

// A word iterator for the language, made once per thread and language:
// making one loads the language's dictionary.
icu::BreakIterator* wordIterator(const char* language) {
    thread_local std::string madeFor;
    thread_local std::unique_ptr<icu::BreakIterator> words;
    if (words && madeFor == language) return words.get();
    UErrorCode status = U_ZERO_ERROR;
    words.reset(icu::BreakIterator::createWordInstance(icu::Locale(language), status));
    if (U_FAILURE(status)) words.reset();
    if (!words) log("WordBounds: no word segmentation for %s (%s)", language, u_errorName(status));
    madeFor = language;
    return words.get();
}

}  // namespace

std::vector<bool> dictionaryWordEnds(const std::u32string& text, const char* language) {
    if (text.empty()) return {};
    icu::BreakIterator* words = wordIterator(language);
    if (!words) return {};
    const icu::UnicodeString utf16 =
        icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    words->setText(utf16);
    std::vector<bool> ends(text.size(), false);
    size_t point = 0;
    int32_t unit = 0;
    for (int32_t bound = words->next(); bound != icu::BreakIterator::DONE; bound = words->next()) {
        while (unit < bound && point < text.size()) unit += utf16Units(text[point++]);
        if (point > 0) ends[point - 1] = true;
    }
    return ends;
}

}  // namespace eng
