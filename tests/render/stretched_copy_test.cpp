// Scaled pictures on the software targets are stretched once, kept, and
// copied 1:1 from then on. Whatever the renderer does inside, the frame must
// be the one SDL's software renderer draws from the same triangles itself:
// each frame here is drawn by the renderer (in part where it changed) and by
// a bare SDL software renderer on its own surface, and every byte compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/SdlBackend.h"
#include "render/RenderTestSupport.h"

using namespace eng;

namespace {

constexpr int kWidth = 640, kHeight = 960;
const Color4B kClear(10, 20, 30, 255);

struct Picture {
    int width, height;
    std::vector<uint8_t> rgba;
};

Picture stripes() {
    return {64, 64,
            rendertest::rgbaImage(64, 64, [](int x, int y) { return Color4B(x * 4, y * 4, (x ^ y) * 4, 255); })};
}

Picture ball() {
    return {16, 16, rendertest::rgbaImage(16, 16, [](int x, int y) {
                const int dx = x - 8, dy = y - 8;
                return Color4B(250, 20 * x, 15 * y, dx * dx + dy * dy < 49 ? 255 : 60);
            })};
}

// One quad: where (pixels from the top left, fractions allowed), which
// texels, in what colour, under what clip (pixels from the top left).
struct Quad {
    const char* name;
    int picture;  // 0: the opaque stripes, 1: the ball, -1: none (a solid fill)
    float x, y, w, h;
    float u0, v0, u1, v1;  // texels
    Color4B color;
    SDL_Rect clip;  // w == 0: none
};

const std::vector<Quad>& scene() {
    // One row a case.
    // clang-format off
    static const std::vector<Quad> quads = {
        {"the opaque background stretched", 0, 0, 0, 640, 960, 0, 0, 64, 64, Color4B(255, 255, 255, 255), {}},
        {"shrunk by half, like the map zoomed out", 0, 100, 100, 32, 32, 0, 0, 64, 64, Color4B(255, 255, 255, 255), {}},
        {"shrunk at a fractional place", 0, 200.6f, 120.3f, 27.7f, 40.2f, 0, 0, 64, 64, Color4B(255, 255, 255, 255), {}},
        {"a faded opaque picture", 0, 300, 100, 50, 50, 0, 0, 64, 64, Color4B(255, 255, 255, 100), {}},
        {"grown and blended", 1, 40, 300, 37.5f, 37.5f, 0, 0, 16, 16, Color4B(255, 255, 255, 255), {}},
        {"grown, tinted and faded", 1, 120, 300, 52, 40, 0, 0, 16, 16, Color4B(200, 150, 100, 128), {}},
        {"a piece of the picture", 1, 220, 300, 40, 40, 4, 4, 12, 12, Color4B(255, 255, 255, 255), {}},
        {"past the left and top edges", 1, -10.5f, -7.25f, 40, 30, 0, 0, 16, 16, Color4B(255, 255, 255, 255), {}},
        {"past the right and bottom edges", 1, 620, 945, 50, 40, 0, 0, 16, 16, Color4B(255, 255, 255, 255), {}},
        // 461.6 + 64 lands a hair short: SDL copies 63 pixels, scaling.
        {"a hair short of 1:1", 1, 461.600006f, 56.799988f, 63.99997f, 64, 0, 0, 16, 16, Color4B(255, 255, 255, 255), {}},
        {"stretched under a clip", 1, 300, 500, 90, 70, 0, 0, 16, 16, Color4B(255, 255, 255, 255), {320, 520, 40, 30}},
        {"the ball 1:1 after it was stretched", 1, 400, 700, 16, 16, 0, 0, 16, 16, Color4B(255, 255, 255, 255), {}},
        {"the ball 1:1, faded", 1, 430.5f, 700, 16, 16, 0, 0, 16, 16, Color4B(255, 255, 255, 128), {}},
        {"the ball 1:1, tinted", 1, 460, 740, 16, 16, 0, 0, 16, 16, Color4B(90, 200, 255, 255), {}},
        {"the ball 1:1 cut by a clip", 1, 500.25f, 740, 16, 16, 0, 0, 16, 16, Color4B(255, 255, 255, 255), {505, 745, 7, 20}},
        {"an opaque fill over the stretched pictures", -1, 90.5f, 280.7f, 70.2f, 40.9f, 0, 0, 0, 0, Color4B(40, 80, 120, 255), {}},
        {"an opaque fill cut by a clip", -1, 250, 600, 100, 100, 0, 0, 0, 0, Color4B(200, 10, 10, 255), {270, 610, 30, 200}},
        {"a see-through fill", -1, 10, 600, 200, 30, 0, 0, 0, 0, Color4B(255, 255, 255, 100), {}},
        {"the ball mirrored 1:1", 1, 40, 800, 16, 16, 16, 0, 0, 16, Color4B(255, 255, 255, 255), {}},
        {"the ball upside down and tinted", 1, 70.5f, 800, 16, 16, 0, 16, 16, 0, Color4B(255, 120, 60, 255), {}},
        {"the ball turned both ways and faded", 1, 100, 800.75f, 16, 16, 16, 16, 0, 0, Color4B(255, 255, 255, 90), {}},
        {"a mirrored piece cut by a clip", 1, 130, 800, 8, 10, 12, 2, 4, 12, Color4B(255, 255, 255, 255), {133, 795, 3, 30}},
        {"mirrored past the left edge", 1, -5.5f, 830, 16, 16, 16, 0, 0, 16, Color4B(255, 255, 255, 255), {}},
        {"mirrored and stretched, under the moving sprite", 1, 30, 290, 120, 60, 16, 0, 0, 16, Color4B(255, 255, 255, 255), {}},
        {"mirrored 1:1 upside down, cut by a clip", 0, 500, 400, 64, 64, 0, 64, 64, 0, Color4B(255, 255, 255, 255), {510, 380, 30, 60}},
    };
    // clang-format on
    return quads;
}

// A quad's vertices in the renderer's order, as pixels (y down).
void vertices(const Quad& q, const std::vector<Picture>& pictures, float xy[8], float uv[8]) {
    const float x0 = q.x, x1 = q.x + q.w, yTop = q.y, yBottom = q.y + q.h;
    const Picture solid{1, 1, {}};
    const Picture& p = q.picture < 0 ? solid : pictures[size_t(q.picture)];
    const float u0 = q.picture < 0 ? 0 : q.u0 / float(p.width), u1 = q.picture < 0 ? 1 : q.u1 / float(p.width);
    const float v0 = q.picture < 0 ? 0 : q.v0 / float(p.height), v1 = q.picture < 0 ? 1 : q.v1 / float(p.height);
    const float corners[8] = {x0, yBottom, x1, yBottom, x0, yTop, x1, yTop};
    const float coords[8] = {u0, v1, u1, v1, u0, v0, u1, v0};
    // The renderer turns design y (up) back into pixels the same way.
    for (int i = 0; i < 8; ++i) xy[i] = i % 2 ? float(kHeight) - (float(kHeight) - corners[i]) : corners[i];
    std::memcpy(uv, coords, sizeof coords);
}

// The same scene drawn by SDL's software renderer alone.
class BareSdl {
public:
    BareSdl(const std::vector<Picture>& pictures, Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format);
        renderer = SDL_CreateSoftwareRenderer(surface);
        for (const Picture& p : pictures) {
            SDL_Texture* t =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, p.width, p.height);
            void* pixels = nullptr;
            int pitch = 0;
            SDL_LockTexture(t, nullptr, &pixels, &pitch);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const uint8_t* c = &p.rgba[size_t(4 * (y * p.width + x))];
                    static_cast<uint32_t*>(pixels)[y * pitch / 4 + x] =
                        uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
                }
            SDL_UnlockTexture(t);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            textures.push_back(t);
        }
    }
    ~BareSdl() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void draw(const std::vector<Quad>& quads, const std::vector<Picture>& pictures) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, kClear.r, kClear.g, kClear.b, kClear.a);
        SDL_RenderClear(renderer);
        static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
        for (const Quad& q : quads) {
            float xy[8], uv[8];
            vertices(q, pictures, xy, uv);
            const SDL_Color colors[4] = {{q.color.r, q.color.g, q.color.b, q.color.a},
                                         {q.color.r, q.color.g, q.color.b, q.color.a},
                                         {q.color.r, q.color.g, q.color.b, q.color.a},
                                         {q.color.r, q.color.g, q.color.b, q.color.a}};
            SDL_RenderSetClipRect(renderer, q.clip.w > 0 ? &q.clip : nullptr);
            SDL_Texture* texture = q.picture < 0 ? nullptr : textures[size_t(q.picture)];
            SDL_RenderGeometryRaw(renderer, texture, xy, 8, colors, 4, uv, 8, 4, kIndices, 6, 4);
        }
        SDL_RenderFlush(renderer);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
};

// Off screen the renderer draws on ARGB pixels; in a window (the dummy video
// driver's) on XRGB ones, which it reads back with an alpha of 255.
class StretchedCopyTest : public ::testing::TestWithParam<RenderTarget> {
protected:
    Renderer& renderer = Renderer::shared();
    void TearDown() override {
        renderer.shutdown();
        AutoreleasePool::shared().drain();
    }
    void draw(const std::vector<Quad>& quads, const std::vector<Texture*>& textures,
              const std::vector<Picture>& pictures) {
        renderer.beginFrame(kClear);
        for (const Quad& q : quads) {
            float xy[8], uv[8];
            vertices(q, pictures, xy, uv);
            Point corners[4], coords[4];
            for (int i = 0; i < 4; ++i) {
                corners[i] = Point(xy[2 * i], float(kHeight) - xy[2 * i + 1]);
                coords[i] = Point(uv[2 * i], uv[2 * i + 1]);
            }
            if (q.clip.w > 0) renderer.pushClipPixels(q.clip.x, kHeight - (q.clip.y + q.clip.h), q.clip.w, q.clip.h);
            renderer.drawQuadUV(q.picture < 0 ? nullptr : textures[size_t(q.picture)], corners, coords, q.color);
            if (q.clip.w > 0) renderer.popClip();
        }
        renderer.endFrame();
    }
    // Where the renderer's last frame differs from SDL's, as "x,y" (empty: nowhere).
    std::string firstDifference(const SDL_Surface* sdl) {
        Color4B c;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                EXPECT_TRUE(renderer.readLastFramePixel(x, y, c));
                uint32_t theirs = static_cast<const uint32_t*>(sdl->pixels)[y * sdl->pitch / 4 + x];
                if (sdl->format->format == SDL_PIXELFORMAT_RGB888) theirs |= 0xFF000000u;
                const uint32_t ours = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
                if (ours != theirs) return std::to_string(x) + "," + std::to_string(y);
            }
        return "";
    }
};

TEST_P(StretchedCopyTest, FramesEqualSdlsOwnDrawingOfTheSameTriangles) {
    if (!renderer.init(GetParam(), kWidth, kHeight, "test")) GTEST_SKIP() << "no video driver";
    renderer.setViewTransform(1, 0, 0);
    const std::vector<Picture> pictures = {stripes(), ball()};
    std::vector<Texture*> textures;
    for (const Picture& p : pictures) textures.push_back(Texture::createWithRGBA(p.rgba.data(), p.width, p.height));
    BareSdl sdl(pictures, GetParam() == RenderTarget::Window ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);

    std::vector<Quad> quads = scene();
    // A sprite moving under the clipped opaque fill, which hides it.
    const auto fill = std::find_if(quads.begin(), quads.end(),
                                   [](const Quad& q) { return std::string(q.name) == "an opaque fill cut by a clip"; });
    ASSERT_NE(fill, quads.end());
    const size_t hidden = size_t(fill - quads.begin());
    quads.insert(fill, Quad{"hidden", 1, 272, 650, 16, 16, 0, 0, 16, 16, Color4B(255, 255, 255, 255), {}});
    quads.push_back(quads[4]);  // the moving sprite, drawn last
    // Each frame moves one stretched sprite and the hidden one and fades
    // another; the rest stays.
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        quads.back().x = 40 + 7.3f * frame;
        quads[hidden].x = 272 + 2.0f * frame;
        quads[5].color.a = static_cast<uint8_t>(128 + 20 * frame);
        draw(quads, textures, pictures);
        sdl.draw(quads, pictures);
        EXPECT_EQ(firstDifference(sdl.surface), "");
        // (A window is drawn whole again once it shows.)
        if (frame > 1) {
            EXPECT_LT(renderer.lastFrameRedrawnPixels(), long(kWidth) * kHeight / 10) << "redrawn in part";
        }
    }
    EXPECT_GE(renderer.stretchedPicturesKept(), 8u);
    // Each quad alone as well, so a fault names its case.
    for (const Quad& q : scene()) {
        SCOPED_TRACE(q.name);
        renderer.redrawWholeFrame();
        draw({scene()[0], q}, textures, pictures);
        sdl.draw({scene()[0], q}, pictures);
        EXPECT_EQ(firstDifference(sdl.surface), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, StretchedCopyTest, ::testing::Values(RenderTarget::Offscreen, RenderTarget::Window),
                         [](const ::testing::TestParamInfo<RenderTarget>& info) {
                             return info.param == RenderTarget::Window ? "Window" : "Offscreen";
                         });

}  // namespace
