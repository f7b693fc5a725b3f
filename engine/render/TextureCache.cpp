/*
 * Shares textures by name through one retaining map: addImage looks there first and, on a miss,
 * creates the texture and stores it for later calls.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace eng {

TextureCache& TextureCache::shared() {
    // Never destroyed, like the renderer its textures belong to.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = textureForKey(name)) return cached;
    Texture* texture = Texture::createWithFile(name);
    if (!texture) return nullptr;  // the texture logged why
    // The texture comes autoreleased, so the map's own reference is what keeps it for later calls.
    addTexture(texture, name);
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& name) const { return m_textures.find(name); }

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (!texture) {
        log("TextureCache: no texture to add as %s", key.c_str());
        return;
    }
    m_textures.put(key, texture);
}

// Whoever still holds the texture keeps it, and a later addImage of this name creates a separate
// one.
void TextureCache::removeTextureForKey(const std::string& name) { m_textures.erase(name); }

void TextureCache::removeUnusedTextures() { m_textures.eraseUnused(); }

void TextureCache::removeAllTextures() { m_textures.clear(); }

}  // namespace eng
