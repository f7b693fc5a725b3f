// Feeds arbitrary bytes to the level container as a block container file:
// the first byte picks the block, the rest is the file. The count of
// readable blocks must agree with what the load accepts. Every record the
// table accepts is then turned into an actor, updated, released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "actors/CActor.h"
#include "actors/CScene.h"
#include "engine/base/Ref.h"
#include "fuzz/FuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        fuzz::silenceLog();
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const int block = static_cast<int8_t>(data[0]);
    CScene* scene = CScene::sharedScene();
    const int readable = CScene::readableBlockCount(data + 1, size - 1);
    const bool loaded = scene->LoadSceneFromData(data + 1, size - 1, "fuzz_c.bin", block);
    // A block before the first unreadable one always loads; that one never does.
    if ((block >= 0 && block < readable && !loaded) || (block == readable && loaded)) std::abort();
    scene->LoadActors();
    const int records = scene->recordCount();
    for (int i = 0; i < records && i < 64; ++i) {
        CActor* actor = scene->AllocActor(i, 0, (i & 1) != 0);
        if (actor && (i % 3) == 0) scene->DeallocActor(actor);
    }
    scene->getActorByID(records, true);
    scene->getActorByID(-5, true);
    scene->AllocActor(-1, 3, false);
    scene->update(1.0f / 60);
    scene->update(1.0f / 60);
    scene->ActorListRelease();
    CScene::purgeScene();
    eng::AutoreleasePool::shared().drain();
    return 0;
}
