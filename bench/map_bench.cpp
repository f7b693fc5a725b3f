// The world map on the real game booted headless: a whole frame (update and
// off-screen drawing at 640 x 960) zoomed out to 0.5 with birds and clouds
// in flight, and building each map page (loadMapScene).
#include <benchmark/benchmark.h>

#include "engine/platform/UserDefault.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "support/TestHost.h"
#include "data/CCamera.h"

namespace {

TestHost::Options mapOptions() {
    TestHost::Options o;
    o.scriptPlatform = [](DesktopPlatform&) { eng::UserDefault::shared().setBoolForKey("SplashSceneVisited", true); };
    return o;
}

void openMap(TestHost& host) {
    host.step(2);
    host.tap(160, 240);
    host.stepSeconds(1.3f);
}

void BM_MapFrameZoomedWithDecoration(benchmark::State& state) {
    TestHost host(mapOptions());
    openMap(host);
    host.pinch({60, 240}, {260, 240}, {150, 240}, {170, 240}, 10);
    CMapScene* map = CMapScene::sharedScene();
    for (int i = 0; i < 4; ++i) map->FlyBird();
    for (int i = 0; i < 2; ++i) map->FlyColud();
    for (auto _ : state) {
        host.step();
        host.clearLog();
    }
    state.counters["zoom"] = map->getScale();
}
BENCHMARK(BM_MapFrameZoomedWithDecoration)->Unit(benchmark::kMillisecond);

// range(0): the current level that picks the page (0 first map, 48 second,
// 1000 monthly).
void BM_LoadMapScene(benchmark::State& state) {
    TestHost host(mapOptions());
    openMap(host);
    CRecordManager* record = CRecordManager::sharedRecord();
    record->unlockedLevel = 48;
    record->currentLevel = static_cast<int>(state.range(0));
    record->unlockedMonthly = 1000;
    CMapScene* map = CMapScene::sharedScene();
    for (auto _ : state) {
        map->loadMapScene();
        host.clearLog();
    }
}
BENCHMARK(BM_LoadMapScene)->Arg(0)->Arg(48)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
