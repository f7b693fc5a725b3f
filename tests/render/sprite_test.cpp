// Sprites drawn through the scene graph on the off-screen target: where they
// land under the 2x view transform, tint, opacity, flips, turned and trimmed
// atlas pieces, and batching.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "render/RenderTestSupport.h"

using namespace eng;
using rendertest::describe;
using rendertest::near;

namespace {

// Sprites are hung under a root node, drawFrame() visits that tree once, and the tests read pixels
// or draw call counts from the finished frame. Content scale and view scale are both 2, so an
// image pixel becomes half a design unit and then one screen pixel again, which lets expected
// positions be worked out in whole pixels. The test through the Director takes the other route:
// there the frame size decides the view transform, and a scene replaces the root. The Director and
// the renderer are shared, so changed settings are put back.
const Color4B kClear(10, 20, 30, 255);
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

// Builds an image from a function of x and y, with y = 0 as the top row. It is a template so that
// lambdas with captures can be passed straight in.
template <typename F>
Texture* texture(int w, int h, F colorAt) {
    std::vector<uint8_t> pixels = rendertest::rgbaImage(w, h, colorAt);
    return Texture::createWithRGBA(pixels.data(), w, h);
}

Texture* solid(int w, int h, Color4B color) {
    return texture(w, h, [color](int, int) { return color; });
}

class SpriteTest : public ::testing::Test {
protected:
    Renderer& renderer = Renderer::shared();
    Node* root = nullptr;
    // Read when the fixture is built, before SetUp() changes the scale, so TearDown() can restore
    // the earlier value.
    float savedScale = Director::shared().getContentScaleFactor();

    void SetUp() override {
        // Has to be set before any sprite is made, since sprites work out their size in design
        // units from it.
        Director::shared().setContentScaleFactor(2);
        start(RenderTarget::Offscreen, 0);
        root = Node::create();
        // The root must outlast any draining of the pool; TearDown() gives this reference back.
        root->retain();
    }
    void TearDown() override {
        // Releasing the root lets its sprites go first, then the caches and the pool give up
        // theirs, all while the renderer is still running.
        root->release();
        SpriteFrameCache::shared().removeSpriteFrames();
        TextureCache::shared().removeAllTextures();
        AutoreleasePool::shared().drain();
        renderer.shutdown();
        Director::shared().setContentScaleFactor(savedScale);
    }
    // 320 x 480 design shown at 2x, with black bars of `bar` pixels above and below.
    void start(RenderTarget target, int bar) {
        // Tests may call start() again midway: init() then replaces the running target with the
        // new one.
        ASSERT_TRUE(renderer.init(target, 640, 960 + 2 * bar, "test"));
        renderer.setViewTransform(2, 0, static_cast<float>(bar));
    }
    // The default position is the middle of the design area, which is pixel (320, 480) when there
    // are no bars. Returning the sprite lets the call wrap its creation.
    Sprite* add(Sprite* sprite, float x = 160, float y = 240) {
        sprite->setPosition(x, y);
        root->addChild(sprite);
        return sprite;
    }
    void drawFrame() {
        renderer.beginFrame(kClear);
        // The root starts from no transform and full opacity; the 2x scale and the bars are added
        // by the renderer's view transform, not by the nodes.
        root->visit(renderer, AffineTransform::identity(), 1.0f);
        renderer.endFrame();
    }
    Color4B pixel(int x, int yFromTop) {
        Color4B c;
        EXPECT_TRUE(renderer.readLastFramePixel(x, yFromTop, c));
        return c;
    }
};

TEST_F(SpriteTest, SizeComesFromTheTextureRectAndContentScale) {
    Sprite* sprite = Sprite::createWithTexture(solid(20, 12, kRed));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    // The rect is in image pixels while the content size is in design units, so 8 x 4 becomes 4 x
    // 2.
    sprite->setTextureRect(Rect(0, 0, 8, 4));
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    // Without arguments create() still returns a sprite, only one with no texture, unlike the
    // failed creations tested further down.
    EXPECT_EQ(Sprite::create()->getTexture(), nullptr);
}

TEST_F(SpriteTest, LandsAtTheViewTransformedPixels) {
    for (int bar : {0, 20}) {
        start(RenderTarget::Offscreen, bar);
        add(Sprite::createWithTexture(solid(20, 20, kRed)));  // 10 x 10 design units around (160, 240)
        drawFrame();
        // x 310..330; y from the top: (960 + 2 bar) - (bar + 2 * 245 .. 235) = bar + 470 .. bar + 490.
        EXPECT_TRUE(near(pixel(320, bar + 480), kRed)) << bar << describe(pixel(320, bar + 480));
        // One pixel inside two opposite corners, so a shift of two pixels in either direction
        // would show.
        EXPECT_TRUE(near(pixel(311, bar + 471), kRed)) << bar;
        EXPECT_TRUE(near(pixel(329, bar + 489), kRed)) << bar;
        EXPECT_TRUE(near(pixel(306, bar + 480), kClear)) << bar;
        EXPECT_TRUE(near(pixel(320, bar + 494), kClear)) << bar;
        // Without a bar, row 5 belongs to the design area and there is no black to check.
        if (bar) {
            EXPECT_TRUE(near(pixel(320, 5), Color4B(0, 0, 0, 255)));
        }
        // The next round adds its own sprite, so this one must go first.
        root->removeAllChildren();
    }
}

TEST_F(SpriteTest, TintAndOpacity) {
    renderer.shutdown();
    start(RenderTarget::Offscreen, 0);
    // White shows the tint and the opacity directly: times (0, 255, 0) it turns pure green, and at
    // opacity 128 over black it turns mid grey.
    Texture* white = solid(20, 20, kWhite);
    Sprite* tinted = add(Sprite::createWithTexture(white), 100, 240);
    tinted->setColor(Color3B(0, 255, 0));
    Sprite* half = add(Sprite::createWithTexture(white), 200, 240);
    half->setOpacity(128);
    // Does not use drawFrame() because its clear colour would mix into the half-opaque sprite;
    // over black the result is simply 255 * 128 / 255 = 128.
    renderer.beginFrame(Color4B(0, 0, 0, 255));
    root->visit(renderer, AffineTransform::identity(), 1.0f);
    renderer.endFrame();
    EXPECT_TRUE(near(pixel(200, 480), kGreen)) << describe(pixel(200, 480));
    EXPECT_TRUE(near(pixel(400, 480), Color4B(128, 128, 128, 255))) << describe(pixel(400, 480));
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 1) << "one batch keeps each sprite's own colour";
}

TEST_F(SpriteTest, FlipsMirrorTheImage) {
    // Left half red, right half green; top half of the right side blue.
    auto colors = [](int x, int y) { return x < 10 ? kRed : (y < 10 ? kBlue : kGreen); };
    struct Case {
        bool flipX, flipY;
        Color4B left, topRight, bottomRight;
    };
    const Case cases[] = {
        {false, false, kRed, kBlue, kGreen},
        {true, false, kGreen, kRed, kRed},
        {false, true, kRed, kGreen, kBlue},
    };
    // The sprite covers x 310..330 and rows 470..490. Columns 313 and 327 fall in its left and
    // right halves, rows 474 and 486 in its upper and lower halves, well away from the colour
    // borders.
    for (const Case& c : cases) {
        root->removeAllChildren();
        Sprite* sprite = add(Sprite::createWithTexture(texture(20, 20, colors)));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        drawFrame();
        // Puts the flips, such as 1/0, into the message of any failure in this round.
        SCOPED_TRACE(std::to_string(c.flipX) + "/" + std::to_string(c.flipY));
        if (c.flipX) {  // left half now shows the old right half: blue on top, green below
            EXPECT_TRUE(near(pixel(313, 474), kBlue)) << describe(pixel(313, 474));
            EXPECT_TRUE(near(pixel(313, 486), kGreen));
        } else {
            EXPECT_TRUE(near(pixel(313, 480), c.left)) << describe(pixel(313, 480));
        }
        EXPECT_TRUE(near(pixel(327, 474), c.topRight)) << describe(pixel(327, 474));
        EXPECT_TRUE(near(pixel(327, 486), c.bottomRight)) << describe(pixel(327, 486));
    }
}

TEST_F(SpriteTest, TurnedAtlasPieceShowsUpright) {
    // Shown: 40 x 20 pixels, top-left green, top-right red, bottom half blue.
    auto shown = [](int x, int y) { return y >= 10 ? kBlue : (x < 20 ? kGreen : kRed); };
    // Stored turned 90 degrees clockwise: 20 across, 40 down; the shown top
    // edge runs down the right side.
    Texture* atlas = texture(20, 40, [&](int rx, int ry) { return shown(ry, 19 - rx); });
    // The rect gives the upright size, 40 x 20, although the image is 20 x 40. In the image above,
    // the stored top right pixel (19, 0) takes shown(0, 0), green, the bottom right (19, 39) takes
    // shown(39, 0), red, and the left half takes the blue rows.
    SpriteFrame* frame = SpriteFrame::create(atlas, Rect(0, 0, 40, 20), true);
    Sprite* sprite = add(Sprite::createWithSpriteFrame(frame));
    // Half of 40 x 20, not of the stored 20 x 40.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    drawFrame();
    // x 300..340, y from the top 470..490.
    EXPECT_TRUE(near(pixel(305, 473), kGreen)) << describe(pixel(305, 473));
    EXPECT_TRUE(near(pixel(335, 473), kRed)) << describe(pixel(335, 473));
    EXPECT_TRUE(near(pixel(320, 487), kBlue)) << describe(pixel(320, 487));
}

TEST_F(SpriteTest, RotatedNodeTurnsTheImageClockwise) {
    auto quadrants = [](int x, int y) { return y < 10 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kWhite); };
    Sprite* sprite = add(Sprite::createWithTexture(texture(20, 20, quadrants)));
    // Positive degrees turn clockwise on screen even though y rises upwards. The square turns
    // about its centre, so it still covers x 310..330 and rows 470..490 and only the colours
    // change places.
    sprite->setRotation(90);
    drawFrame();
    // Turned a quarter clockwise, the image's top-left corner is now top right.
    EXPECT_TRUE(near(pixel(326, 474), kRed)) << describe(pixel(326, 474));
    EXPECT_TRUE(near(pixel(326, 486), kGreen)) << describe(pixel(326, 486));
    EXPECT_TRUE(near(pixel(314, 486), kWhite)) << describe(pixel(314, 486));
    EXPECT_TRUE(near(pixel(314, 474), kBlue)) << describe(pixel(314, 474));
}

TEST_F(SpriteTest, TrimmedPieceKeepsItsPlaceInTheUntrimmedBox) {
    // 10 x 10 kept pixels of a 40 x 40 piece, centre moved by (10, 5) pixels.
    SpriteFrame* frame =
        SpriteFrame::create(solid(10, 10, kRed), Rect(0, 0, 10, 10), false, Point(10, 5), Size(40, 40));
    Sprite* sprite = add(Sprite::createWithSpriteFrame(frame));
    // The untrimmed 40 x 40 decides the size; the kept pixels alone would give 5 x 5. The offset
    // is halved as well, to (5, 2.5), which puts the piece's centre at (15, 12.5) in the box.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    drawFrame();
    // Box lower left at design (150, 230); piece at +(12.5, 10): x 162.5..167.5, y 240..245,
    // i.e. pixels x 325..335 and rows 470..480 from the top.
    EXPECT_TRUE(near(pixel(330, 475), kRed)) << describe(pixel(330, 475));
    // Would be red if the offset were ignored and the piece stayed centred.
    EXPECT_TRUE(near(pixel(320, 475), kClear));
    // Would be red if the offset moved the piece down instead of up.
    EXPECT_TRUE(near(pixel(330, 485), kClear));
}

TEST_F(SpriteTest, SpritesSharingATextureDrawInOneCall) {
    for (RenderTarget target : {RenderTarget::Offscreen, RenderTarget::Null}) {
        start(target, 0);
        // Removes the alternating sprites that the round before left under the root.
        root->removeAllChildren();
        Texture* a = solid(8, 8, kRed);
        Texture* b = solid(8, 8, kBlue);
        // The sprites are 4 units wide and 3 apart, so neighbours overlap, and they still share
        // one batch.
        for (int i = 0; i < 100; ++i) add(Sprite::createWithTexture(a), 3.0f * i, 100);
        drawFrame();
        EXPECT_EQ(renderer.lastFrameDrawCalls(), 1);
        root->removeAllChildren();
        // Draw order is kept, so sprites are not regrouped by texture: ten alternating sprites
        // cost ten calls.
        for (int i = 0; i < 10; ++i) add(Sprite::createWithTexture(i % 2 ? b : a), 30.0f * i, 100);
        drawFrame();
        EXPECT_EQ(renderer.lastFrameDrawCalls(), 10);
    }
}

// Creation fails with null, not with an empty sprite, and the log names the path or frame that was
// asked for.
TEST_F(SpriteTest, MissingSourcesGiveNullWithALogLine) {
    rendertest::LogCapture logs;
    EXPECT_EQ(Sprite::create("no/such/sprite.png"), nullptr);
    EXPECT_TRUE(logs.contains("cannot find image no/such/sprite.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame"), nullptr);
    EXPECT_TRUE(logs.contains("no sprite frame named no_such_frame"));
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, DisplayFrameSwitchesPieceAndSize) {
    Texture* atlas = solid(32, 32, kWhite);
    SpriteFrame* small = SpriteFrame::create(atlas, Rect(0, 0, 8, 8));
    // Another size in the same image: 24 x 10 pixels makes 12 x 5 design units, so the sprite must
    // take over the size along with the rect.
    SpriteFrame* wide = SpriteFrame::create(atlas, Rect(8, 0, 24, 10));
    Sprite* sprite = Sprite::createWithSpriteFrame(small);
    EXPECT_TRUE(sprite->isFrameDisplayed(small));
    sprite->setDisplayFrame(wide);
    EXPECT_TRUE(sprite->isFrameDisplayed(wide));
    EXPECT_EQ(sprite->getTextureRect(), Rect(8, 0, 24, 10));
    EXPECT_EQ(sprite->getContentSize(), Size(12, 5));
    // A null frame is ignored, and the sprite goes on showing the one it had.
    sprite->setDisplayFrame(nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(wide));
}

}  // namespace

namespace {

// Runs without the fixture, so it saves the content scale and starts and stops the renderer by
// itself. No view transform is set here: the Director must derive it from frame and design size.
TEST(SpriteThroughTheDirector, FrameSizeDecidesScaleAndLetterbox) {
    Director& director = Director::shared();
    const float savedScale = director.getContentScaleFactor();
    director.setContentScaleFactor(2);
    director.setDesignResolutionSize(320, 480);
    struct Case {
        int width, height, sampleX, sampleY;
    };
    // 640 x 960: 2x, no borders. 640 x 1000: 2x with 20-pixel bars above and
    // below. 960 x 960: 2x with 160-pixel bars left and right.
    const Case cases[] = {{640, 960, 320, 480}, {640, 1000, 320, 500}, {960, 960, 480, 480}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Renderer::shared().init(RenderTarget::Offscreen, c.width, c.height, "test"));
        // Must match the target's size. The smaller of the two ratios becomes the scale: 960 x 960
        // over 320 x 480 gives 3 and 2, so 2 is used and the 960 - 640 = 320 spare columns are
        // split between the sides.
        director.setFrameSize(static_cast<float>(c.width), static_cast<float>(c.height));
        director.setClearColor(kClear);
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::createWithTexture(solid(8, 8, kRed));  // 4 x 4 design units
        sprite->setPosition(160, 240);
        scene->addChild(sprite);
        director.runWithScene(scene);
        director.drawScene(1.0f / 60);
        Color4B at, beside, corner;
        ASSERT_TRUE(Renderer::shared().readLastFramePixel(c.sampleX, c.sampleY, at));
        // The sprite is 8 pixels wide on screen and reaches 4 from its centre, so 6 to the right
        // is already background.
        ASSERT_TRUE(Renderer::shared().readLastFramePixel(c.sampleX + 6, c.sampleY, beside));
        ASSERT_TRUE(Renderer::shared().readLastFramePixel(0, 0, corner));
        EXPECT_TRUE(near(at, kRed)) << c.width << "x" << c.height << " " << describe(at);
        EXPECT_TRUE(near(beside, kClear)) << c.width << "x" << c.height << " " << describe(beside);
        const bool letterboxed = c.width != 640 || c.height != 960;
        // The top left pixel lies in a bar in both letterboxed sizes and in the cleared design
        // area in the plain one.
        EXPECT_TRUE(near(corner, letterboxed ? Color4B(0, 0, 0, 255) : kClear)) << c.width << "x" << c.height;
        // Only the sprite counts; clearing and the bars add no draw calls.
        EXPECT_EQ(Renderer::shared().lastFrameDrawCalls(), 1);
        // Ends this round's scene before the next round runs a new one on a new target.
        director.end();
    }
    Renderer::shared().shutdown();
    director.setFrameSize(320, 480);
    director.setContentScaleFactor(savedScale);
}

}  // namespace

TEST_F(SpriteTest, RepeatingTextureTilesARectWiderThanItsImage) {
    // 8 x 4 pixels: left half red, right half blue, repeating along x.
    Texture* stripes = texture(8, 4, [](int x, int) { return x < 4 ? kRed : kBlue; });
    TexParams params;
    // The rect below runs from x 4 to 20 in an image 8 wide; what lies past the edge has to wrap
    // round to the start.
    params.repeatX = true;
    stripes->setTexParameters(params);
    // From the middle of the image, two copies wide: blue, red, blue, red.
    Sprite* sprite = add(Sprite::createWithTexture(stripes, Rect(4, 0, 16, 4)));
    // The size follows the rect, 16 x 4 halved, and not the 8 x 4 image.
    EXPECT_EQ(sprite->getContentSize(), Size(8, 2));
    drawFrame();
    // One texel a pixel: x 312..328 on screen, y from the top 478..482.
    const Color4B expected[4] = {kBlue, kRed, kBlue, kRed};
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Each stripe is 4 pixels wide, the first being 312 to 315. The samples take its second
        // and last pixel, 313 and 315, so a pattern shifted by one to the left would fail.
        const int x = 313 + 4 * quarter;
        EXPECT_TRUE(near(pixel(x, 480), expected[quarter])) << quarter << describe(pixel(x, 480));
        EXPECT_TRUE(near(pixel(x + 2, 480), expected[quarter])) << quarter << describe(pixel(x + 2, 480));
    }
    // Just outside the drawn pixels 312 to 327: repeating fills the rect but does not spread
    // beyond it.
    EXPECT_TRUE(near(pixel(309, 480), kClear));
    EXPECT_TRUE(near(pixel(330, 480), kClear));
}
