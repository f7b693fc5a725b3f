// What the director, colour layers and progress timers put on screen, read
// back from the off-screen target.
#include <set>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

using namespace eng;

// Renders small scenes off screen and checks the colour of single pixels. A test builds a scene,
// hands it to the director, draws a frame and reads design points through at(). The readings
// belong to the last frame drawn, so a changed node needs another drawScene before it is read.
// Colours are picked to differ by channel: on a red layer, green tells a white sprite from the
// background. The renderer and director are shared with other tests, so TearDown puts back the
// Null target and its frame size.
class DrawingTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to read
        // pixels without a working target.
        ASSERT_TRUE(Renderer::shared().init(RenderTarget::Offscreen, 480, 800, ""));
        director.setFrameSize(480, 800);  // letterboxed: 40 pixel borders top and bottom
        director.setDesignResolutionSize(320, 480);
        // Black borders and background mean that any red, green or blue read back was drawn by a
        // scene.
        director.setClearColor(Color4B(0, 0, 0, 255));
    }
    // The scene is ended while the off-screen target is still in place; only then is the renderer
    // set up anew.
    void TearDown() override {
        director.end();
        Renderer::shared().init(RenderTarget::Null, 640, 960, "");
        director.setFrameSize(640, 960);
        EngineFixture::TearDown();
    }
    // Pixel at a design point (y up), from the last frame.
    Color4B at(float x, float y) {
        Color4B c;
        // With scale 1.5 and a 40-pixel border, the design centre (160, 240) becomes column 240
        // and row 800 - (40 + 360) = 400.
        const float s = director.getViewScale();
        const int px = static_cast<int>(director.getViewOffset().x + x * s);
        // Rows are counted from the top while design y runs up, hence the subtraction. The 800
        // must match the height set in SetUp.
        const int py = static_cast<int>(800 - (director.getViewOffset().y + y * s));
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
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
    // Read by host pixel, since the border lies outside the design area. Row 20 is in the middle
    // of its 40 rows.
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
    // The bar grows from the left edge, and the change rate below lets only its width vary, so the
    // height is full at any percentage.
    bar->setMidpoint(Point(0, 0));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(50);
    // Makes the bar 80 points wide whatever the sprite's own size. Centred on 160 it spans 120 to
    // 200, so at 50 percent the visible part ends at 160, between the two points read.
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
    // Halfway through the 30-frame fade, blue and red should each be near 255 / 2. The tolerance
    // of 10 leaves room for rounding in the blending.
    for (int i = 0; i < 15; ++i) director.drawScene(1.0f / 60);
    Color4B half = at(160, 240);
    EXPECT_NEAR(half.b, 128, 10);
    EXPECT_NEAR(half.r, 128, 10);
    // These frames complete the fade, so the old scene must have left no blue at all.
    for (int i = 0; i < 15; ++i) director.drawScene(1.0f / 60);
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(at(160, 240).r, 255);
    EXPECT_EQ(at(160, 240).b, 0);
}

TEST_F(DrawingTest, ProgressTimerKeepsATrimmedFrameInItsPlace) {
    // The frame's piece is the left half of its 8x8 box (trimmed on the right).
    std::vector<uint8_t> white(4 * 8 * 4, 255);
    Texture* texture = Texture::createWithRGBA(white.data(), 4, 8);
    ASSERT_NE(texture, nullptr);
    // The offset puts the piece's centre 2 left of the box's centre, so the 4 wide piece covers 0
    // to 4 of the 8 wide box.
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0, 0, 4, 8), false, Point(-2, 0), Size(8, 8));
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(255, 0, 0, 255)));
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithSpriteFrame(frame));
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint(Point(0, 0));
    timer->setBarChangeRate(Point(0, 1));  // grows upwards
    timer->setPercentage(50);
    // Uses the whole 8x8 box, not the trimmed piece: scaled by 10 it spans 120 to 200 across and
    // 200 to 280 up, with the piece in the left 40.
    timer->setScale(80.0f / timer->getContentSize().width);
    timer->setPosition(160, 240);
    scene->addChild(timer);
    director.runWithScene(scene);
    director.drawScene(1.0f / 60);
    EXPECT_EQ(at(140, 220).g, 255);  // lower left: the piece, shown
    EXPECT_EQ(at(180, 220).g, 0);    // lower right: trimmed away, the layer shows
    EXPECT_EQ(at(140, 260).g, 0);    // upper left: not reached yet
    timer->setType(ProgressTimer::Type::Radial);
    timer->setMidpoint(Point(0.5f, 0.5f));
    timer->setPercentage(25);  // the upper right quarter: nothing of the piece
    director.drawScene(1.0f / 60);
    // This point is on the piece but outside the visible quarter; the next is inside the quarter
    // but where the piece was trimmed. Both must show the red layer.
    EXPECT_EQ(at(150, 250).g, 0);
    EXPECT_EQ(at(170, 260).g, 0);
    timer->setPercentage(100);
    director.drawScene(1.0f / 60);
    EXPECT_EQ(at(150, 250).g, 255);
}

TEST_F(DrawingTest, FullProgressTimerLooksLikeItsSpriteForRotatedAndFlippedFrames) {
    // Four coloured quadrants, so any turn or mirror shows.
    std::vector<uint8_t> pixels(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Four bytes a pixel, row by row. Red marks the left half and green the first two
            // rows, which gives four different pairs; blue is the same everywhere.
            uint8_t* p = &pixels[static_cast<size_t>((y * 8 + x) * 4)];
            p[0] = x < 4 ? 255 : 0;
            p[1] = y < 2 ? 255 : 0;
            p[2] = 128;
            p[3] = 255;
        }
    Texture* texture = Texture::createWithRGBA(pixels.data(), 8, 4);
    ASSERT_NE(texture, nullptr);
    struct Case {
        bool rotated, flipX, flipY;
    };
    for (const Case& c :
         {Case{false, false, false}, Case{true, false, false}, Case{true, true, false}, Case{false, false, true}}) {
        // A rotated frame is described by its upright size, 4x8, though it lies on its side and
        // fills the same 8x4 texture.
        const Rect rect = c.rotated ? Rect(0, 0, 4, 8) : Rect(0, 0, 8, 4);
        SpriteFrame* frame = SpriteFrame::create(texture, rect, c.rotated, Point(), rect.size);
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setScale(10);
        sprite->setPosition(80, 240);
        scene->addChild(sprite);
        // Made from the sprite after its flips are set. Both are 10 times enlarged and centred on
        // 80 and 240, so they do not overlap and can be compared at equal offsets.
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setType(ProgressTimer::Type::Bar);
        timer->setPercentage(100);
        timer->setScale(10);
        timer->setPosition(240, 240);
        scene->addChild(timer);
        // Only the first round finds no running scene. Later ones request a replacement, which is
        // carried out within the drawScene below.
        if (director.getRunningScene())
            director.replaceScene(scene);
        else
            director.runWithScene(scene);
        director.drawScene(1.0f / 60);
        const Size size = sprite->getContentSize();
        std::set<int> seen;  // the four quadrants really differ
        for (float fx : {0.25f, 0.75f})
            for (float fy : {0.25f, 0.75f}) {
                // Offset from the centre to the middle of a quadrant. For the 8x4 size, fx 0.25
                // gives -20 and fy 0.25 gives -10.
                const float dx = (fx - 0.5f) * size.width * 10, dy = (fy - 0.5f) * size.height * 10;
                const Color4B s = at(80 + dx, 240 + dy), t = at(240 + dx, 240 + dy);
                seen.insert(s.r * 256 + s.g);
                EXPECT_EQ(s.r, t.r) << "rotated " << c.rotated << " flipX " << c.flipX << " at " << fx << "," << fy;
                EXPECT_EQ(s.g, t.g) << "rotated " << c.rotated << " flipX " << c.flipX << " at " << fx << "," << fy;
            }
        // Guards against a hollow match: two blank or single-coloured pictures would also agree at
        // all four points.
        EXPECT_EQ(seen.size(), 4u);
    }
}
