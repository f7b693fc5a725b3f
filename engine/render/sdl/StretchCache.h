#pragma once
// Pictures stretched once and copied 1:1 afterwards, for SDL's software
// renderer. It stretches a scaled picture again each time it is drawn
// (SDL_SoftStretchLinear, into a temporary surface when it blends); the map
// zoomed out or a pulsing prompt are drawn at the same few sizes frame after
// frame. Here the stretch is made by SDL itself, with the same call on the
// same rectangles, into a picture of its own that is kept; copying that
// picture 1:1 with the draw's colour, alpha and blending gives the pixels the
// scaled draw gives. Pictures not used for a while, or past a memory budget,
// are dropped (a zoom that changed leaves its old sizes unused).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace eng {

class StretchCache {
public:
    StretchCache() = default;
    StretchCache(const StretchCache&) = delete;
    StretchCache& operator=(const StretchCache&) = delete;
    ~StretchCache() { clear(); }

    // `from` of `source` (the texture numbered `serial`) stretched to
    // width x height, made on first use; null (with a log line) when it
    // cannot be made. Valid until the next `endFrame` or `clear`.
    SDL_Surface* stretched(SDL_Renderer* renderer, SDL_Texture* source, uint64_t serial, const SDL_Rect& from,
                           int width, int height);
    // A frame was drawn: pictures unused for kKeepFrames frames go, then the
    // least recently used ones while the cache is over its budget.
    void endFrame();
    // Before the renderer that owns the pictures is destroyed.
    void clear();

    size_t pictures() const { return m_entries.size(); }
    size_t bytes() const { return m_bytes; }

    // Pictures are kept while they are in use: a still zoom uses its sizes
    // every frame, a pulsing prompt each of its sizes for a few frames in a
    // row, and a zoom or a prompt that moves on should not leave its old
    // sizes taking memory (each is stretched again, as SDL would, should it
    // come back). The budget holds the three pages of the map zoomed out.
    static constexpr unsigned kKeepFrames = 8;
    static constexpr size_t kBudgetBytes = 16u << 20;

private:
    struct Key {
        uint64_t serial;
        int x, y, w, h;  // the source rectangle
        int width, height;
        bool operator==(const Key& other) const;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        SDL_Surface* picture = nullptr;
        size_t bytes = 0;
        unsigned lastUsed = 0;
    };
    SDL_Surface* make(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect& from, int width, int height);
    void evictOldest();

    std::unordered_map<Key, Entry, KeyHash> m_entries;
    size_t m_bytes = 0;
    unsigned m_frame = 0;
    bool m_failureLogged = false;
};

}  // namespace eng
