// Touch and clip layers on their own.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/render/Renderer.h"
#include "shell/CGameApp.h"
#include "ui/CRectLayer.h"
#include "ui/CTouchLayer.h"
#include "ui/UiTestSupport.h"

namespace {

// A targeted handler below the touch layer (a higher priority value).
struct Recorder : eng::TargetedTouchDelegate {
    // Ids of the touches that got through to this handler, in order of arrival. An empty list
    // means that the layer above kept them.
    std::vector<int> began;
    bool onTouchBegan(eng::Touch* touch) override {
        began.push_back(touch->getID());
        return true;
    }
};

// Copies the four static letterbox values when it is made and writes them back when it goes out of
// scope, also when an ASSERT leaves the test early. Make it before changing any of them, or it
// will save the changed values.
struct LetterboxGuard {
    float s = CGameApp::scissorScaleX, sy = CGameApp::scissorScaleY;
    float ox = CGameApp::scissorOffsetX, oy = CGameApp::scissorOffsetY;
    ~LetterboxGuard() {
        CGameApp::scissorScaleX = s;
        CGameApp::scissorScaleY = sy;
        CGameApp::scissorOffsetX = ox;
        CGameApp::scissorOffsetY = oy;
    }
};

// The dispatcher is shared by the whole process. Clearing it first keeps handlers left by other
// tests from taking the touches; clearing it afterwards matters because the recorder is a member
// of the fixture and must not stay registered once that is gone.
class TouchLayerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::TouchDispatcher::shared().removeAllDelegates(); }
    void TearDown() override { eng::TouchDispatcher::shared().removeAllDelegates(); }

    // A 100 x 100 touch layer at (50, 50) and a recorder below it.
    CTouchLayer* makeLayer(bool swallow) {
        CTouchLayer* layer = CTouchLayer::create(swallow);
        // Without this the position would refer to the anchor point. Now it is the lower left
        // corner, so the layer covers 50 to 150 on both axes.
        layer->setIgnoreAnchorPointForPosition(true);
        layer->setContentSize(eng::Size(100, 100));
        layer->setPosition(50, 50);
        // Priority 5 comes after the layer's 1, so the layer is asked first. The false keeps the
        // recorder from swallowing touches itself.
        eng::TouchDispatcher::shared().addTargetedDelegate(&below, 5, false);
        return layer;
    }
    Recorder below;
};

}  // namespace

// A swallowing layer makes its panel modal: on the stage and shown it takes
// every touch of the window, its own box or not; loaded but not shown, none.
TEST_F(TouchLayerTest, ASwallowingLayerTakesEveryTouchOfTheWindowOnlyWhileItIsShown) {
    CTouchLayer* layer = makeLayer(true);
    layer->retain();
    EXPECT_EQ(layer->touchPriority, 1);
    auto& dispatcher = eng::TouchDispatcher::shared();
    int id = 0;
    auto tapAt = [&](float x, float y) {
        ++id;
        dispatcher.touchBegan(id, eng::Point(x, y));
        dispatcher.touchEnded(id, eng::Point(x, y));
        return id;
    };
    const int offStage = tapAt(100, 100);  // on its box, but the layer is not on the stage

    eng::Scene* stage = eng::Scene::create();
    stage->retain();
    stage->addChild(layer);
    stage->onEnter();
    const struct { float x, y; } points[] = {{100, 100}, {10, 10}, {319, 479}, {151, 60}};
    for (const auto& p : points) tapAt(p.x, p.y);
    EXPECT_EQ(below.began, std::vector<int>{offStage});

    layer->setVisible(false);
    const int hidden = tapAt(100, 100);
    EXPECT_EQ(below.began, (std::vector<int>{offStage, hidden}));
    layer->setVisible(true);

    stage->onExit();  // the layer leaves the dispatcher with the stage
    const int gone = tapAt(10, 10);
    EXPECT_EQ(below.began, (std::vector<int>{offStage, hidden, gone}));
    stage->release();
    layer->release();
}

TEST_F(TouchLayerTest, NonSwallowingLayerClaimsButLetsOthersSeeTheTouch) {
    CTouchLayer* layer = makeLayer(false);
    layer->retain();
    eng::Touch inside(7, eng::Point(60, 140));
    EXPECT_TRUE(layer->isTouchInside(&inside));
    EXPECT_TRUE(layer->onTouchBegan(&inside));
    // One point past the right edge at x = 150, while y = 60 is still within the layer.
    eng::Touch outside(8, eng::Point(151, 60));
    EXPECT_FALSE(layer->onTouchBegan(&outside));
    eng::TouchDispatcher::shared().touchBegan(3, eng::Point(100, 100));
    eng::TouchDispatcher::shared().touchEnded(3, eng::Point(100, 100));
    // Touches 7 and 8 were handed straight to the layer and never went through the dispatcher, so
    // only 3 shows up. The layer claims that one too, but without swallowing it.
    EXPECT_EQ(below.began, std::vector<int>{3});
    layer->release();
}

TEST_F(TouchLayerTest, ADestroyedLayerLeavesTheDispatcher) {
    CTouchLayer* layer = makeLayer(true);
    layer->retain();
    layer->release();                        // its creator's reference
    eng::AutoreleasePool::shared().drain();  // and the pool's: gone
    eng::TouchDispatcher::shared().touchBegan(4, eng::Point(100, 100));
    eng::TouchDispatcher::shared().touchEnded(4, eng::Point(100, 100));
    // The same point was swallowed while such a layer lived. That it now arrives shows that the
    // destructor took the layer off the dispatcher, which would otherwise call into a deleted
    // object.
    EXPECT_EQ(below.began, std::vector<int>{4});
}

TEST(RectLayer, ScissorFollowsTheLetterboxValues) {
    LetterboxGuard guard;
    // A 480 x 800 surface: scale 1.5, offsets 0 and 40.
    CGameApp::scissorScaleX = CGameApp::scissorScaleY = 1.5f;
    CGameApp::scissorOffsetX = 0;
    CGameApp::scissorOffsetY = 40;
    CRectLayer* layer = CRectLayer::create();
    // An unset rectangle gives an empty scissor: the offset of 40 is not added to it.
    EXPECT_EQ(layer->getScissorRect(), eng::Rect());
    layer->setRect(eng::Rect(10, 330, 200, 100));
    EXPECT_EQ(layer->getRect(), eng::Rect(10, 330, 200, 100));
    // Scale first, then offset: x = 10 * 1.5 + 0 = 15, y = 330 * 1.5 + 40 = 535, and the size is
    // scaled only, to 300 x 150.
    EXPECT_EQ(layer->getScissorRect(), eng::Rect(15, 535, 300, 150));
    float s, ox, oy;
    // The 320 x 480 design fits 480 / 320 = 1.5 times across and 800 / 480 = 1.67 times up, so the
    // smaller factor wins. The height used is 720, and the 80 left over are split into 40 below
    // and above.
    CGameApp::computeLetterbox(480, 800, s, ox, oy);
    EXPECT_FLOAT_EQ(s, 1.5f);
    EXPECT_FLOAT_EQ(ox, 0);
    EXPECT_FLOAT_EQ(oy, 40);
}

TEST(RectLayer, DrawsOnlyInsideItsRectangleAndNothingBeforeSetRect) {
    // The second argument turns on pixels, which reading the last frame back depends on.
    TestHost host(uitest::options(false, true));
    host.step(2);
    CRectLayer* clip = CRectLayer::create();
    clip->addChild(eng::ColorLayer::create(eng::Color4B(255, 0, 0, 255), 320, 480));
    uitest::currentScreen()->addChild(clip, 100);
    host.step(1);
    eng::Renderer& renderer = eng::Renderer::shared();
    eng::Color4B pixel;
    // Nothing red anywhere while the rectangle is empty (640 x 960 surface).
    ASSERT_TRUE(renderer.readLastFramePixel(320, 480, pixel));
    EXPECT_FALSE(pixel.r == 255 && pixel.g == 0 && pixel.b == 0);
    // Design (100, 100, 50, 50) -> pixels (200, 200)..(300, 300) from the bottom.
    clip->setRect(eng::Rect(100, 100, 50, 50));
    host.step(1);
    // Rows are read from the top while the design counts from the bottom, hence 960 - 250. At two
    // pixels to a point, 250 is design 125, the middle of the rectangle.
    ASSERT_TRUE(renderer.readLastFramePixel(250, 960 - 250, pixel));
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.g, 0);
    // Pixel 350 is design x = 175, to the right of the edge at 150, so the red child must be cut
    // off there.
    ASSERT_TRUE(renderer.readLastFramePixel(350, 960 - 250, pixel));
    EXPECT_FALSE(pixel.r == 255 && pixel.g == 0 && pixel.b == 0);
}

// An inner clip layer narrows the outer one and gives it back when done:
// what the outer layer draws after it stays inside the outer rectangle.
TEST(RectLayer, AnInnerClipLayerDoesNotEndTheOuterOne) {
    TestHost host(uitest::options(false, true));
    host.step(2);
    CRectLayer* outer = CRectLayer::create();
    outer->setRect(eng::Rect(100, 100, 50, 50));
    CRectLayer* inner = CRectLayer::create();
    inner->setRect(eng::Rect(0, 0, 320, 480));
    inner->addChild(eng::ColorLayer::create(eng::Color4B(255, 0, 0, 255), 320, 480));
    outer->addChild(inner, 0);
    // Order 1 draws this green layer after the inner clip has finished, which is the moment when
    // the outer clip has to be in force again.
    outer->addChild(eng::ColorLayer::create(eng::Color4B(0, 255, 0, 255), 320, 480), 1);
    uitest::currentScreen()->addChild(outer, 100);
    host.step(1);
    eng::Renderer& renderer = eng::Renderer::shared();
    eng::Color4B pixel;
    ASSERT_TRUE(renderer.readLastFramePixel(250, 960 - 250, pixel));  // inside both
    // Green covers red because it is drawn later.
    EXPECT_EQ(pixel.g, 255);
    // Pixel 40 is design (20, 20), inside the inner rectangle but outside the outer one. Red here
    // would mean that the inner clip replaced the outer instead of narrowing it; green, that
    // clipping ended together with the inner layer.
    ASSERT_TRUE(renderer.readLastFramePixel(40, 960 - 40, pixel));  // outside the outer one
    EXPECT_FALSE(pixel.r == 255 && pixel.g == 0 && pixel.b == 0);
    EXPECT_FALSE(pixel.r == 0 && pixel.g == 255 && pixel.b == 0);
}
