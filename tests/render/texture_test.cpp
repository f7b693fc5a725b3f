// Textures from files, pixels and surfaces, and the texture cache.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlBackend.h"
#include "render/RenderTestSupport.h"

using namespace eng;

namespace {

// Runs each texture test twice, on a renderer with an offscreen target and on one with the null
// target, to show where the two agree and where they differ. Each test starts a 64x64 renderer,
// makes images in its own temporary directory and turns them into textures directly or through the
// shared cache. Sizes come out the same on both targets, while kept pixels and a successful upload
// are expected of the offscreen one alone. Renderer, cache, pool and director are shared by the
// whole process, so the tear-down has to put them back.
class TextureTest : public ::testing::TestWithParam<RenderTarget> {
protected:
    rendertest::TempDir dir;
    // Read while the fixture is constructed, before SetUp and the test body, so it still holds the
    // scale that the test may change.
    float savedScale = Director::shared().getContentScaleFactor();

    void SetUp() override { Renderer::shared().init(GetParam(), 64, 64, "test"); }
    // The order matters: the cache gives up its references, the pool drops the autoreleased ones,
    // and then the renderer under which the textures were made shuts down.
    void TearDown() override {
        TextureCache::shared().removeAllTextures();
        AutoreleasePool::shared().drain();
        Renderer::shared().shutdown();
        Director::shared().setContentScaleFactor(savedScale);
    }
    std::string png(const std::string& name, int w, int h) {
        return rendertest::writePng(dir, name, w, h, [](int, int) { return Color4B(1, 2, 3, 255); });
    }
};

TEST_P(TextureTest, FileGivesPixelSizeAndContentSizeInDesignUnits) {
    // With two pixels to a design unit, the 58x30 image measures 29x15 units, while pixelsWide and
    // pixelsHigh keep the file's own numbers.
    Director::shared().setContentScaleFactor(2);
    Texture* texture = Texture::createWithFile(png("bubble.png", 58, 30));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelsWide(), 58);
    EXPECT_EQ(texture->pixelsHigh(), 30);
    EXPECT_EQ(texture->contentSize(), Size(29, 15));
    EXPECT_EQ(texture->hasPixels(), GetParam() != RenderTarget::Null);
    EXPECT_EQ(texture->ensureUploaded(), GetParam() != RenderTarget::Null);
}

TEST_P(TextureTest, MissingOrCorruptFilesGiveNullAndALogLine) {
    rendertest::LogCapture logs;
    EXPECT_EQ(Texture::createWithFile("no/such/image.png"), nullptr);
    EXPECT_TRUE(logs.contains("cannot find image no/such/image.png"));

    // The eight signature bytes are those of a real PNG, so the file passes for one until the
    // decoder meets the text behind them. The length 17 is 8 signature bytes, 8 of text and the
    // literal's closing zero.
    const std::string corrupt = dir.write("corrupt.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    EXPECT_EQ(Texture::createWithFile(corrupt), nullptr);
    EXPECT_TRUE(logs.contains("cannot decode image"));

    // A failed load must leave no entry behind, or a later lookup would find a null texture under
    // that key.
    EXPECT_EQ(TextureCache::shared().addImage("no/such/image.png"), nullptr);
    EXPECT_EQ(TextureCache::shared().count(), 0u);
}

TEST_P(TextureTest, ImagesThatEndEarlyAreLoggedWithTheirName) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 200, 40, 40, 255));
    const std::string jpeg = dir.file("whole.jpg"), png = dir.file("whole.png");
    ASSERT_EQ(IMG_SaveJPG(image, jpeg.c_str(), 90), 0);
    ASSERT_EQ(IMG_SavePNG(image, png.c_str()), 0);
    SDL_FreeSurface(image);
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string jpegBytes = bytesOf(jpeg), pngBytes = bytesOf(png);

    struct Case {
        const char* file;
        std::string bytes;
        bool damaged;
    };
    // The first two are controls that must stay silent. half.jpg keeps two thirds of its bytes and
    // so breaks off inside the picture data; no_end.png loses just its last 12 bytes, the size of
    // the closing IEND chunk, so its pixels are complete.
    const Case cases[] = {
        {"whole.jpg", jpegBytes, false},
        {"whole.png", pngBytes, false},
        {"half.jpg", jpegBytes.substr(0, jpegBytes.size() * 2 / 3), true},
        {"no_end.png", pngBytes.substr(0, pngBytes.size() - 12), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        rendertest::LogCapture logs;
        Texture* texture = Texture::createWithFile(dir.write(c.file, c.bytes));
        // Damaged or not, every image that fails or decodes short says so by name.
        const bool said = logs.contains(std::string("image ") + dir.file(c.file));
        EXPECT_EQ(said, c.damaged);
        if (!c.damaged) {
            ASSERT_NE(texture, nullptr);
        }
        // A damaged file may give null or a texture, depending on how much the decoder accepts. If
        // there is a texture, it must have the full width and not the part that was read.
        if (texture) {
            EXPECT_EQ(texture->pixelsWide(), 64);
        }
    }
}

TEST_P(TextureTest, RgbaAndSurfaceSources) {
    rendertest::LogCapture logs;
    std::vector<uint8_t> pixels = rendertest::solidImage(3, 5, Color4B(9, 9, 9, 9));
    Texture* fromPixels = Texture::createWithRGBA(pixels.data(), 3, 5);
    ASSERT_NE(fromPixels, nullptr);
    EXPECT_EQ(fromPixels->pixelsWide(), 3);
    EXPECT_EQ(fromPixels->pixelsHigh(), 5);

    // Seven pixels of three bytes make 21, which SDL pads to 24 bytes a row, so this source is
    // neither four bytes a pixel nor tightly packed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 7, 2, 24, SDL_PIXELFORMAT_RGB24);
    Texture* fromSurface = Texture::Backend::createWithSurface(surface);
    SDL_FreeSurface(surface);  // the texture keeps its own copy
    ASSERT_NE(fromSurface, nullptr);
    EXPECT_EQ(fromSurface->pixelsWide(), 7);

    EXPECT_EQ(Texture::createWithRGBA(nullptr, 3, 5), nullptr);
    EXPECT_EQ(Texture::createWithRGBA(pixels.data(), 0, 5), nullptr);
    EXPECT_EQ(Texture::createWithRGBA(pixels.data(), -3, 5), nullptr);
    EXPECT_EQ(Texture::Backend::createWithSurface(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("invalid RGBA pixels"));
}

TEST_P(TextureTest, CacheLoadsOnceAndDropsOnlyUnusedTextures) {
    TextureCache& cache = TextureCache::shared();
    const std::string kept = png("kept.png", 4, 4), dropped = png("dropped.png", 4, 4);
    Texture* a = cache.addImage(kept);
    ASSERT_NE(a, nullptr);
    // The same pointer shows that the second request was answered from the cache without decoding
    // the file again.
    EXPECT_EQ(cache.addImage(kept), a);
    EXPECT_EQ(cache.textureForKey(kept), a);
    EXPECT_EQ(a->name(), kept);
    ASSERT_NE(cache.addImage(dropped), nullptr);
    AutoreleasePool::shared().drain();  // only the cache holds them now
    a->retain();                        // somebody uses this one
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey(kept), a);
    EXPECT_EQ(cache.textureForKey(dropped), nullptr);
    EXPECT_EQ(cache.count(), 1u);
    // Giving back the extra reference first leaves the cache as the last holder, so a must not be
    // used once its key is removed.
    a->release();
    cache.removeTextureForKey(kept);
    EXPECT_EQ(cache.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, TextureTest, ::testing::Values(RenderTarget::Offscreen, RenderTarget::Null),
                         [](const auto& info) { return info.param == RenderTarget::Null ? "Null" : "Offscreen"; });

}  // namespace
