/*
 * Turns a numbered run of pictures into one engine animation. Both public methods walk the numbers
 * from 0 to count - 1, collect the frames they find in that order and hand the list to build,
 * which decides between an animation and null. The source differs: whole textures in one, named
 * sprite frames in the other.
 */
#include "data/CAnimationHelper.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace {
eng::Animation* build(std::vector<eng::SpriteFrame*>& frames, float delay, const char* prefix) {
    if (frames.empty()) {
        eng::log("CAnimationHelper: no frames for %s", prefix);
        return nullptr;
    }
    return eng::Animation::create(frames, delay);
}
}  // namespace

eng::Animation* CAnimationHelper::animationWithFile(const char* prefix, int count, float delay) {
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < count; ++i) {
        const std::string name = eng::format("%s%d.png", prefix, i);
        eng::Texture* texture = eng::TextureCache::shared().addImage(name);
        // A gap shortens the animation instead of ending it: with count 3 and picture 1 missing,
        // the list holds pictures 0 and 2, shown one after the other.
        if (!texture) continue;
        frames.push_back(eng::SpriteFrame::create(
            texture, eng::Rect(0, 0, float(texture->pixelsWide()), float(texture->pixelsHigh()))));
    }
    return build(frames, delay, prefix);
}

eng::Animation* CAnimationHelper::animationWithFrame(const char* prefix, int count, float delay) {
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < count; ++i) {
        const std::string name = eng::format("%s%d.png", prefix, i);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(name);
        if (!frame) {
            eng::log("CAnimationHelper: no sprite frame %s", name.c_str());
            continue;
        }
        frames.push_back(frame);
    }
    return build(frames, delay, prefix);
}
