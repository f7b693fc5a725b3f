/*
 * Turns a font name, a pixel size and a script into an opened SDL_ttf face and keeps it for reuse.
 * fontFor starts the font engine on demand, asks resolveFontPath for a file and opens that file
 * once per size. resolveFontPath tries the script's fallback face ahead of the named font and ends
 * at a last-resort face; its lookups go through findFile, which prefers resources to the system's
 * folders. Failed opens and failed system lookups are remembered too, until clear().
 */
#include "engine/text/FontCache.h"

#include <SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/sdl/TtfFace.h"

namespace eng {

namespace {

const char* const kCjkFace = "wqy-microhei.ttc";
const char* const kArabicFace = "DejaVuSans.ttf";
const char* const kLastResortFace = "DejaVuSans-Bold.ttf";

const char* const kSystemFolders[] = {
    "/usr/share/fonts/truetype/wqy/",  "/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/quicksand/",
    "/usr/share/fonts/truetype/noto/", "/usr/share/fonts/opentype/noto/",
};

// A failed start is not remembered, so the next call tries again.
bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log("FontCache: the font engine cannot start: %s", TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

TextScript scriptOfCodepoint(char32_t cp, bool& neutral) {
    neutral = false;
    if ((cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0x08A0 && cp <= 0x08FF) ||
        (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF)) {
        // Arabic digits and punctuation still belong to the Arabic face.
        return TextScript::Arabic;
    }
    // Ideographic punctuation, kana, Hangul and fullwidth forms count as CJK here and are not
    // neutral: U+3002 keeps the CJK face even between Latin words.
    if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xA960 && cp <= 0xA97F) ||
        (cp >= 0xAC00 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
        (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF)) {
        return TextScript::CJK;
    }
    if (cp < 0x80) {
        bool letter = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
        neutral = !letter;
    } else if ((cp >= 0x2000 && cp <= 0x206F) || cp == 0xA0) {
        neutral = true;  // general punctuation and spaces
    }
    // Letters outside the ranges above, Cyrillic for instance, end here as strong Latin, so the
    // named font draws them.
    return TextScript::Latin;
}

FontCache& FontCache::shared() {
    // Never destroyed: fonts must not be closed after the font engine has
    // shut down at process exit.
    static FontCache* cache = new FontCache();
    return *cache;
}

std::string FontCache::findFile(const std::string& name) {
    if (name.empty()) return "";
    // Resources through the file utilities, whose answers go with the
    // resource root: a root of an earlier boot may be gone.
    FileUtils& files = FileUtils::shared();
    std::string path = files.fullPathForFilename(name);
    if (path.empty()) path = files.fullPathForFilename("fonts/" + name);
    if (!path.empty()) return path;
    auto cached = m_systemPaths.find(name);
    if (cached != m_systemPaths.end()) return cached->second;
    for (const char* folder : kSystemFolders) {
        path = files.fullPathForFilename(std::string(folder) + name);  // an absolute path: found as it is
        if (!path.empty()) break;
    }
    // A miss is stored as an empty path, which spares later calls the walk through the folders.
    m_systemPaths[name] = path;
    return path;
}

std::string FontCache::resolveFontPath(const std::string& name, TextScript script) {
    std::string path;
    if (script == TextScript::CJK) path = findFile(kCjkFace);
    if (script == TextScript::Arabic) path = findFile(kArabicFace);
    if (path.empty()) path = findFile(name);
    if (path.empty()) {
        // operator[] inserts false for a new name, so the first miss logs and later ones stay
        // quiet, even after clear().
        if (!m_reportedMissing[name]) {
            m_reportedMissing[name] = true;
            log("FontCache: font \"%s\" not found, using %s", name.c_str(), kLastResortFace);
        }
        path = findFile(kLastResortFace);
        if (path.empty()) path = findFile(kArabicFace);
    }
    return path;
}

FontCache::Face* FontCache::fontFor(const std::string& name, int pixelSize, TextScript script) {
    if (!ensureTtf()) return nullptr;
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 512) pixelSize = 512;
    std::string path = resolveFontPath(name, script);
    if (path.empty()) return nullptr;
    // Keyed by the resolved path and the clamped size: names that fall back to one file share a
    // face, and sizes 600 and 512 share an entry.
    auto key = std::make_pair(path, pixelSize);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end()) return found->second;
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, 0);
    if (!font) log("FontCache: cannot open %s: %s", path.c_str(), TTF_GetError());
    Face* face = font ? new Face{font} : nullptr;
    // A null is stored as well, so a file that does not open is tried and logged once per size.
    m_fonts[key] = face;
    return face;
}

bool FontCache::opensFromResources(const std::string& name) {
    if (name.empty() || !ensureTtf()) return false;
    FileUtils& files = FileUtils::shared();
    std::string path = files.fullPathForFilename(name);
    if (path.empty()) path = files.fullPathForFilename("fonts/" + name);
    if (path.empty()) return false;
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), 14, 0);
    if (!font) {
        log("FontCache: cannot open %s: %s", path.c_str(), TTF_GetError());
        return false;
    }
    TTF_CloseFont(font);
    return true;
}

// Pointers handed out by fontFor dangle after this, so callers must fetch their faces again.
void FontCache::clear() {
    for (auto& entry : m_fonts) {
        if (!entry.second) continue;
        TTF_CloseFont(entry.second->ttf);
        delete entry.second;
    }
    m_fonts.clear();
    m_systemPaths.clear();
}

}  // namespace eng
