#pragma once
// Where a paragraph may break into lines: the Unicode line-breaking rules
// (UAX #14, engine/text/Uax14.h) in the language's tailoring, and, for Japanese,
// the places a reader would choose among them. UAX #14 lets a line break
// between any two kana or ideographs, which cuts words such as a katakana
// loanword or a number and its counter; the preferred breaks keep a run of
// katakana, a number with the character after it, and a word's kana
// ending (a kanji or katakana followed by hiragana, hiragana among
// themselves) together; Korean keeps its words (Hangul between spaces)
// whole, as Korean is set; Chinese keeps its words whole by a dictionary
// (engine/text/WordBounds.h; where the build has none, the hanzi part as the
// rules allow) and a number with its measure word. A line breaks at a preferred place where it can,
// and falls back to the other allowed places only for a word wider than
// the line.
#include <string>
#include <vector>

namespace eng {

struct LineBreaks {
    // Per code point i: a line may end after it (the last one always may).
    std::vector<bool> allowed;
    std::vector<bool> preferred;  // a subset of allowed
    std::vector<bool> mandatory;  // a hard break (line feeds are split before)
};

// `language` is the game's language code (en, zh, jp, kr, ...).
LineBreaks lineBreaks(const std::u32string& text, const std::string& language);

}  // namespace eng
