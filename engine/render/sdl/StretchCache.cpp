/*
 * Keeps pictures stretched by SDL so that a scaled draw can be repeated as a 1:1 copy. A lookup
 * either stamps a kept picture with the current frame or has SDL draw the stretch into a canvas
 * texture and reads it back into a surface. Memory is only trimmed when a frame ends, so a frame
 * may overshoot the budget and its surfaces stay valid until then. The cache owns the surfaces;
 * callers must not free them.
 */
#include "engine/render/sdl/StretchCache.h"

#include <functional>

#include "engine/base/Log.h"

namespace eng {

bool StretchCache::Key::operator==(const Key& other) const {
    return serial == other.serial && x == other.x && y == other.y && w == other.w && h == other.h &&
           width == other.width && height == other.height;
}

size_t StretchCache::KeyHash::operator()(const Key& key) const {
    // Multiplying before each xor makes the order count, so swapped fields such as x and y give
    // different hashes as a rule.
    size_t hash = std::hash<uint64_t>()(key.serial);
    for (int part : {key.x, key.y, key.w, key.h, key.width, key.height})
        hash = hash * 1000003u ^ std::hash<int>()(part);
    return hash;
}

SDL_Surface* StretchCache::stretched(SDL_Renderer* renderer, SDL_Texture* source, uint64_t serial, const SDL_Rect& from,
                                     int width, int height) {
    const Key key{serial, from.x, from.y, from.w, from.h, width, height};
    auto found = m_entries.find(key);
    // A hit never looks at `source`: pixels changed under the same serial would go on showing the
    // old picture.
    if (found != m_entries.end()) {
        found->second.lastUsed = m_frame;
        return found->second.picture;
    }
    SDL_Surface* picture = make(renderer, source, from, width, height);
    // Failures are not remembered, so the next draw of this key tries again.
    if (!picture) return nullptr;
    // Widened before multiplying so a large picture cannot overflow int. 1024 x 1024 counts
    // 4194304 bytes, so four of them just fill the budget.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    m_entries.emplace(key, Entry{picture, bytes, m_frame});
    m_bytes += bytes;
    return picture;
}

SDL_Surface* StretchCache::make(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect& from, int width,
                                int height) {
    SDL_Texture* canvas =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas || !picture) {
        if (!m_failureLogged) log("Renderer: cannot keep a stretched picture (%s)", SDL_GetError());
        m_failureLogged = true;
        if (canvas) SDL_DestroyTexture(canvas);
        if (picture) SDL_FreeSurface(picture);
        return nullptr;
    }
    // The stretch alone, as SDL makes it before it blends: no blending, no
    // colour. SDL's own scaled copy also marks the source as scaled, as the
    // draw it stands for would.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    const SDL_Rect whole{0, 0, width, height};
    // Reading the canvas runs the copy; setting the target back gives back the view and the clip.
    bool made = SDL_SetRenderTarget(renderer, canvas) == 0 && SDL_RenderCopy(renderer, source, &from, &whole) == 0 &&
                SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch) == 0;
    // The call stands before `&& made` so that the old target comes back even when the stretch
    // failed.
    made = SDL_SetRenderTarget(renderer, target) == 0 && made;
    // Ordinary draws use this texture too, so its state is put back on failure as well.
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_DestroyTexture(canvas);
    if (!made) {
        if (!m_failureLogged) log("Renderer: cannot stretch a picture once (%s)", SDL_GetError());
        m_failureLogged = true;
        SDL_FreeSurface(picture);
        return nullptr;
    }
    return picture;
}

void StretchCache::endFrame() {
    ++m_frame;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Used in frame 10, a picture survives the calls that reach 11 to 18 and goes at 19. The
        // unsigned difference stays right when the counter wraps.
        if (m_frame - it->second.lastUsed > kKeepFrames) {
            m_bytes -= it->second.bytes;
            SDL_FreeSurface(it->second.picture);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    while (m_bytes > kBudgetBytes && !m_entries.empty()) evictOldest();
}

void StretchCache::evictOldest() {
    // Needs a non-empty map, which endFrame checks. Ages are compared instead of raw frame
    // numbers, so a wrapped counter does not upset the order.
    auto oldest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (m_frame - it->second.lastUsed > m_frame - oldest->second.lastUsed) oldest = it;
    m_bytes -= oldest->second.bytes;
    SDL_FreeSurface(oldest->second.picture);
    m_entries.erase(oldest);
}

void StretchCache::clear() {
    for (auto& [key, entry] : m_entries) SDL_FreeSurface(entry.picture);
    m_entries.clear();
    m_bytes = 0;
}

}  // namespace eng
