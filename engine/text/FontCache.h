#pragma once
// Opened TTF fonts by file and pixel size, and the choice of a font for a
// piece of text. A font name from a layout document or the code (for example
// "MarkerFelt-Wide.ttf") is looked up through the search paths, first as
// given and then below "fonts/". Scripts the named font may not cover get a
// fallback face: CJK text "wqy-microhei.ttc", Arabic "DejaVuSans.ttf" (both
// looked up the same way, then in the system's font folders). A name that is
// found nowhere falls back to "DejaVuSans-Bold.ttf", with one log line.
#include <map>
#include <string>
#include <utility>

namespace eng {

// The script class of a run of text: decides the fallback face and the
// shaping settings.
enum class TextScript { Latin, Arabic, CJK };

// Classifies one code point; `neutral` is set for spaces, digits and
// punctuation, which take the script of the text around them.
TextScript scriptOfCodepoint(char32_t cp, bool& neutral);

class FontCache {
public:
    static FontCache& shared();

    // An opened face at one size; only the text backend's own sources see
    // inside.
    struct Face;

    // The font for `name` at `pixelSize` that suits `script`; null only when
    // no font file at all can be opened (logged once per name).
    Face* fontFor(const std::string& name, int pixelSize, TextScript script);
    // Absolute path of the face used for `name` and `script`; "" if none.
    std::string resolveFontPath(const std::string& name, TextScript script);
    // Whether the resource set itself holds `name` (as given or below
    // "fonts/") as a font file that opens; the system's folders do not
    // count. For the launch's check of the install.
    bool opensFromResources(const std::string& name);
    // Closes every font (at shutdown, or in tests).
    void clear();

private:
    std::string findFile(const std::string& name);
    std::map<std::pair<std::string, int>, Face*> m_fonts;  // null: the file did not open
    std::map<std::string, std::string> m_systemPaths;      // found in the system's font folders, or ""
    std::map<std::string, bool> m_reportedMissing;
};

}  // namespace eng
