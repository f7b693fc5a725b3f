// A label draws its text however many times the game was booted and quit in
// one process: nothing a boot leaves behind may blank the text of the next,
// not even a resource root of its own that went away with its test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/render/Renderer.h"
#include "engine/text/Label.h"
#include "support/ResourceOverlay.h"
#include "support/TestHost.h"

namespace {

// Light pixels inside the label's box on the last frame (the label is white
// on black).
int litPixels(const eng::Label* label) {
    const eng::Director& director = eng::Director::shared();
    const float scale = director.getViewScale();
    const eng::Size size = label->getContentSize();
    const eng::Point origin = label->getPosition() - eng::Point(size.width / 2, size.height / 2);
    const int height = eng::Renderer::shared().pixelHeight();
    int lit = 0;
    for (float y = 0; y < size.height; y += 1)
        for (float x = 0; x < size.width; x += 1) {
            const int px = static_cast<int>(director.getViewOffset().x + (origin.x + x) * scale);
            const int py = height - static_cast<int>(director.getViewOffset().y + (origin.y + y) * scale);
            eng::Color4B c;
            if (eng::Renderer::shared().readLastFramePixel(px, py, c) && c.r > 128 && c.g > 128) ++lit;
        }
    return lit;
}

}  // namespace

TEST(LabelBoots, TextIsDrawnAfterManyBoots) {
    constexpr int BOOTS = 12;
    for (int boot = 0; boot < BOOTS; ++boot) {
        SCOPED_TRACE(boot);
        // Every other boot runs on a resource root that is removed after it.
        std::unique_ptr<ResourceOverlay> overlay;
        TestHost::Options options;
        options.pixels = true;
        if (boot % 2 == 0) {
            overlay = std::make_unique<ResourceOverlay>();
            options.resources = overlay->root();
        }
        {
            TestHost host(options);
            eng::Scene* scene = eng::Director::shared().getRunningScene();
            ASSERT_NE(scene, nullptr);
            scene->addChild(eng::ColorLayer::create(eng::Color4B(0, 0, 0, 255)), 1000);
            // A size no earlier boot asked for: its face is opened now.
            eng::Label* label = eng::Label::create("MMMM", "MarkerFelt-Wide.ttf", 30.0f + boot);
            label->setColor(eng::Color3B(255, 255, 255));
            label->setPosition(eng::Point(320, 480));
            scene->addChild(label, 1001);
            host.step();
            EXPECT_GT(litPixels(label), 100);
        }
        overlay.reset();
    }
}
