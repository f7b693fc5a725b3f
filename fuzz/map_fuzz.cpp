// The world-map container "c.bin" as a damaged disk or a hostile hand could
// leave it: every page the table holds is loaded as the map screen loads
// it, its records become actors, the markers' parameters are read as the
// map reads them, and the level start's lookup of a marker's level data is
// asked for every level id. Level data handed to a level never lies
// outside the limits the map compiler keeps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "actors/CActor.h"
#include "actors/CScene.h"
#include "data/LevelLimits.h"
#include "engine/base/Ref.h"
#include "fuzz/FuzzSetup.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"

namespace {

void lookUpEveryLevel(const std::vector<unsigned char>& file) {
    for (int id : {0, 1, 2, 8, 71, 72, 73, 1000, 1001, 1020, 1021, -1}) {
        int bubbles = 0, target = 0;
        if (CGameScene::markerLevelDataIn(file, id, bubbles, target) &&
            (!LevelLimits::budgetAllowed(bubbles) || !LevelLimits::targetAllowed(target)))
            std::abort();
    }
}

void loadPage(const std::vector<unsigned char>& file, int page) {
    CScene* scene = CScene::sharedScene();
    if (!scene->LoadSceneFromData(file.data(), file.size(), "fuzz_map_c.bin", page) || !scene->LoadActors()) return;
    const int records = scene->recordCount();
    if (records > CScene::MAX_RECORDS) std::abort();
    for (int i = 0; i < records; ++i) {
        CActor* actor = scene->AllocActor(i, 0, false);
        if (!actor || actor->m_kind != CMapScene::KIND_MARKER) continue;
        // The map reads a marker's id, its first dot and its level data out
        // of the parameters the actor holds: the count must match what was
        // copied from the record (the sanitizer sees a read past them).
        volatile int32_t seen = 0;
        for (int p = 0; p < actor->m_recordParamCount; ++p) seen = actor->m_recordParams[p];
        (void)seen;
    }
    scene->update(1.0f / 60);
    scene->ActorListRelease();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        fuzz::silenceLog();
        return true;
    }();
    (void)quiet;
    const std::vector<unsigned char> file(data, data + size);
    lookUpEveryLevel(file);
    for (int page = 0; page < 3; ++page) loadPage(file, page);
    CScene::purgeScene();
    eng::AutoreleasePool::shared().drain();
    return 0;
}
