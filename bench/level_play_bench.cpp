// Level play on the densest level (level 8) through the headless game: the
// frame of play (world step, container update, field pass) while the field
// rests and while its whole cluster falls, each beside a bare Box2D step of
// copies of the same bodies in a world of their own; a drawn frame of the
// level; and the level load without the loading cover's wait, on the null
// target (picture headers only) and with the pictures it shows decoded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "actors/CActor.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "actors/CPlayField.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "shell/CSceneManager.h"
#include "support/TestHost.h"

namespace {

constexpr int DENSEST_LEVEL = 7;  // level 8
constexpr int FALL_FRAMES = 90;   // a falling cluster reaches the baskets within this
constexpr int IDLE_FRAMES = 600;

using Clock = std::chrono::steady_clock;

TestHost::Options headless(bool pixels) {
    TestHost::Options options;
    options.pixels = pixels;
    return options;
}

CGameScene* playLevel(TestHost& host) {
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(DENSEST_LEVEL, 35, 3600);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    for (int i = 0; i < 600 && !screen->isState(CGameScene::GAME_STATE_NORMAL); ++i) host.step();
    host.step(5);  // the shooter fills
    return screen;
}

// Copies of every body of `from` (type, place, velocity, fixtures) in a world
// with the same gravity and no listener.
std::unique_ptr<b2World> bareCopy(b2World* from) {
    auto world = std::make_unique<b2World>(from->GetGravity());
    world->SetContinuousPhysics(from->GetContinuousPhysics());
    for (b2Body* b = from->GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.linearVelocity = b->GetLinearVelocity();
        def.fixedRotation = b->IsFixedRotation();
        def.awake = b->IsAwake();
        b2Body* copy = world->CreateBody(&def);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            copy->CreateFixture(&fd);
        }
    }
    return world;
}

// Bytes of decoded pixels the cached pictures hold.
size_t decodedBytes() {
    size_t bytes = 0;
    eng::TextureCache::shared().forEachTexture(
        [&](const std::string&, eng::Texture* texture) { bytes += texture->pixelBytes(); });
    return bytes;
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void dropCluster(CGameScene* screen) {
    for (eng::Ref* r : *screen->m_bubbleList) {
        CActor* b = static_cast<CActor*>(r);
        if (!b->isStatus(STATUS_FALLING)) {
            b->removeContact();
            b->dropBubble();
        }
    }
}

// The frame of play beside the bare step; `falling` drops the whole cluster
// first and times the frames of its fall.
void playFrame(benchmark::State& state, bool falling) {
    std::vector<double> frames, bare;
    for (auto _ : state) {
        state.PauseTiming();
        TestHost host(headless(false));
        CGameScene* screen = playLevel(host);
        CPlayField& field = screen->field();
        if (falling) dropCluster(screen);
        std::unique_ptr<b2World> copy = bareCopy(field.m_world);
        const int count = falling ? FALL_FRAMES : IDLE_FRAMES;
        for (int i = 0; i < count; ++i) {
            const Clock::time_point a = Clock::now();
            field.frame(CPlayField::FRAME_SECONDS);
            const Clock::time_point b = Clock::now();
            copy->Step(CPlayField::FRAME_SECONDS, CPlayField::VELOCITY_ITERATIONS, CPlayField::POSITION_ITERATIONS);
            const Clock::time_point c = Clock::now();
            frames.push_back(seconds(a, b));
            bare.push_back(seconds(b, c));
        }
        state.ResumeTiming();
    }
    const double m = median(frames), s = median(bare);
    state.counters["frame_us"] = m * 1e6;
    state.counters["bare_step_us"] = s * 1e6;
    state.counters["ratio"] = s > 0 ? m / s : 0;
}

void BM_LevelPlayFrameIdle(benchmark::State& state) { playFrame(state, false); }
void BM_LevelPlayFrameClusterFalling(benchmark::State& state) { playFrame(state, true); }

void BM_LevelPlayDrawnFrame(benchmark::State& state) {
    TestHost host(headless(true));
    playLevel(host);
    for (auto _ : state) host.step();
}

// From the map (where the last level's pictures went) into the level's
// stage: the cover is up, the level loads at the next update.
void enterStageFromTheMap(TestHost& host, CGameScene* screen) {
    CSceneManager::sharedSceneManager()->nextScene(CMapScene::sharedScene());
    host.step(2);
    screen->setLevel(DENSEST_LEVEL, 35, 3600);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    host.step();  // enters the stage: the cover and the world
}

// The level load as a player waits for it, without the loading cover's
// wait: the frame in which the level loads (what the first update of play
// does) and, with pixels, draws for the first time, which decodes every
// picture that frame shows (a picture is decoded when first drawn). The
// null target reads only each picture's header. Each load starts on the map
// after the level's pictures went (the first level of an evening).
void levelLoad(benchmark::State& state, bool pixels) {
    TestHost host(headless(pixels));
    CGameScene* screen = CGameScene::sharedScene();
    std::vector<double> decodedMB;
    for (auto _ : state) {
        state.PauseTiming();
        enterStageFromTheMap(host, screen);
        const size_t before = decodedBytes();
        state.ResumeTiming();
        do host.step();  // the load, and the first frame drawn after it
        while (screen->isState(CGameScene::GAME_STATE_LOAD));
        state.PauseTiming();
        decodedMB.push_back(double(decodedBytes() - before) / 1e6);
        state.ResumeTiming();
    }
    if (pixels) state.counters["decoded_MB"] = median(decodedMB);
}

void BM_LevelLoad(benchmark::State& state) { levelLoad(state, false); }
void BM_LevelLoadWithPixels(benchmark::State& state) { levelLoad(state, true); }

// The load as it was measured while every picture was decoded as it
// loaded: what the first update of play does, then every picture it
// loaded decoded, the ones play shows later (the bomb, the thunder) too.
// The decoder's own figure, beside the frame a player waits for above.
void BM_LevelLoadDecodingEveryPicture(benchmark::State& state) {
    TestHost host(headless(true));
    CGameScene* screen = CGameScene::sharedScene();
    for (auto _ : state) {
        state.PauseTiming();
        enterStageFromTheMap(host, screen);
        state.ResumeTiming();
        screen->loadScene();
        eng::TextureCache::shared().forEachTexture(
            [](const std::string&, eng::Texture* texture) { texture->ensureUploaded(); });
        state.PauseTiming();
        screen->setState(CGameScene::GAME_STATE_NONE);
        state.ResumeTiming();
    }
    state.counters["decoded_MB"] = double(decodedBytes()) / 1e6;
}

}  // namespace

BENCHMARK(BM_LevelPlayFrameIdle)->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelPlayFrameClusterFalling)->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelPlayDrawnFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoadWithPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoadDecodingEveryPicture)->Unit(benchmark::kMillisecond);
