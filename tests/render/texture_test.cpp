// Textures from files, pixels and surfaces, and the texture cache.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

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

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void putBigEndian(std::string& bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// The PNG with its header (IHDR, checksum mended) claiming another size.
std::string pngClaiming(std::string png, uint32_t width, uint32_t height) {
    putBigEndian(png, 16, width, 4);
    putBigEndian(png, 20, height, 4);
    const auto* chunk = reinterpret_cast<const Bytef*>(png.data() + 12);
    putBigEndian(png, 29, static_cast<uint32_t>(crc32(0, chunk, 17)), 4);
    return png;
}

// The JPEG with its frame header (SOF0) claiming another size.
std::string jpegClaiming(std::string jpeg, uint16_t width, uint16_t height) {
    const size_t frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos) return "";
    putBigEndian(jpeg, frame + 5, height, 2);
    putBigEndian(jpeg, frame + 7, width, 2);
    return jpeg;
}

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
    const std::string jpegBytes = bytesOf(jpeg), pngBytes = bytesOf(png);

    struct Case {
        const char* file;
        std::string bytes;
        bool damaged;
    };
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
        if (texture) {
            EXPECT_EQ(texture->pixelsWide(), 64);
        }
    }
}

// A picture whose header claims more than a texture can hold is refused
// from the header alone, before anything is allocated for its pixels (a
// decoder would ask for 10 GB for 50000 x 50000), with its name and the
// size it claims; the cache skips it as it skips a missing picture.
TEST_P(TextureTest, PicturesClaimingMoreThanATextureCanHoldAreRefusedByName) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 10, 200, 40, 255));
    ASSERT_EQ(IMG_SaveJPG(image, dir.file("small.jpg").c_str(), 90), 0);
    SDL_FreeSurface(image);
    const std::string png = bytesOf(this->png("small.png", 8, 8)), jpeg = bytesOf(dir.file("small.jpg"));
    struct Case {
        const char* file;
        std::string bytes;
        const char* claim;
    };
    const Case cases[] = {
        {"square.png", pngClaiming(png, 50000, 50000), "50000x50000"},
        {"huge.png", pngClaiming(png, 1000000, 1000000), "1000000x1000000"},
        {"tall.png", pngClaiming(png, 8, 4097), "8x4097"},
        {"wide.jpg", jpegClaiming(jpeg, 65000, 8), "65000x8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(c.bytes.empty());
        rendertest::LogCapture logs;
        const std::string path = dir.write(c.file, c.bytes);
        EXPECT_EQ(Texture::createWithFile(path), nullptr);
        EXPECT_TRUE(logs.contains("image " + path + " (its header claims " + c.claim + " pixels"))
            << (logs.lines().empty() ? "" : logs.lines().back());
        EXPECT_EQ(TextureCache::shared().addImage(path), nullptr);
    }
    EXPECT_EQ(TextureCache::shared().count(), 0u);

    // The largest side a texture can have still loads.
    Texture* edge = Texture::createWithFile(this->png("edge.png", 4096, 2));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->pixelsWide(), 4096);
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

// A picture from a file is decoded when it is first drawn (on the software
// renderer straight into its copy there). Drawn, it shows the same pixels
// as the same image handed over already decoded, it is found opaque
// (copied, not blended) or not just as that one is, and it shows the same
// again on a renderer made anew.
TEST(TextureDecodeTest, PictureDecodedOnFirstDrawShowsWhatAnEagerOneShows) {
    rendertest::TempDir dir;
    struct Case {
        const char* file;
        Color4B (*colorAt)(int, int);
        bool opaque;
    };
    const Case cases[] = {
        {"gradient.png", [](int x, int y) { return Color4B(uint8_t(x * 16), uint8_t(y * 16), 90, 255); }, true},
        {"see_through.png", [](int x, int y) { return Color4B(200, uint8_t(x * 16), 30, uint8_t(y * 16)); }, false},
        {"photo.jpg", [](int x, int y) { return Color4B(uint8_t(x * 16), 120, uint8_t(y * 16), 255); }, true},
    };
    Renderer& renderer = Renderer::shared();
    auto drawSideBySide = [&](Texture* eager, Texture* lazy) {
        renderer.beginFrame(Color4B(10, 20, 30, 255));
        const Point left[4] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}}, right[4] = {{16, 0}, {32, 0}, {16, 16}, {32, 16}};
        renderer.drawQuad(eager, left, Rect(0, 0, 16, 16), Color4B(255, 255, 255, 255));
        renderer.drawQuad(lazy, right, Rect(0, 0, 16, 16), Color4B(255, 255, 255, 255));
        renderer.endFrame();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                Color4B a, b;
                ASSERT_TRUE(renderer.readLastFramePixel(x, y, a));
                ASSERT_TRUE(renderer.readLastFramePixel(x + 16, y, b));
                ASSERT_EQ(rendertest::describe(a), rendertest::describe(b)) << x << "," << y;
            }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(renderer.init(RenderTarget::Offscreen, 32, 16, "test"));
        renderer.setViewTransform(1, 0, 0);  // design units are pixels here
        std::string path = rendertest::writePng(dir, c.file, 16, 16, c.colorAt);
        Texture* eager = nullptr;
        if (std::string(c.file).find(".jpg") != std::string::npos) {
            // The JPEG's own pixels, decoded and converted the way a surface is.
            SDL_Surface* image = IMG_Load(path.c_str());
            ASSERT_NE(image, nullptr);
            path = dir.file(std::string("saved_") + c.file);
            ASSERT_EQ(IMG_SaveJPG(image, path.c_str(), 70), 0);
            SDL_FreeSurface(image);
            SDL_Surface* decoded = IMG_Load(path.c_str());
            ASSERT_NE(decoded, nullptr);
            eager = Texture::Backend::createWithSurface(decoded);
            SDL_FreeSurface(decoded);
        } else {
            const std::vector<uint8_t> rgba = rendertest::rgbaImage(16, 16, c.colorAt);
            eager = Texture::createWithRGBA(rgba.data(), 16, 16);
        }
        Texture* lazy = Texture::createWithFile(path);
        ASSERT_NE(eager, nullptr);
        ASSERT_NE(lazy, nullptr);
        eager->retain();
        lazy->retain();
        EXPECT_TRUE(lazy->decodePending());
        EXPECT_EQ(lazy->pixelBytes(), 0u);

        drawSideBySide(eager, lazy);
        EXPECT_FALSE(lazy->decodePending());
        EXPECT_EQ(lazy->pixelBytes(), 16u * 16u * 4u);
        EXPECT_EQ(lazy->isOpaque(), c.opaque);

        renderer.shutdown();  // the pixels come back from the old renderer's copies
        ASSERT_TRUE(renderer.init(RenderTarget::Offscreen, 32, 16, "test"));
        renderer.setViewTransform(1, 0, 0);  // design units are pixels here
        drawSideBySide(eager, lazy);
        eager->release();
        lazy->release();
        AutoreleasePool::shared().drain();
        renderer.shutdown();
    }
}

// A picture whose header reads well but whose pixel data is damaged is
// found out when it is first drawn: one log line with its name, and it
// draws nothing (nor is it decoded again frame after frame).
TEST(TextureDecodeTest, DamagedPixelDataFoundAtFirstDrawIsLoggedOnceAndDrawsNothing) {
    rendertest::TempDir dir;
    std::string png =
        bytesOf(rendertest::writePng(dir, "whole.png", 16, 16, [](int, int) { return Color4B(250, 0, 0, 255); }));
    const size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    for (size_t i = data + 6; i < data + 14; ++i) png[i] = static_cast<char>(0xA5);  // inside the compressed data
    const std::string path = dir.write("damaged.png", png);

    Renderer& renderer = Renderer::shared();
    ASSERT_TRUE(renderer.init(RenderTarget::Offscreen, 16, 16, "test"));
    renderer.setViewTransform(1, 0, 0);  // design units are pixels here
    rendertest::LogCapture logs;
    Texture* texture = Texture::createWithFile(path);
    ASSERT_NE(texture, nullptr);  // the header is fine
    EXPECT_EQ(texture->pixelsWide(), 16);
    const Point corners[4] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
    for (int frame = 0; frame < 3; ++frame) {
        renderer.beginFrame(Color4B(0, 0, 255, 255));
        renderer.drawQuad(texture, corners, Rect(0, 0, 16, 16), Color4B(255, 255, 255, 255));
        renderer.endFrame();
    }
    Color4B c;
    ASSERT_TRUE(renderer.readLastFramePixel(8, 8, c));
    EXPECT_EQ(rendertest::describe(c), rendertest::describe(Color4B(0, 0, 255, 255)));
    EXPECT_FALSE(texture->hasPixels());
    size_t said = 0;
    for (const std::string& line : logs.lines()) said += line.find("cannot decode image " + path) != std::string::npos;
    EXPECT_EQ(said, 1u);
    AutoreleasePool::shared().drain();
    renderer.shutdown();
}

INSTANTIATE_TEST_SUITE_P(Targets, TextureTest, ::testing::Values(RenderTarget::Offscreen, RenderTarget::Null),
                         [](const auto& info) { return info.param == RenderTarget::Null ? "Null" : "Offscreen"; });

}  // namespace
