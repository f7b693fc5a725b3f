// Banks drawn on the off-screen target at content scale 2 (640 x 960
// pixels): the test level holding every bubble code through bank 1, saved as
// shots/bank1_all_codes.png in the build directory, and scaled and faded
// actors read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../../tools/banks/BankFormat.h"
#include "actors/CActor.h"
#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "level/CGameScene.h"

namespace {

class BankScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldPaths_ = eng::FileUtils::shared().searchPaths();
        eng::FileUtils::shared().setSearchPaths({"hd"});
        ASSERT_TRUE(eng::Renderer::shared().init(eng::RenderTarget::Offscreen, 640, 960, ""));
        eng::Renderer::shared().setViewTransform(2, 0, 0);
        eng::Director::shared().setContentScaleFactor(2);
        CScene::purgeScene();
    }
    void TearDown() override {
        CScene::purgeScene();
        CGameScene::purgeScene();
        CAnimation::purgeAnimations();
        eng::Renderer::shared().init(eng::RenderTarget::Null, 640, 960, "");
        eng::FileUtils::shared().setSearchPaths(oldPaths_);
        eng::AutoreleasePool::shared().drain();
    }
    std::vector<std::string> oldPaths_;
};

TEST_F(BankScreenshotTest, EveryBubbleLookIsDrawnCrisply) {
    ASSERT_TRUE(CAnimation::LoadAnimations("a.bin"));
    CAnimation* bubbles = CAnimation::AnimationForId(1);
    ASSERT_NE(bubbles, nullptr);
    eng::Texture* texture = eng::TextureCache::shared().addImage("bubble.png");
    ASSERT_NE(texture, nullptr);
    bubbles->setTexture(texture);
    // One texel per pixel at content scale 2: each 64-pixel module is 32 design units.
    EXPECT_EQ(bubbles->moduleRect(0).size, eng::Size(32, 32));

    CScene* scene = CScene::sharedScene();
    ASSERT_TRUE(scene->LoadScene("test_c.bin", 0));
    ASSERT_TRUE(scene->LoadActors());
    std::set<int> codes;
    std::vector<CActor*> actors;
    for (int i = 0; i < scene->recordCount(); ++i) {
        CActor* actor = scene->AllocActor(i, 0, true);
        ASSERT_NE(actor, nullptr);
        const eng::Point p = actor->getPosition();
        actor->setPosition(eng::Point(p.x + 2, 480 - 30 - (p.y - 1000)));
        codes.insert(actor->m_action);
        actors.push_back(actor);
    }
    for (int code = 0; code <= 25; ++code) {
        if (code == 6) continue;  // not a bubble
        EXPECT_TRUE(codes.count(code)) << "the test level lacks code " << code;
    }

    eng::Renderer& renderer = eng::Renderer::shared();
    const eng::Color4B background(30, 36, 60, 255);
    renderer.beginFrame(background);
    for (eng::Ref* r : *scene->actorList())
        static_cast<CActor*>(r)->visit(renderer, eng::AffineTransform::identity(), 1.0f);
    renderer.endFrame();
    const std::string dir = "shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir + "/bank1_all_codes.png"));

    // Every bubble covers its centre; the six colours read apart.
    std::set<std::tuple<int, int, int>> colourTones;
    for (CActor* actor : actors) {
        eng::Color4B c;
        const int px = static_cast<int>(actor->getPositionX() * 2 + 14);  // right of the centre symbol
        const int py = static_cast<int>(960 - actor->getPositionY() * 2);
        ASSERT_TRUE(renderer.readLastFramePixel(px, py, c));
        EXPECT_FALSE(c.r == background.r && c.g == background.g && c.b == background.b)
            << "code " << actor->m_action << " at " << px << "," << py;
        if (actor->m_action < 6) colourTones.insert({c.r / 16, c.g / 16, c.b / 16});
    }
    EXPECT_EQ(colourTones.size(), 6u);
    // Right of the last bubble of the top row the background shows.
    eng::Color4B gap;
    ASSERT_TRUE(renderer.readLastFramePixel(305 * 2, static_cast<int>(960 - 436 * 2), gap));
    EXPECT_EQ(gap.b, background.b);
}

// A white 16 x 16 pixel module centred on the actor (8 design units at
// content scale 2), drawn for actors of scale 0.5 and 2: the actor's scale
// applies once, so the squares are 4 and 16 units wide.
TEST_F(BankScreenshotTest, ScaledOrFadedActorIsScaledAndFadedOnce) {
    banks::BankDesc bank;
    banks::ModuleDesc module;
    module.w = module.h = 16;
    bank.modules = {module};
    banks::FrameDesc frame;
    frame.parts = {banks::PartDesc{0, 0, 0, -8, -8}};
    bank.frames = {frame};
    banks::ActionDesc action;
    action.steps = {{0, 1}};
    bank.actions = {action};
    const levels::Bytes bytes = banks::animationFile({banks::BankDesc(), banks::BankDesc(), bank});
    ASSERT_TRUE(CAnimation::LoadAnimationsFromData(bytes.data(), bytes.size(), "scaled"));
    const std::vector<uint8_t> white(16 * 16 * 4, 255);
    CAnimation::AnimationForId(2)->setTexture(eng::Texture::createWithRGBA(white.data(), 16, 16));

    struct Case {
        eng::Point at;
        float scale;
    } cases[] = {{{100, 100}, 0.5f}, {{200, 300}, 2.0f}};
    eng::Renderer& renderer = eng::Renderer::shared();
    renderer.beginFrame(eng::Color4B(0, 0, 0, 255));
    for (const Case& c : cases) {
        CActor* actor = CActor::AllocActor(2, 0, c.at);
        ASSERT_NE(actor, nullptr);
        actor->setScale(c.scale);
        actor->visit(renderer, eng::AffineTransform::identity(), 1.0f);
    }
    // Opacity also applies once: half its own, a quarter with a half-faded parent.
    CActor* faded = CActor::AllocActor(2, 0, eng::Point(100, 400));
    faded->setOpacity(128);
    faded->visit(renderer, eng::AffineTransform::identity(), 0.5f);
    renderer.endFrame();
    eng::Color4B fadedPixel;
    ASSERT_TRUE(renderer.readLastFramePixel(200, 960 - 800, fadedPixel));
    EXPECT_NEAR(fadedPixel.r, 64, 3);
    for (const Case& c : cases) {
        const float half = 4 * c.scale;  // design units
        auto lit = [&](float dx) {
            eng::Color4B pixel;
            EXPECT_TRUE(renderer.readLastFramePixel(static_cast<int>((c.at.x + dx) * 2),
                                                    static_cast<int>(960 - c.at.y * 2), pixel));
            return pixel.r > 128;
        };
        EXPECT_TRUE(lit(half * 0.75f)) << "scale " << c.scale;
        EXPECT_FALSE(lit(half * 1.5f)) << "scale " << c.scale;
        EXPECT_FALSE(lit(-half * 1.5f)) << "scale " << c.scale;
    }
}

}  // namespace
