#pragma once
// Sprite frames by name, loaded from atlas ".plist" files (format documented
// in docs/formats.md).
#include <map>
#include <string>

#include "engine/base/RetainedMap.h"

namespace eng {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();
    // Loads every frame of the atlas; its texture is the "texture" entry of
    // the plist, else the plist's name with ".png". False when unreadable.
    bool addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;  // null when absent
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();

private:
    RetainedMap<SpriteFrame> m_frames;
    std::map<std::string, bool> m_loadedAtlases;
};

}  // namespace eng
