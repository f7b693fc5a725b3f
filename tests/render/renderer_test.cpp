// The renderer's targets, view transform, batching, clips, alpha and
// screenshots, drawn with quads directly (no scene graph).
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "render/RenderTestSupport.h"

using namespace eng;
using rendertest::describe;
using rendertest::near;

namespace {

// Each test opens a target with start(), draws quads between beginFrame() and endFrame(), then
// checks pixels read back from the finished frame, the draw call count or the log. Tests that look
// at pixels use the off-screen or window target; the null target serves where counts, logs or
// refusals are enough. Design coordinates and clips rise from the lower left while pixel() counts
// rows from the top, so expected rows come out as target height minus height above the bottom. The
// renderer is one shared object, so TearDown() shuts it down before another test starts it.
const Color4B kClear(10, 20, 30, 255);
const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);

// Corners run lower left, lower right, upper left, upper right, row by row and not around the
// edge. DesignRect(150, 230, 20, 20) gives (150, 230), (170, 230), (150, 250), (170, 250).
struct DesignRect {
    Point corners[4];
    DesignRect(float x, float y, float w, float h) : corners{{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}} {}
};

// The 4 x 4 size has to match the source rect in fill(), which covers the whole image.
Texture* solidTexture(Color4B color) {
    std::vector<uint8_t> pixels = rendertest::solidImage(4, 4, color);
    return Texture::createWithRGBA(pixels.data(), 4, 4);
}

class RendererTest : public ::testing::Test {
protected:
    Renderer& renderer = Renderer::shared();

    // A 640 x (960 + 2 * bar) target showing the 320 x 480 design area at 2x.
    void start(RenderTarget target, int barHeight = 0) {
        // A failed ASSERT leaves start() only; the calling test carries on, without the view
        // transform.
        ASSERT_TRUE(renderer.init(target, 640, 960 + 2 * barHeight, "test"));
        // A design point lands at 2 * x and barHeight + 2 * y, counted from the lower left, which
        // leaves equal bars at both ends.
        renderer.setViewTransform(2, 0, static_cast<float>(barHeight));
    }
    void TearDown() override {
        renderer.shutdown();
        AutoreleasePool::shared().drain();
    }
    // A failed read is recorded with its coordinates and the test goes on with a default colour.
    Color4B pixel(int x, int yFromTop) {
        Color4B c;
        EXPECT_TRUE(renderer.readLastFramePixel(x, yFromTop, c)) << x << "," << yFromTop;
        return c;
    }
    // White leaves the texture's own colours unchanged. The texture may be null, as in the "runs"
    // batching case.
    void fill(Texture* texture, const DesignRect& r, Color4B color = kWhite) {
        renderer.drawQuad(texture, r.corners, Rect(0, 0, 4, 4), color);
    }
};

TEST_F(RendererTest, QuadLandsWhereTheViewTransformPutsIt) {
    start(RenderTarget::Offscreen, 20);
    Texture* red = solidTexture(Color4B(255, 0, 0, 255));
    renderer.beginFrame(kClear);
    fill(red, DesignRect(150, 230, 20, 20));  // design (150..170, 230..250)
    renderer.endFrame();
    // x: 2 * 150 = 300 .. 340; y from the top: 1000 - (20 + 2 * 250) = 480 .. 520.
    EXPECT_TRUE(near(pixel(320, 500), Color4B(255, 0, 0, 255))) << describe(pixel(320, 500));
    // Two pixels inside the quad's corner at (300, 480). The next two samples lie four pixels
    // outside, so rounding at the edges cannot decide the result.
    EXPECT_TRUE(near(pixel(302, 482), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(pixel(296, 500), kClear));
    EXPECT_TRUE(near(pixel(320, 476), kClear));
    // The frame is cleared to kClear, yet the bars must stay black: rows 0 to 19 above and 980 to
    // 999 below.
    EXPECT_TRUE(near(pixel(320, 10), kBlack)) << "letterbox bar above";
    EXPECT_TRUE(near(pixel(320, 990), kBlack)) << "letterbox bar below";
    EXPECT_TRUE(near(pixel(5, 25), kClear)) << "design area starts below the bar";
}

TEST_F(RendererTest, SameTextureBatchesIntoOneDrawCall) {
    // The null target draws nothing visible but must count batches just as the off-screen one
    // does.
    for (RenderTarget target : {RenderTarget::Offscreen, RenderTarget::Null}) {
        start(target);
        // Both textures hold the same pixels, so a batch can only be split by which texture object
        // is used, not by its content.
        Texture* a = solidTexture(kWhite);
        Texture* b = solidTexture(kWhite);
        struct Case {
            const char* name;
            std::vector<Texture*> textures;
            int drawCalls;
        };
        // A call ends whenever the texture differs from the one before. "runs" goes a, b, none, a,
        // which makes 4: quads without a texture form a batch of their own.
        const Case cases[] = {
            {"one texture", std::vector<Texture*>(200, a), 1},
            {"alternating", {a, b, a, b, a, b}, 6},
            {"runs", {a, a, a, b, b, nullptr, nullptr, a}, 4},
        };
        for (const Case& c : cases) {
            renderer.beginFrame(kClear);
            float x = 0;
            // x grows before each quad, so the quads start at 1, 2, 3 and so on and overlap;
            // overlap does not split a batch.
            for (Texture* t : c.textures) fill(t, DesignRect(x += 1, 10, 5, 5));
            renderer.endFrame();
            EXPECT_EQ(renderer.lastFrameDrawCalls(), c.drawCalls) << c.name;
        }
        renderer.shutdown();
    }
}

// All three quads share texture and place, so the clip alone separates them: before the push,
// inside it, and after the pop.
TEST_F(RendererTest, ClipChangesEndABatch) {
    start(RenderTarget::Null);
    Texture* a = solidTexture(kWhite);
    renderer.beginFrame(kClear);
    fill(a, DesignRect(0, 0, 5, 5));
    renderer.pushClipPixels(0, 0, 100, 100);
    fill(a, DesignRect(0, 0, 5, 5));
    renderer.popClip();
    fill(a, DesignRect(0, 0, 5, 5));
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 3);
}

TEST_F(RendererTest, ClipCutsPixelsOutsideAndNestedClipsIntersect) {
    start(RenderTarget::Offscreen);
    renderer.beginFrame(kClear);
    // Pixels from the lower left: x 100..300, y 200..400 -> rows 560..760 from the top.
    renderer.pushClipPixels(100, 200, 200, 200);
    renderer.drawSolidRect(DesignRect(0, 0, 320, 480).corners, kWhite);
    // Asks for x 250..450, y 0..300, but the outer clip still holds. The green area is therefore
    // rows 660 to 760 from the top.
    renderer.pushClipPixels(250, 0, 200, 300);  // leaves x 250..300, y 200..300
    renderer.drawSolidRect(DesignRect(0, 0, 320, 480).corners, Color4B(0, 255, 0, 255));
    renderer.popClip();
    renderer.popClip();
    renderer.endFrame();
    // Row 700 is 260 pixels above the bottom: within the outer clip, and at x 150 left of the
    // inner one.
    EXPECT_TRUE(near(pixel(150, 700), kWhite));
    EXPECT_TRUE(near(pixel(275, 700), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(pixel(275, 600), kWhite)) << "above the inner clip";
    EXPECT_TRUE(near(pixel(50, 700), kClear));
    EXPECT_TRUE(near(pixel(150, 500), kClear));
    // This point lies inside the inner rect as pushed but outside the outer clip, so it would turn
    // green if the inner clip replaced the outer one.
    EXPECT_TRUE(near(pixel(350, 700), kClear));
}

// Two clips that do not meet leave an empty area, which must not be mistaken for having no clip.
// The samples lie one in each clip, and the dropped quad must not count as a draw call.
TEST_F(RendererTest, EmptyClipDrawsNothing) {
    start(RenderTarget::Offscreen);
    renderer.beginFrame(kClear);
    renderer.pushClipPixels(0, 0, 100, 100);
    renderer.pushClipPixels(200, 200, 50, 50);  // disjoint
    renderer.drawSolidRect(DesignRect(0, 0, 320, 480).corners, kWhite);
    renderer.popClip();
    renderer.popClip();
    renderer.endFrame();
    EXPECT_TRUE(near(pixel(50, 900), kClear));
    EXPECT_TRUE(near(pixel(220, 730), kClear));
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 0);
}

TEST_F(RendererTest, AlphaStackMultipliesOpacity) {
    start(RenderTarget::Offscreen);
    const Color4B black(0, 0, 0, 255);
    renderer.beginFrame(black);
    renderer.pushAlpha(0.5f);
    renderer.drawSolidRect(DesignRect(0, 0, 100, 100).corners, kWhite);
    // Alphas multiply down the stack: 0.5 * 0.5 = 0.25. White over black then gives about 128 for
    // the first square and 64 for the second.
    renderer.pushAlpha(0.5f);
    EXPECT_FLOAT_EQ(renderer.currentAlpha(), 0.25f);
    renderer.drawSolidRect(DesignRect(200, 0, 100, 100).corners, kWhite);
    renderer.popAlpha();
    renderer.popAlpha();
    // The stack is back at 1, so the colour's own alpha does the work: 255 * 128 / 255 = 128. Were
    // the colour taken as already multiplied by its alpha, the square would come out at 255.
    renderer.drawSolidRect(DesignRect(0, 300, 100, 100).corners, Color4B(255, 255, 255, 128));
    renderer.endFrame();
    EXPECT_TRUE(near(pixel(100, 860), Color4B(128, 128, 128, 255)));
    EXPECT_TRUE(near(pixel(500, 860), Color4B(64, 64, 64, 255)));
    EXPECT_TRUE(near(pixel(100, 160), Color4B(128, 128, 128, 255))) << "vertex alpha is straight alpha";
    EXPECT_FLOAT_EQ(renderer.currentAlpha(), 1.0f);
}

// Opaque pictures are copied rather than blended, but only where nothing
// fades them: the same texture drawn at full alpha, through a fade, with a
// translucent vertex colour, and a picture with one clear pixel, in one frame.
TEST_F(RendererTest, OpaquePicturesStillFadeAndClearPixelsStillShowThrough) {
    start(RenderTarget::Offscreen);
    const Color4B red(255, 0, 0, 255);
    Texture* opaque = solidTexture(red);
    std::vector<uint8_t> holed =
        rendertest::rgbaImage(4, 4, [&](int x, int y) { return x < 2 && y < 2 ? Color4B(0, 0, 0, 0) : red; });
    Texture* withHole = Texture::createWithRGBA(holed.data(), 4, 4);
    ASSERT_TRUE(opaque->isOpaque());
    ASSERT_FALSE(withHole->isOpaque());
    renderer.beginFrame(Color4B(0, 0, 255, 255));
    fill(opaque, DesignRect(0, 0, 100, 100));
    renderer.pushAlpha(0.5f);
    fill(opaque, DesignRect(200, 0, 100, 100));
    renderer.popAlpha();
    fill(opaque, DesignRect(0, 300, 100, 100), Color4B(255, 255, 255, 128));
    fill(withHole, DesignRect(200, 300, 100, 100));
    fill(opaque, DesignRect(0, 150, 100, 100));  // the full-alpha copy again, after the blended draws
    renderer.endFrame();
    EXPECT_TRUE(near(pixel(100, 860), red));
    EXPECT_TRUE(near(pixel(500, 860), Color4B(128, 0, 127, 255))) << describe(pixel(500, 860));
    EXPECT_TRUE(near(pixel(100, 160), Color4B(128, 0, 127, 255))) << describe(pixel(100, 160));
    EXPECT_TRUE(near(pixel(420, 180), Color4B(0, 0, 255, 255))) << "the clear corner shows the clear colour";
    EXPECT_TRUE(near(pixel(580, 340), red));
    EXPECT_TRUE(near(pixel(100, 560), red));
}

// The software targets redraw only where a frame differs from the last one.
// Each frame of a small scene (an opaque background, a sprite that moves over
// a stretched picture, one that grows and fades, one turned, a clipped one,
// far enough apart to be redrawn as several boxes) drawn in part must equal
// the same frame drawn whole; a frame that changes nothing redraws nothing.
TEST_F(RendererTest, FramesRedrawnInPartEqualTheSameFramesDrawnWhole) {
    start(RenderTarget::Offscreen, 20);
    std::vector<uint8_t> stripes =
        rendertest::rgbaImage(640, 960, [](int x, int y) { return Color4B(x % 251, y % 241, (x ^ y) % 239, 255); });
    std::vector<uint8_t> ball = rendertest::rgbaImage(16, 16, [](int x, int y) {
        const int dx = x - 8, dy = y - 8;
        return Color4B(250, 200, 10, dx * dx + dy * dy < 49 ? 255 : 40);
    });
    Texture* background = Texture::createWithRGBA(stripes.data(), 640, 960);
    Texture* sprite = Texture::createWithRGBA(ball.data(), 16, 16);
    auto drawFrame = [&](int t) {
        renderer.beginFrame(kClear);
        renderer.drawQuad(background, DesignRect(0, 0, 320, 480).corners, Rect(0, 0, 640, 960), kWhite);
        renderer.drawQuad(sprite, DesignRect(40, 300, 8, 8).corners, Rect(0, 0, 16, 16), kWhite);
        // a still, stretched picture under a sprite passing over it
        renderer.drawQuad(sprite, DesignRect(10, 90, 130, 37).corners, Rect(0, 0, 16, 16), kWhite);
        renderer.drawQuad(sprite, DesignRect(20.0f + 3.5f * t, 100, 8, 8).corners, Rect(0, 0, 16, 16), kWhite);
        const float grown = 20 + t;
        renderer.drawQuad(sprite, DesignRect(150, 200, grown, grown).corners, Rect(0, 0, 16, 16),
                          Color4B(255, 255, 255, static_cast<uint8_t>(255 - 20 * t)));
        const float turn = 0.3f * t, c = 12 * std::cos(turn), s = 12 * std::sin(turn);
        const Point turned[4] = {{100 - c + s, 400 - s - c},
                                 {100 + c + s, 400 + s - c},
                                 {100 - c - s, 400 - s + c},
                                 {100 + c - s, 400 + s + c}};
        renderer.drawQuad(sprite, turned, Rect(0, 0, 16, 16), kWhite);
        renderer.pushClipPixels(200, 100, 200, 60);
        renderer.drawQuad(sprite, DesignRect(90.0f + 2 * t, 60, 40, 40).corners, Rect(0, 0, 16, 16), kWhite);
        renderer.popClip();
        renderer.endFrame();
    };
    auto lastFrame = [&] {
        std::vector<uint32_t> pixels;
        Color4B c;
        for (int y = 0; y < 1000; ++y)
            for (int x = 0; x < 640; ++x)
                if (renderer.readLastFramePixel(x, y, c))
                    pixels.push_back(uint32_t(c.r) << 24 | c.g << 16 | c.b << 8 | c.a);
        return pixels;
    };
    drawFrame(0);
    EXPECT_EQ(renderer.lastFrameRedrawnPixels(), 640L * 1000) << "the first frame is drawn whole";
    for (int t = 1; t < 8; ++t) {
        SCOPED_TRACE(t);
        drawFrame(t);
        EXPECT_GT(renderer.lastFrameRedrawnPixels(), 0);
        EXPECT_LT(renderer.lastFrameRedrawnPixels(), 640L * 1000 / 2);
        EXPECT_GE(renderer.lastFrameRedrawnBoxes().size(), 2u) << "the sprites far apart redraw apart";
        const std::vector<uint32_t> inPart = lastFrame();
        renderer.redrawWholeFrame();
        drawFrame(t);
        EXPECT_EQ(renderer.lastFrameRedrawnPixels(), 640L * 1000);
        EXPECT_TRUE(inPart == lastFrame());
    }
    drawFrame(7);
    EXPECT_EQ(renderer.lastFrameRedrawnPixels(), 0) << "an unchanged frame";
}

TEST_F(RendererTest, UnbalancedStacksAreLoggedAndReset) {
    rendertest::LogCapture logs;
    start(RenderTarget::Null);
    // Both pops come before any push, so each meets an empty stack and must log instead of
    // failing.
    renderer.popClip();
    renderer.popAlpha();
    EXPECT_TRUE(logs.contains("popClip without a clip"));
    EXPECT_TRUE(logs.contains("popAlpha without an alpha"));
    renderer.beginFrame(kClear);
    renderer.pushAlpha(0.5f);
    renderer.pushClipPixels(0, 0, 1, 1);
    renderer.endFrame();
    // The alpha and clip of the last frame were never popped. By the time a new frame has begun,
    // that must be logged and the alpha back at 1, so one frame's slip cannot dim the next.
    renderer.beginFrame(kClear);
    EXPECT_TRUE(logs.contains("left pushed"));
    EXPECT_FLOAT_EQ(renderer.currentAlpha(), 1.0f);
}

TEST_F(RendererTest, BadIndicesAreRefused) {
    rendertest::LogCapture logs;
    start(RenderTarget::Offscreen);
    Vertex v[3] = {{{0, 0}, {0, 0}, kWhite}, {{10, 0}, {1, 0}, kWhite}, {{0, 10}, {0, 1}, kWhite}};
    // Three vertices allow indices 0 to 2, so 3 is one too many. A single bad index refuses the
    // entire list.
    const int outOfRange[3] = {0, 1, 3};
    const int negative[3] = {0, -1, 2};
    renderer.beginFrame(kClear);
    renderer.drawTriangles(nullptr, v, 3, outOfRange, 3);
    renderer.drawTriangles(nullptr, v, 3, negative, 3);
    // The two indices used here, 0 and 1, are valid; the count of 2 alone is the reason to refuse.
    renderer.drawTriangles(nullptr, v, 3, outOfRange, 2);  // not whole triangles
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 0);
    EXPECT_TRUE(logs.contains("out of range"));
}

TEST_F(RendererTest, ScreenshotIsAByteIdenticalPng) {
    rendertest::TempDir dir;
    start(RenderTarget::Offscreen);
    renderer.beginFrame(kClear);
    renderer.drawSolidRect(DesignRect(10, 10, 50, 80).corners, Color4B(200, 100, 0, 255));
    renderer.endFrame();
    ASSERT_TRUE(renderer.saveScreenshot(dir.file("a.png")));
    // Draws the same frame again. The files can only match if neither the drawing nor the PNG
    // writer puts in anything that varies from run to run.
    renderer.beginFrame(kClear);
    renderer.drawSolidRect(DesignRect(10, 10, 50, 80).corners, Color4B(200, 100, 0, 255));
    renderer.endFrame();
    ASSERT_TRUE(renderer.saveScreenshot(dir.file("b.png")));
    std::vector<unsigned char> a, b;
    ASSERT_TRUE(FileUtils::readWholeFile(dir.file("a.png"), a));
    ASSERT_TRUE(FileUtils::readWholeFile(dir.file("b.png"), b));
    EXPECT_EQ(a, b);
    // IMG_Load hands over a surface that the test must free. The null check stops the test before
    // the size is read.
    SDL_Surface* back = IMG_Load(dir.file("a.png").c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 640);
    EXPECT_EQ(back->h, 960);
    SDL_FreeSurface(back);
}

TEST_F(RendererTest, ScreenshotOfTheLastFinishedFrameNotTheOneInProgress) {
    rendertest::TempDir dir;
    start(RenderTarget::Offscreen);
    renderer.beginFrame(kClear);
    renderer.endFrame();
    renderer.beginFrame(kClear);
    renderer.drawSolidRect(DesignRect(0, 0, 320, 480).corners, kWhite);
    // White already covers the new frame, but until endFrame() reads must still return the frame
    // before it.
    EXPECT_TRUE(near(pixel(320, 480), kClear));
    renderer.endFrame();
    EXPECT_TRUE(near(pixel(320, 480), kWhite));
}

TEST_F(RendererTest, NullTargetHasNoScreenshot) {
    rendertest::LogCapture logs;
    start(RenderTarget::Null);
    renderer.beginFrame(kClear);
    renderer.endFrame();
    EXPECT_FALSE(renderer.saveScreenshot("/tmp/never-written.png"));
    Color4B c;
    EXPECT_FALSE(renderer.readLastFramePixel(0, 0, c));
}

// Calls init() directly because start() asserts success. After a refused size the renderer is left
// on the null target.
TEST_F(RendererTest, InvalidSizeFallsBackToNull) {
    rendertest::LogCapture logs;
    EXPECT_FALSE(renderer.init(RenderTarget::Offscreen, 0, 960, "test"));
    EXPECT_TRUE(renderer.isNull());
    EXPECT_TRUE(logs.contains("invalid target size"));
}

TEST_F(RendererTest, TexturesSurviveANewBackend) {
    start(RenderTarget::Offscreen);
    Texture* blue = solidTexture(Color4B(0, 0, 255, 255));
    // The test's own reference keeps the texture alive across both backends; the release() at the
    // end balances it.
    blue->retain();
    renderer.beginFrame(kClear);
    fill(blue, DesignRect(0, 0, 50, 50));
    renderer.endFrame();
    renderer.shutdown();
    start(RenderTarget::Offscreen);  // the old backend took its texture copies along
    renderer.beginFrame(kClear);
    fill(blue, DesignRect(0, 0, 50, 50));
    renderer.endFrame();
    EXPECT_TRUE(near(pixel(50, 910), Color4B(0, 0, 255, 255)));
    blue->release();
}

TEST_F(RendererTest, TexturesMadeBeforeATargetShowOnIt) {
    // Makes sure there is no target when the texture is created, so its pixels have to wait in
    // memory until one is started.
    renderer.shutdown();
    Texture* early = solidTexture(Color4B(0, 255, 0, 255));
    EXPECT_TRUE(early->hasPixels());
    start(RenderTarget::Offscreen);
    renderer.beginFrame(kClear);
    fill(early, DesignRect(0, 0, 50, 50));
    renderer.endFrame();
    EXPECT_TRUE(near(pixel(50, 910), Color4B(0, 255, 0, 255)));
}

TEST_F(RendererTest, WindowTargetRunsHeadless) {
    // Under the dummy video driver the window gets SDL's software renderer.
    if (!renderer.init(RenderTarget::Window, 320, 480, "window test")) GTEST_SKIP() << "no video driver";
    // At 1x in a 480-pixel-high window the square covers rows 380 to 480, so row 430 is its
    // middle.
    renderer.setViewTransform(1, 0, 0);
    renderer.beginFrame(kClear);
    renderer.drawSolidRect(DesignRect(0, 0, 100, 100).corners, kWhite);
    renderer.endFrame();
    EXPECT_TRUE(renderer.hasWindow());
    EXPECT_TRUE(near(pixel(50, 430), kWhite));
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 1);
}

}  // namespace
