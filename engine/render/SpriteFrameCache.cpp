/*
 * Reads atlas plists into named sprite frames and remembers which plists were loaded. Loading one
 * finds its texture first, then parses each entry of its "frames" dictionary, checks the rectangle
 * against the texture's size and files the resulting frame under its entry name. A bad entry is
 * logged and skipped without failing the atlas. The frame map and the record of loaded plists must
 * stay in step: whenever frames are dropped the record is cleared too, or a later load would
 * return early with frames absent.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {
namespace {

// Every number in a text such as "{{1,2},{3,4}}", in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A sign or dot that starts no number leaves `end` at `p`, and the scan steps over
            // that one character. "{{1,2},{-3,4}}" gives 1, 2, -3, 4.
            if (end != p) {
                numbers.push_back(value);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return numbers;
}

// Needed because strtof turns a text such as "1e99" into infinity, which would upset the bounds
// check and later geometry.
bool allFinite(const std::vector<float>& numbers) {
    for (float n : numbers)
        if (!std::isfinite(n)) return false;
    return true;
}

// Takes either a text such as "{{2,3},{40,20}}" under "rect" (origin 2,3, size 40x20) or the four
// separate keys. A "rect" text that does not hold exactly four finite numbers fails at once,
// without trying the separate keys.
bool readRect(const Dictionary& entry, Rect& rect) {
    if (String* text = entry.stringForKey("rect")) {
        std::vector<float> n = numbersIn(text->getString());
        if (n.size() != 4 || !allFinite(n)) return false;
        rect = Rect(n[0], n[1], n[2], n[3]);
        return true;
    }
    for (const char* key : {"x", "y", "w", "h"})
        if (!entry.objectForKey(key)) return false;
    rect = Rect(entry.floatForKey("x"), entry.floatForKey("y"), entry.floatForKey("w"), entry.floatForKey("h"));
    return allFinite({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
}

// A pair "{a,b}"; absent leaves a and b alone, malformed gives false.
bool readPair(const Dictionary& entry, const char* key, float& a, float& b) {
    String* text = entry.stringForKey(key);
    // No text but some other value under the key counts as malformed; nothing under it is fine,
    // and the caller's defaults stand.
    if (!text) return !entry.objectForKey(key);
    std::vector<float> n = numbersIn(text->getString());
    if (n.size() != 2 || !allFinite(n)) return false;
    a = n[0];
    b = n[1];
    return true;
}

// Accepts the flag as text or as an integer; an absent key or a value of another type reads as
// false.
bool readBool(const Dictionary& entry, const char* key) {
    Ref* value = entry.objectForKey(key);
    if (auto* s = dynamic_cast<String*>(value)) return s->boolValue();
    if (auto* i = dynamic_cast<Integer*>(value)) return i->getValue() != 0;
    return false;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // The slash is kept so a name can be appended directly: "ui/menu.plist" gives "ui/", and
    // "menu.plist" gives an empty text.
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot counts only after the last slash, so "ui/menu.plist" becomes "ui/menu.png" while
    // "v1.2/menu" becomes "v1.2/menu.png".
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".png";
}

std::string textureNameFor(const std::string& plist, const Dictionary& atlas) {
    std::string name = atlas.textForKey("texture");
    if (name.empty()) return withPngExtension(plist);
    std::string besidePlist = directoryOf(plist) + name;
    // A file beside the plist wins; otherwise the name is passed on as written. For a plist
    // without a directory both names are equal, and the file test is skipped.
    if (besidePlist != name && FileUtils::shared().isFileExist(besidePlist)) return besidePlist;
    return name;
}

// The piece's rectangle as it lies in the atlas (turned pieces swap sides)
// must be inside the image.
bool fitsTexture(const Rect& rect, bool rotated, const Texture& texture) {
    // A 40x20 piece stored turned at (2,3) covers 20x40 in the atlas, so the image must be at
    // least 22 wide and 43 high.
    float w = rotated ? rect.size.height : rect.size.width;
    float h = rotated ? rect.size.width : rect.size.height;
    return rect.size.width > 0 && rect.size.height > 0 && rect.origin.x >= 0 && rect.origin.y >= 0 &&
           rect.origin.x + w <= texture.pixelsWide() && rect.origin.y + h <= texture.pixelsHigh();
}

SpriteFrame* frameFromEntry(const std::string& plist, const std::string& name, const Dictionary& entry,
                            Texture* texture) {
    Rect rect;
    Point offset;
    Size sourceSize;
    if (!readRect(entry, rect) || !readPair(entry, "offset", offset.x, offset.y) ||
        !readPair(entry, "sourceSize", sourceSize.width, sourceSize.height)) {
        log("SpriteFrameCache: %s: frame %s has a malformed rect, offset or sourceSize", plist.c_str(), name.c_str());
        return nullptr;
    }
    bool rotated = readBool(entry, "rotated");
    if (!fitsTexture(rect, rotated, *texture)) {
        log("SpriteFrameCache: %s: frame %s lies outside its %dx%d texture", plist.c_str(), name.c_str(),
            texture->pixelsWide(), texture->pixelsHigh());
        return nullptr;
    }
    return SpriteFrame::create(texture, rect, rotated, offset, sourceSize);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    // Never deleted, so leaving the program runs no destructor on the cache and its frames.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // The key is the plist name exactly as passed. Failed loads are not recorded, so they are
    // tried again at the next call.
    if (m_loadedAtlases.count(plist)) return true;
    Dictionary* atlas = Plist::dictionaryFromFile(plist);  // autoreleased; logs when unreadable
    if (!atlas) return false;
    Dictionary* frames = atlas->dictionaryForKey("frames");
    if (!frames) {
        log("SpriteFrameCache: %s has no \"frames\" dictionary", plist.c_str());
        return false;
    }
    // The texture must come before the frames, since each rectangle is checked against its size.
    Texture* texture = TextureCache::shared().addImage(textureNameFor(plist, *atlas));
    if (!texture) {
        log("SpriteFrameCache: %s: no texture, no frames loaded", plist.c_str());
        return false;
    }
    for (const auto& entry : frames->entries()) {
        auto* frameEntry = dynamic_cast<Dictionary*>(entry.second);
        if (!frameEntry) {
            log("SpriteFrameCache: %s: frame %s is not a dictionary", plist.c_str(), entry.first.c_str());
            continue;
        }
        if (SpriteFrame* frame = frameFromEntry(plist, entry.first, *frameEntry, texture))
            addSpriteFrame(frame, entry.first);
    }
    // Marked as loaded even if some entries were skipped, so their log lines are not repeated at
    // each request.
    m_loadedAtlases[plist] = true;
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) { m_frames.put(name, frame); }

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const { return m_frames.find(name); }

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    m_loadedAtlases.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // An atlas that lost frames must load again when asked for.
    if (m_frames.eraseUnused()) m_loadedAtlases.clear();
}

}  // namespace eng
