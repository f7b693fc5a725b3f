// The browser build links no dictionary: Chinese there breaks by the
// line-breaking rules alone.
#include "engine/text/WordBounds.h"

namespace eng {

std::vector<bool> dictionaryWordEnds(const std::u32string& /*text*/, const char* /*language*/) { return {}; }

}  // namespace eng
