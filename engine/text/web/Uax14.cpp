// The browser build's line breaks: the rules of UAX #14 the game's texts
// meet, without the library (its source package is not to be had for the
// browser build). A line may end after a space or a hyphen, and between two
// ideographs or kana, but not before closing punctuation, the prolonged
// sound mark or a small kana, nor after opening punctuation.
#include "engine/text/Uax14.h"

namespace eng {

namespace {

bool isIdeographic(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60);
}

bool mayNotStartLine(char32_t c) {
    static const std::u32string closing =
        U"、。，．・：；？！」』）］｝〉》】ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ,.!?:;)]}";
    return closing.find(c) != std::u32string::npos;
}

bool mayNotEndLine(char32_t c) {
    static const std::u32string opening = U"「『（［｛〈《【([{";
    return opening.find(c) != std::u32string::npos;
}

}  // namespace

std::vector<BreakAfter> uax14Breaks(const std::u32string& text, const char* /*language*/) {
    const size_t n = text.size();
    std::vector<BreakAfter> out(n, BreakAfter::Never);
    for (size_t i = 0; i + 1 < n; ++i) {
        const char32_t c = text[i], next = text[i + 1];
        if (c == U'\n') {
            out[i] = BreakAfter::Mandatory;
            continue;
        }
        if (mayNotEndLine(c) || mayNotStartLine(next) || next == U' ') continue;
        if (c == U' ' || c == U'-' || isIdeographic(c) || isIdeographic(next)) out[i] = BreakAfter::Allowed;
    }
    return out;
}

}  // namespace eng
