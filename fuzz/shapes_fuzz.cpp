// Feeds arbitrary text to the shape cache as a shape document, then builds a
// body from every shape it accepted and steps a world with them.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/Cb2ShapeCache.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        eng::setLogSink([](const std::string&) {}, false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::Dictionary* root = eng::Plist::dictionaryFromText(text, "fuzz_shapes.plist");
    Cb2ShapeCache* cache = Cb2ShapeCache::sharedShapeCache();
    if (root && cache->addShapesWithDictionary(root, "fuzz_shapes.plist")) {
        b2World world(b2Vec2(0, -10));
        eng::Dictionary* bodies = root->dictionaryForKey("bodies");
        if (bodies) {
            for (const auto& entry : bodies->entries()) {
                if (!cache->hasShape(entry.first.c_str())) continue;
                b2BodyDef def;
                def.type = b2_dynamicBody;
                b2Body* body = world.CreateBody(&def);
                cache->addFixturesToBody(body, entry.first.c_str());
                cache->anchorPointForShape(entry.first.c_str());
            }
        }
        world.Step(1.0f / 60, 8, 1);
    }
    Cb2ShapeCache::purgeShapeCache();
    eng::AutoreleasePool::shared().drain();
    return 0;
}
