#include "engine/render/sdl/StretchCache.h"

#include <functional>

#include "engine/base/Log.h"

namespace eng {

bool StretchCache::Key::operator==(const Key& other) const {
    return serial == other.serial && x == other.x && y == other.y && w == other.w && h == other.h &&
           width == other.width && height == other.height;
}

size_t StretchCache::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<uint64_t>()(key.serial);
    for (int part : {key.x, key.y, key.w, key.h, key.width, key.height})
        hash = hash * 1000003u ^ std::hash<int>()(part);
    return hash;
}

SDL_Texture* StretchCache::stretched(SDL_Renderer* renderer, SDL_Texture* source, uint64_t serial, const SDL_Rect& from,
                                     int width, int height) {
    const Key key{serial, from.x, from.y, from.w, from.h, width, height};
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        found->second.lastUsed = m_frame;
        return found->second.picture;
    }
    SDL_Texture* picture = make(renderer, source, from, width, height);
    if (!picture) return nullptr;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    m_entries.emplace(key, Entry{picture, bytes, m_frame});
    m_bytes += bytes;
    return picture;
}

SDL_Texture* StretchCache::make(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect& from, int width,
                                int height) {
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!picture) {
        if (!m_failureLogged) log("Renderer: cannot keep a stretched picture (%s)", SDL_GetError());
        m_failureLogged = true;
        return nullptr;
    }
    // The stretch alone, as SDL makes it before it blends: no blending, no colour.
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
    // Setting the target back runs the copy, and gives back the view and the clip.
    const bool made = SDL_SetRenderTarget(renderer, picture) == 0 &&
                      SDL_RenderCopy(renderer, source, &from, &whole) == 0 &&
                      SDL_SetRenderTarget(renderer, target) == 0;
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    if (!made) {
        if (!m_failureLogged) log("Renderer: cannot stretch a picture once (%s)", SDL_GetError());
        m_failureLogged = true;
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(picture);
        return nullptr;
    }
    return picture;
}

void StretchCache::endFrame() {
    ++m_frame;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (m_frame - it->second.lastUsed > kKeepFrames) {
            m_bytes -= it->second.bytes;
            SDL_DestroyTexture(it->second.picture);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    while (m_bytes > kBudgetBytes && !m_entries.empty()) evictOldest();
}

void StretchCache::evictOldest() {
    auto oldest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (m_frame - it->second.lastUsed > m_frame - oldest->second.lastUsed) oldest = it;
    m_bytes -= oldest->second.bytes;
    SDL_DestroyTexture(oldest->second.picture);
    m_entries.erase(oldest);
}

void StretchCache::clear() {
    for (auto& [key, entry] : m_entries) SDL_DestroyTexture(entry.picture);
    m_entries.clear();
    m_bytes = 0;
}

}  // namespace eng
