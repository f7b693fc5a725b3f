// Feeds arbitrary text to the shape cache as a shape document, then builds a
// static body from every shape it accepted, drops a bubble on them and steps
// the world.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/Cb2ShapeCache.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/platform/Plist.h"
#include "fuzz/FuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        fuzz::silenceLog();
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::Dictionary* root = eng::Plist::dictionaryFromText(text, "fuzz_shapes.plist");
    Cb2ShapeCache* cache = Cb2ShapeCache::sharedShapeCache();
    if (root && cache->addShapesWithDictionary(root, "fuzz_shapes.plist")) {
        // As in the game: shaped bodies are static, and a bubble (a dynamic
        // circle of fixed rotation) falls onto them.
        b2World world(b2Vec2(0, -10));
        eng::Dictionary* bodies = root->dictionaryForKey("bodies");
        if (bodies) {
            for (const auto& entry : bodies->entries()) {
                if (!cache->hasShape(entry.first.c_str())) continue;
                b2BodyDef def;
                b2Body* body = world.CreateBody(&def);
                cache->addFixturesToBody(body, entry.first.c_str());
                cache->anchorPointForShape(entry.first.c_str());
            }
        }
        b2BodyDef bubbleDef;
        bubbleDef.type = b2_dynamicBody;
        bubbleDef.fixedRotation = true;
        bubbleDef.position.Set(0, 2);
        b2CircleShape circle;
        circle.m_radius = 0.45f;
        world.CreateBody(&bubbleDef)->CreateFixture(&circle, 2);
        for (int i = 0; i < 10; ++i) world.Step(1.0f / 60, 8, 1);
    }
    Cb2ShapeCache::purgeShapeCache();
    eng::AutoreleasePool::shared().drain();
    return 0;
}
