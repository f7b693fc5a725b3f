#pragma once
// Actors made from pictures, for the screens that dress a play field: the
// level screen and the editor's picture of it.
#include <string>

#include "engine/base/Geometry.h"

class CActor;
namespace eng {
class SpriteFrame;
}  // namespace eng

namespace ActorPictures {

// The frame `name` of the sprite frame cache; null, with a log line that
// names `owner`, when the cache has no such frame.
eng::SpriteFrame* frameOrLog(const std::string& name, const char* owner);

// A picture actor of `image` with `anchor`, at `at`; null when there is no
// such picture (the texture cache logs it).
CActor* pictureActor(int kind, int z, const std::string& image, const eng::Point& anchor, const eng::Point& at);

}  // namespace ActorPictures
