#pragma once
// Textures by file name. The cache keeps one reference to each texture;
// `removeUnusedTextures` drops those nobody else holds.
#include <string>

#include "engine/base/RetainedMap.h"

namespace eng {

class Texture;

class TextureCache {
public:
    static TextureCache& shared();
    // Loads on first use; null (with a log line) when the file is missing or
    // not an image.
    Texture* addImage(const std::string& name);
    Texture* textureForKey(const std::string& name) const;
    void addTexture(Texture* texture, const std::string& key);
    void removeTextureForKey(const std::string& name);
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const { return m_textures.size(); }
    // Calls `visit(name, texture)` for each texture held, in name order; a
    // texture whose reference count is 1 is held by the cache alone and goes
    // at the next `removeUnusedTextures`.
    template <typename Visit>
    void forEachTexture(Visit visit) const {
        m_textures.forEach(visit);
    }

private:
    RetainedMap<Texture> m_textures;
};

}  // namespace eng
