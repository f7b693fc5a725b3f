// Progress timers (shown shape, progress actions) and frame animation.
#include <cmath>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Animation.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

using namespace eng;
using enginetest::stepFrames;

namespace {
// Sums the triangles of the shape in its own 0 to 1 coordinates, so a fully shown timer gives 1.
// The absolute value makes the winding irrelevant; overlapping triangles would count twice.
float shownArea(const ProgressTimer* timer) {
    std::vector<Point> p;
    std::vector<int> idx;
    timer->shownShape(p, idx);
    float area = 0;
    // Adding 2 to i, rather than taking it from the unsigned size, keeps an empty index list from
    // wrapping round; the area is then 0.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Point& a = p[idx[i]];
        const Point& b = p[idx[i + 1]];
        const Point& c = p[idx[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}
}  // namespace

class ProgressAnimateTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Renderer::shared().init(RenderTarget::Null, 640, 960, "");
        std::vector<uint8_t> pixels(8 * 4 * 4, 255);
        texture = Texture::createWithRGBA(pixels.data(), 8, 4);
        ASSERT_NE(texture, nullptr);
        texture->retain();
    }
    void TearDown() override {
        releaseAndNull(texture);
        EngineFixture::TearDown();
    }
    // A column 2 wide and 4 high: x of 0, 2, 4 and 6 give four frames that do not overlap.
    SpriteFrame* frame(int x) { return SpriteFrame::create(texture, Rect(static_cast<float>(x), 0, 2, 4)); }
    Texture* texture = nullptr;
};

TEST_F(ProgressAnimateTest, RadialSweepCoversTheMatchingShareAroundTheMiddle) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture));
    timer->setType(ProgressTimer::Type::Radial);
    struct Case {
        float percent, area;
    };
    // With the centre in the middle, each eighth of a turn covers one eighth.
    for (const Case& c : {Case{0, 0}, Case{12.5f, 0.125f}, Case{25, 0.25f}, Case{62.5f, 0.625f}, Case{100, 1}}) {
        // At 12.5 the hand points at a corner of the unit square, so the triangle is 0.5 * 0.5 / 2
        // = 0.125. Between such steps area and share differ: 6.25 would show about 0.052, not
        // 0.0625.
        timer->setPercentage(c.percent);
        EXPECT_NEAR(shownArea(timer), c.area, 1e-4) << c.percent;
    }
    // Clockwise from twelve o'clock: a quarter lies in the upper right.
    std::vector<Point> p;
    std::vector<int> idx;
    timer->setPercentage(25);
    timer->shownShape(p, idx);
    for (const Point& q : p) EXPECT_GE(q.x, 0.5f - 1e-5);
    timer->setReverseDirection(true);
    // The vectors are reused, so shownShape must replace their contents: points left from the
    // first shape reach x = 1 and would fail.
    timer->shownShape(p, idx);
    for (const Point& q : p) EXPECT_LE(q.x, 0.5f + 1e-5);
}

TEST_F(ProgressAnimateTest, BarGrowsFromItsMidpointAlongTheChangingAxis) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture));
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint(Point(0, 0));
    // Only the width follows the percentage; the height stays full. With the midpoint at the left,
    // 30 shows x from 0 to 0.3.
    timer->setBarChangeRate(Point(1, 0));
    timer->setPercentage(30);
    std::vector<Point> p;
    std::vector<int> idx;
    timer->shownShape(p, idx);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], Point(0, 0));
    EXPECT_NEAR(p[3].x, 0.3f, 1e-6);
    EXPECT_EQ(p[3].y, 1);
    timer->setMidpoint(Point(1, 0));  // grows from the right
    timer->shownShape(p, idx);
    EXPECT_NEAR(p[0].x, 0.7f, 1e-6);
    EXPECT_EQ(p[3].x, 1);
    timer->setPercentage(150);  // clamped
    EXPECT_EQ(timer->getPercentage(), 100);
    EXPECT_NEAR(shownArea(timer), 1, 1e-6);
}

TEST_F(ProgressAnimateTest, ProgressActionsEndOnTheirTarget) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture));
    stage()->addChild(timer);
    timer->setPercentage(20);
    // ProgressTo starts from the 20 set above and gains 2 a frame: 50 after 15 frames, 78 after
    // 29. ProgressFromTo then jumps to 100 and falls to 10 by frame 60.
    timer->runAction(Sequence::createWith(ProgressTo::create(0.5f, 80), ProgressFromTo::create(0.5f, 100, 10)));
    stepFrames(15);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3);
    stepFrames(14);
    EXPECT_NEAR(timer->getPercentage(), 78, 1e-3);
    stepFrames(31);
    EXPECT_EQ(timer->getPercentage(), 10);
    timer->visit(Renderer::shared(), AffineTransform::identity(), 1);  // draws without a window
}

TEST_F(ProgressAnimateTest, AnimateShowsEachFrameForItsDelayAndCanRestoreTheOriginal) {
    // The one column that the animation does not use, so it cannot be mistaken for one of its
    // frames.
    SpriteFrame* original = frame(6);
    Sprite* sprite = Sprite::createWithSpriteFrame(original);
    stage()->addChild(sprite);
    std::vector<SpriteFrame*> frames = {frame(0), frame(2), frame(4)};
    Animation* animation = Animation::create(frames, 0.1f);
    Action* play = Animate::create(animation);
    sprite->runAction(play);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0]));
    stepFrames(5);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0]));
    stepFrames(1);  // 0.1 s
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
    stepFrames(6);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2]));
    stepFrames(6);  // over: the last frame stays
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2]));

    animation->setRestoreOriginalFrame(true);
    // What is displayed when the action starts is what it restores, so the last frame of the first
    // run has to go.
    sprite->setDisplayFrame(original);
    sprite->runAction(Animate::create(animation));
    stepFrames(10);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
    stepFrames(10);
    EXPECT_TRUE(sprite->isFrameDisplayed(original));
}

TEST_F(ProgressAnimateTest, AnimateOnANodeThatIsNoSpriteDoesNothing) {
    Node* n = Node::create();
    stage()->addChild(n);
    n->runAction(Animate::create(Animation::create({frame(0)}, 0.1f)));
    // More than the 0.1 s the action lasts: it runs out in the normal way without a sprite to
    // change.
    stepFrames(10);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}
