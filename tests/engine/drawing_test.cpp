// What the director, colour layers and progress timers put on screen, read
// back from the off-screen target.
#include <vector>

#include "EngineTestSupport.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

using namespace eng;

class DrawingTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(Renderer::shared().init(RenderTarget::Offscreen, 480, 800, ""));
        director.setFrameSize(480, 800);  // letterboxed: 40 pixel borders top and bottom
        director.setDesignResolutionSize(320, 480);
        director.setClearColor(Color4B(0, 0, 0, 255));
    }
    void TearDown() override {
        director.end();
        Renderer::shared().init(RenderTarget::Null, 640, 960, "");
        director.setFrameSize(640, 960);
        EngineFixture::TearDown();
    }
    // Pixel at a design point (y up), from the last frame.
    Color4B at(float x, float y) {
        Color4B c;
        const float s = director.getViewScale();
        const int px = static_cast<int>(director.getViewOffset().x + x * s);
        const int py = static_cast<int>(800 - (director.getViewOffset().y + y * s));
        EXPECT_TRUE(Renderer::shared().readLastFramePixel(px, py, c));
        return c;
    }
    Director& director = Director::shared();
};

TEST_F(DrawingTest, ColorLayerFillsTheDesignAreaInsideTheLetterbox) {
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(255, 0, 0, 255)));
    director.runWithScene(scene);
    director.drawScene(1.0f / 60);
    Color4B inside = at(160, 240);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    Color4B border;
    ASSERT_TRUE(Renderer::shared().readLastFramePixel(240, 20, border));  // top border
    EXPECT_EQ(border.r, 0);
}

TEST_F(DrawingTest, ProgressBarShowsItsShareOfTheSprite) {
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    Texture* texture = Texture::createWithRGBA(white.data(), 8, 8);
    ASSERT_NE(texture, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(255, 0, 0, 255)));
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(texture));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Point(0, 0));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(50);
    bar->setScale(80.0f / bar->getContentSize().width);
    bar->setPosition(160, 240);
    scene->addChild(bar);
    director.runWithScene(scene);
    director.drawScene(1.0f / 60);
    EXPECT_EQ(at(140, 240).g, 255);  // left half: the white sprite
    EXPECT_EQ(at(180, 240).g, 0);    // right half: the red layer below
}

TEST_F(DrawingTest, CrossFadeDrawsTheOldSceneFadingOverTheNewOne) {
    Scene* old = Scene::create();
    old->addChild(ColorLayer::create(Color4B(0, 0, 255, 255)));
    director.runWithScene(old);
    director.drawScene(1.0f / 60);
    Scene* fresh = Scene::create();
    fresh->addChild(ColorLayer::create(Color4B(255, 0, 0, 255)));
    director.replaceSceneWithCrossFade(fresh, 0.5f);
    director.drawScene(1.0f / 60);
    EXPECT_GT(at(160, 240).b, 250);  // the switch frame still shows the old scene
    for (int i = 0; i < 15; ++i) director.drawScene(1.0f / 60);
    Color4B half = at(160, 240);
    EXPECT_NEAR(half.b, 128, 10);
    EXPECT_NEAR(half.r, 128, 10);
    for (int i = 0; i < 15; ++i) director.drawScene(1.0f / 60);
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(at(160, 240).r, 255);
    EXPECT_EQ(at(160, 240).b, 0);
}
