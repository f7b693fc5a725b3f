// Whole frames (scheduler tick, scene visit, batched drawing) of a scene with
// a few hundred sprites sharing one texture, on the off-screen target at
// 640 x 960 and on the null target.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace {

// Draws an opaque disc with transparent corners, so the sprites blend as real bubbles would. The
// renderer must be up before this runs, since it ends by creating a texture.
eng::Texture* bubbleTexture() {
    const int side = 32;
    std::vector<uint8_t> pixels(side * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &pixels[(y * side + x) * 4];
            const int dx = x - side / 2, dy = y - side / 2;
            // Distance is measured from pixel (16, 16) and must be below 16, so pixel (0, 16),
            // exactly 16 away, stays transparent.
            const bool inside = dx * dx + dy * dy < (side / 2) * (side / 2);
            // At x or y = 31 the ramps peak at 244 and 204, so neither wraps past a byte.
            p[0] = static_cast<uint8_t>(120 + x * 4);
            p[1] = static_cast<uint8_t>(80 + y * 4);
            p[2] = 200;
            p[3] = inside ? 255 : 0;
        }
    return eng::Texture::createWithRGBA(pixels.data(), side, side);
}

eng::Scene* spriteScene(int count) {
    eng::Scene* scene = eng::Scene::create();
    eng::Texture* texture = bubbleTexture();
    for (int i = 0; i < count; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        // Fixed multipliers scatter the sprites without a random generator, so each run draws the
        // same scene. Sprite 10 lands at (50, 50), turned by 290 degrees.
        sprite->setPosition(static_cast<float>((i * 37) % 320), static_cast<float>((i * 53) % 480));
        sprite->setRotation(static_cast<float>((i * 29) % 360));
        sprite->setOpacity(static_cast<uint8_t>(128 + i % 128));
        scene->addChild(sprite);
    }
    return scene;
}

// The renderer is initialised before spriteScene makes its texture, and the autorelease pool is
// drained before the renderer shuts down. Keep that order when adding set-up or clean-up.
void runFrames(benchmark::State& state, eng::RenderTarget target) {
    eng::Renderer::shared().init(target, 640, 960, "bench");
    eng::Director& director = eng::Director::shared();
    director.setFrameSize(640, 960);
    director.setDesignResolutionSize(320, 480);
    director.setContentScaleFactor(2);
    director.runWithScene(spriteScene(static_cast<int>(state.range(0))));
    director.drawScene(1.0f / 60);  // the scene enters the stage
    for (auto _ : state) director.drawScene(1.0f / 60);
    // Taken from the last frame alone, not summed over the iterations.
    state.counters["draw_calls"] = eng::Renderer::shared().lastFrameDrawCalls();
    state.counters["sprites"] = static_cast<double>(state.range(0));
    director.end();
    eng::AutoreleasePool::shared().drain();
    eng::Renderer::shared().shutdown();
}

void BM_FrameLoopOffscreen(benchmark::State& state) { runFrames(state, eng::RenderTarget::Offscreen); }
void BM_FrameLoopNull(benchmark::State& state) { runFrames(state, eng::RenderTarget::Null); }

BENCHMARK(BM_FrameLoopOffscreen)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLoopNull)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
