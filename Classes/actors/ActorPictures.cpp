/*
 * Looks up sprite frames by name, logging a miss under its owner's name, and builds picture actors
 * through CActor's factory. Null passes straight on to the caller, so both results need a check
 * before use.
 */
#include "actors/ActorPictures.h"

#include "actors/CActor.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"

namespace ActorPictures {

eng::SpriteFrame* frameOrLog(const std::string& name, const char* owner) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(name);
    if (!frame) eng::log("%s: no sprite frame %s", owner, name.c_str());
    return frame;
}

CActor* pictureActor(int kind, int z, const std::string& image, const eng::Point& anchor, const eng::Point& at) {
    CActor* actor = CActor::actorWithFile(kind, z, image.c_str());
    if (!actor) return nullptr;
    actor->setAnchorPoint(anchor);
    actor->setPosition(at);
    return actor;
}

}  // namespace ActorPictures
