#pragma once
// Where the words of a text end, by a dictionary, for the scripts that
// write words without spaces between them (Chinese). UAX #14 lets a line
// break between any two ideographs; LineBreaks uses these bounds to keep a
// Chinese word on one line. The desktop asks ICU's word segmentation
// (native/); the browser build links no dictionary and reports none (web/).
#include <string>
#include <vector>

namespace eng {

// Per code point i: a word ends after it. Empty when this build has no
// dictionary for `language` ("zh", ...): the caller then knows nothing
// about the words and keeps to the line-breaking rules alone.
std::vector<bool> dictionaryWordEnds(const std::u32string& text, const char* language);

}  // namespace eng
