// Atlas plists: frames, rects, turned and trimmed pieces, and what is refused.
#include <gtest/gtest.h>

#include "engine/render/Animation.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "render/RenderTestSupport.h"

using namespace eng;

namespace {

// Writes small property lists and PNGs to a temporary folder, loads them through the shared frame
// cache and checks which frames can be found by name. This function wraps a body in the XML header
// and outer dict, and frame() builds one named entry for that body. An atlas is read from its
// plist, its image is looked for beside it, and its entries are then judged one at a time, so a
// bad entry costs only itself while an unusable file yields no frames. Nothing is drawn, so a null
// target is enough. TearDown() empties the shared caches, or frames would leak into the next test.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

// The name and entries go in as raw XML without escaping, so they must not hold stray markup
// characters.
std::string frame(const std::string& name, const std::string& entries) {
    return "<key>" + name + "</key><dict>" + entries + "</dict>";
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    rendertest::TempDir dir;
    SpriteFrameCache& cache = SpriteFrameCache::shared();

    void SetUp() override {
        Renderer::shared().init(RenderTarget::Null, 64, 64, "test");
        // The 64 x 32 size is the limit that frame rects are checked against. Plists called
        // atlas.plist also find this image by default.
        rendertest::writePng(dir, "atlas.png", 64, 32, [](int, int) { return Color4B(); });
    }
    // Frames and animations go before the texture cache because they refer to textures. The pool
    // is drained while the renderer is still running, and the renderer goes last.
    void TearDown() override {
        cache.removeSpriteFrames();
        AnimationCache::shared().removeAll();
        TextureCache::shared().removeAllTextures();
        AutoreleasePool::shared().drain();
        Renderer::shared().shutdown();
    }
};

TEST_F(SpriteFrameCacheTest, LoadsEveryWellFormedFrame) {
    rendertest::LogCapture logs;
    // Three good entries are mixed with six bad ones, and the load must still succeed. "ints" ends
    // exactly at the image's edges, 40 + 24 = 64 and 4 + 28 = 32, which is allowed; "outside"
    // reaches 60 + 10 = 70. "turned_outside" would fit as written, but turned it takes 10 across
    // and 40 down, more than the 32 rows there are.
    const std::string path = dir.write(
        "atlas.plist",
        plist("<key>texture</key><string>atlas.png</string><key>frames</key><dict>" +
              frame("plain", "<key>rect</key><string>{{2,3},{10,12}}</string>") +
              frame("turned.png",
                    "<key>rect</key><string>{{20,0},{30,8}}</string><key>rotated</key><true/>"
                    "<key>offset</key><string>{1.5,-2}</string><key>sourceSize</key><string>{36,14}</string>") +
              frame("ints",
                    "<key>x</key><integer>40</integer><key>y</key><integer>4</integer>"
                    "<key>w</key><integer>24</integer><key>h</key><real>28</real>"
                    "<key>rotated</key><false/>") +
              frame("short_rect", "<key>rect</key><string>{{1,2},{3}}</string>") +
              frame("outside", "<key>rect</key><string>{{60,20},{10,10}}</string>") +
              frame("turned_outside", "<key>rect</key><string>{{0,0},{40,10}}</string><key>rotated</key><true/>") +
              frame("empty", "<key>rect</key><string>{{0,0},{0,10}}</string>") +
              frame("bad_offset", "<key>rect</key><string>{{0,0},{4,4}}</string><key>offset</key><string>x</string>") +
              "<key>not_a_dict</key><string>{{0,0},{4,4}}</string>" + "</dict>"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(path));

    SpriteFrame* plain = cache.spriteFrameByName("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->rectPixels(), Rect(2, 3, 10, 12));
    EXPECT_FALSE(plain->isRotated());
    // With no sourceSize given, the untrimmed size is the rect's own size.
    EXPECT_EQ(plain->originalSizePixels(), Size(10, 12));
    EXPECT_EQ(plain->texture()->pixelsWide(), 64);

    SpriteFrame* turned = cache.spriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    // The rect keeps the upright size, 30 x 8, although the turned piece takes up 8 x 30 in the
    // image. The name keeps its ".png" too.
    EXPECT_EQ(turned->rectPixels(), Rect(20, 0, 30, 8));
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->offsetPixels(), Point(1.5f, -2));
    EXPECT_EQ(turned->originalSizePixels(), Size(36, 14));
    EXPECT_EQ(turned->texture(), plain->texture()) << "one texture for the atlas";

    // The rect may also come as separate x, y, w and h keys, and whole and real numbers can be
    // mixed.
    SpriteFrame* ints = cache.spriteFrameByName("ints");
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->rectPixels(), Rect(40, 4, 24, 28));

    // Each refused entry has to be named in the log, so whoever made the atlas can find it.
    for (const char* refused : {"short_rect", "outside", "turned_outside", "empty", "bad_offset", "not_a_dict"}) {
        EXPECT_EQ(cache.spriteFrameByName(refused), nullptr) << refused;
        EXPECT_TRUE(logs.contains(refused)) << refused;
    }
    EXPECT_EQ(cache.spriteFrameByName("absent"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TextureDefaultsToThePlistNameAsPng) {
    // Sixteen pixels wide, unlike the 64 of atlas.png, so the width checked below tells which
    // image was loaded.
    rendertest::writePng(dir, "icons.png", 16, 16, [](int, int) { return Color4B(); });
    const std::string path = dir.write(
        "icons.plist",
        plist("<key>frames</key><dict>" + frame("i", "<key>rect</key><string>{{0,0},{16,16}}</string>") + "</dict>"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(path));
    ASSERT_NE(cache.spriteFrameByName("i"), nullptr);
    EXPECT_EQ(cache.spriteFrameByName("i")->texture()->pixelsWide(), 16);
}

TEST_F(SpriteFrameCacheTest, UnreadableAtlasesLoadNothing) {
    rendertest::LogCapture logs;
    // Only the plist whose texture is missing holds this frame, so a find of "f" at the end would
    // mean frames were kept despite the failed load.
    const std::string frames =
        "<key>frames</key><dict>" + frame("f", "<key>rect</key><string>{{0,0},{4,4}}</string>") + "</dict>";
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"missing_texture.plist", plist("<key>texture</key><string>nowhere.png</string>" + frames), "no texture"},
        {"no_frames.plist", plist("<key>texture</key><string>atlas.png</string>"), "no \"frames\""},
        {"broken.plist", "<plist><dict><key>frames</key>", "not valid XML"},
    };
    // Each file fails at a different stage: finding the image, finding the frames, parsing the
    // XML. The log text tells the stages apart.
    for (const Case& c : cases) {
        EXPECT_FALSE(cache.addSpriteFramesWithFile(dir.write(c.name, c.text))) << c.name;
        EXPECT_TRUE(logs.contains(c.logged)) << c.name;
    }
    EXPECT_FALSE(cache.addSpriteFramesWithFile(dir.file("absent.plist")));
    EXPECT_EQ(cache.spriteFrameByName("f"), nullptr);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoAndTheAtlasLoadsAgain) {
    const std::string path = dir.write(
        "atlas.plist", plist("<key>frames</key><dict>" + frame("a", "<key>rect</key><string>{{0,0},{4,4}}</string>") +
                             frame("b", "<key>rect</key><string>{{4,0},{4,4}}</string>") + "</dict>"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(path));
    // Drops the references the load may have left in the pool; otherwise a frame nobody uses could
    // still look used.
    AutoreleasePool::shared().drain();
    SpriteFrame* used = cache.spriteFrameByName("a");
    // This reference is what makes "a" count as used; "b" is held by the cache alone and goes.
    used->retain();
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.spriteFrameByName("a"), used);
    EXPECT_EQ(cache.spriteFrameByName("b"), nullptr);
    // The path was loaded before, but "b" has gone since, so the cache must read the file again
    // and not skip it as known.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(path));
    EXPECT_NE(cache.spriteFrameByName("b"), nullptr);
    used->release();
}

TEST_F(SpriteFrameCacheTest, AnimationsKeepTheirFramesAndLiveInTheCache) {
    std::vector<uint8_t> pixels = rendertest::solidImage(8, 8, Color4B());
    Texture* texture = Texture::createWithRGBA(pixels.data(), 8, 8);
    SpriteFrame* a = SpriteFrame::create(texture, Rect(0, 0, 4, 4));
    SpriteFrame* b = SpriteFrame::create(texture, Rect(4, 0, 4, 4));
    // The null entry is dropped, leaving two frames of 0.1 seconds. The duration of 0.2 is for one
    // pass; the 3 loops are not multiplied in.
    Animation* animation = Animation::create({a, nullptr, b}, 0.1f, 3);
    EXPECT_EQ(animation->frames().size(), 2u) << "a missing frame is left out";
    EXPECT_FLOAT_EQ(animation->duration(), 0.2f);
    EXPECT_EQ(animation->loops(), 3);
    AnimationCache::shared().addAnimation(animation, "blink");
    // The test holds no references, so from here the animation lives only through the cache, and
    // the frames only through the animation.
    AutoreleasePool::shared().drain();
    Animation* cached = AnimationCache::shared().animationByName("blink");
    // Stops the test before a missing animation is used.
    ASSERT_EQ(cached, animation);
    // The second created frame sits at index 1 because the null between the two left no gap.
    EXPECT_EQ(cached->frames()[1]->rectPixels(), Rect(4, 0, 4, 4));
    AnimationCache::shared().removeAnimationByName("blink");
    EXPECT_EQ(AnimationCache::shared().animationByName("blink"), nullptr);
    EXPECT_EQ(SpriteFrame::create(nullptr, Rect(0, 0, 1, 1)), nullptr);
}

}  // namespace
