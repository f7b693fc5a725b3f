/*
 * Translates libunibreak's answer for each code point into BreakAfter; codes other than must-break
 * and allow-break stay Never.
 */
#include "engine/text/Uax14.h"

#include <linebreak.h>

#include <mutex>

namespace eng {

std::vector<BreakAfter> uax14Breaks(const std::u32string& text, const char* language) {
    static std::once_flag once;
    // Runs the library's set-up before its first use, and only once even when several threads call
    // in together.
    std::call_once(once, init_linebreak);
    const size_t n = text.size();
    std::vector<BreakAfter> out(n, BreakAfter::Never);
    if (n == 0) return out;
    std::vector<char> brks(n);
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), n, language, brks.data());
    for (size_t i = 0; i < n; ++i) {
        if (brks[i] == LINEBREAK_MUSTBREAK)
            out[i] = BreakAfter::Mandatory;
        else if (brks[i] == LINEBREAK_ALLOWBREAK)
            out[i] = BreakAfter::Allowed;
    }
    return out;
}

}  // namespace eng
