#include "engine/text/LineBreaks.h"

#include "engine/text/Uax14.h"
#include "engine/text/WordBounds.h"

namespace eng {

namespace {

// The library's language names for the game's codes.
const char* unibreakLanguage(const std::string& code) {
    if (code == "jp" || code == "ja") return "ja";
    if (code == "zh") return "zh";
    if (code == "kr" || code == "ko") return "ko";
    return code.empty() ? "en" : code.c_str();
}

bool isHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool isKatakana(char32_t c) { return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }
bool isKanji(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}
bool isDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }
bool isJapanese(char32_t c) { return isHiragana(c) || isKatakana(c) || isKanji(c); }
bool isHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

// Japanese pairs a reader keeps on one line although UAX #14 may part them.
bool keepTogether(char32_t a, char32_t b) {
    if (isKatakana(a) && isKatakana(b)) return true;                  // レベル
    if (isDigit(a) && isJapanese(b)) return true;                     // 3つ, 48レベル
    if ((isKanji(a) || isKatakana(a)) && isHiragana(b)) return true;  // 指を, 消え
    if (isHiragana(a) && isHiragana(b)) return true;                  // ねらって
    return false;
}

// Chinese pairs a reader keeps on one line: two hanzi of one word (by the
// dictionary's `wordEnds`, empty when there is none) and a number with the
// measure word after it (3个, 48关).
bool keepTogetherChinese(const std::u32string& text, size_t i, const std::vector<bool>& wordEnds) {
    const char32_t a = text[i], b = text[i + 1];
    if (isDigit(a) && isKanji(b)) return true;
    return isKanji(a) && isKanji(b) && !wordEnds.empty() && !wordEnds[i];
}

bool hasHan(const std::u32string& text) {
    for (char32_t c : text)
        if (isKanji(c)) return true;
    return false;
}

}  // namespace

LineBreaks lineBreaks(const std::u32string& text, const std::string& language) {
    const size_t n = text.size();
    LineBreaks out;
    out.allowed.assign(n, false);
    out.preferred.assign(n, false);
    out.mandatory.assign(n, false);
    if (n == 0) return out;
    const char* lang = unibreakLanguage(language);
    const std::vector<BreakAfter> brks = uax14Breaks(text, lang);
    const bool japanese = std::string(lang) == "ja", korean = std::string(lang) == "ko";
    const bool chinese = std::string(lang) == "zh";
    const std::vector<bool> wordEnds = chinese && hasHan(text) ? dictionaryWordEnds(text, lang) : std::vector<bool>();
    for (size_t i = 0; i < n; ++i) {
        const bool must = brks[i] == BreakAfter::Mandatory;
        const bool allow = must || brks[i] == BreakAfter::Allowed || i + 1 == n;
        out.allowed[i] = allow;
        out.mandatory[i] = must && i + 1 < n;
        const bool keep = i + 1 < n && ((japanese && keepTogether(text[i], text[i + 1])) ||
                                        (korean && isHangul(text[i]) && isHangul(text[i + 1])) ||
                                        (chinese && keepTogetherChinese(text, i, wordEnds)));
        out.preferred[i] = allow && !keep;
    }
    return out;
}

}  // namespace eng
