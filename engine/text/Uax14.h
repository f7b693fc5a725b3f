#pragma once
// The line-break opportunities of the Unicode line-breaking rules (UAX #14)
// in a language's tailoring, per code point: whether a line may or must end
// after it. LineBreaks builds the game's preferences on top. The desktop
// asks libunibreak (native/); the browser build, which has no build of that
// library, keeps to the plain rules a reader of its texts needs (web/).
#include <string>
#include <vector>

namespace eng {

enum class BreakAfter : char { Never, Allowed, Mandatory };

// `language`: "en", "ja", "zh", "ko", ... as the library names them.
std::vector<BreakAfter> uax14Breaks(const std::u32string& text, const char* language);

}  // namespace eng
