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
    addTexture(texture, name);
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (!texture) {
        log("TextureCache: no texture to add as %s", key.c_str());
        return;
    }
    texture->retain();
    auto it = m_textures.find(key);
    if (it != m_textures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        m_textures.emplace(key, texture);
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = m_textures.find(name);
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : m_textures) entry.second->release();
    m_textures.clear();
}

}  // namespace eng
