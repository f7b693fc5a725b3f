/*
 * Converts the renderer choice to and from its text form and recognises, by name, GL drivers that
 * draw on the CPU.
 */
#include "engine/render/RendererChoice.h"

#include <algorithm>
#include <cctype>

namespace eng {

// Matches exactly, capitals included, and leaves `out` unchanged on failure, so a caller's default
// survives bad text.
bool parseRendererChoice(const std::string& text, RendererChoice& out) {
    if (text == "auto")
        out = RendererChoice::Auto;
    else if (text == "accelerated")
        out = RendererChoice::Accelerated;
    else if (text == "software")
        out = RendererChoice::Software;
    else
        return false;
    return true;
}

const char* rendererChoiceName(RendererChoice choice) {
    switch (choice) {
    case RendererChoice::Accelerated:
        return "accelerated";
    case RendererChoice::Software:
        return "software";
    case RendererChoice::Auto:
        break;
    }
    // Also reached by a value outside the enum, so the result is never null.
    return "auto";
}

bool isSoftwareRasterizer(const std::string& glRendererName) {
    std::string name = glRendererName;
    // Lower-cases a copy so the search ignores case. The unsigned char parameter matters, as
    // `tolower` is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const kSoftwareNames[] = {"llvmpipe",
                                                 "softpipe",
                                                 "swrast",
                                                 "software rasterizer",
                                                 "swiftshader",
                                                 "gdi generic",
                                                 "microsoft basic render"};
    // Matches anywhere in the name, since drivers add version details around it.
    for (const char* known : kSoftwareNames)
        if (name.find(known) != std::string::npos) return true;
    return false;
}

}  // namespace eng
