// Feeds arbitrary bytes to the animation bank loader as an "a.bin" image,
// then plays and draws every action of every bank it accepted.
#include <cstddef>
#include <cstdint>

#include "actors/CActor.h"
#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"
#include "fuzz/FuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for the whole run; the extra retain holds it through the
    // pool drain that ends each input.
    static eng::Texture* texture = [] {
        fuzz::silenceLog();
        static const uint8_t pixel[4] = {255, 255, 255, 255};
        eng::Texture* t = eng::Texture::createWithRGBA(pixel, 1, 1);
        t->retain();
        return t;
    }();
    if (!CAnimation::LoadAnimationsFromData(data, size, "fuzz_a.bin")) return 0;
    CScene* scene = CScene::sharedScene();
    for (int id = 0; id < CAnimation::bankCount() && id < 16; ++id) {
        CAnimation* bank = CAnimation::AnimationForId(id);
        bank->addTexture(texture);
        bank->addTexture(texture);
        // Steps one past both ends on purpose: a bank of 3 frames is asked for -1 to 3, so -1 and
        // 3 test the range checks. The cap of 64 bounds the time per input.
        for (int f = -1; f <= bank->frameCount() && f < 64; ++f) {
            bank->DrawFrame(f, 160, 240, 0.5f, 2.0f);
            for (int p = 0; p < 4; ++p) bank->getFrameSprite(f, p);
        }
        // Includes the index just past the last action, for which a null actor is simply skipped.
        for (int a = 0; a <= bank->actionCount() && a < 32; ++a) {
            CActor* actor = CActor::AllocActor(id, a, eng::Point(100, 100));
            if (!actor) continue;
            actor->setScale(0.7f);
            for (int i = 0; i < 20; ++i) {
                bank->DrawFrame(actor);
                actor->nextFrame();
            }
            scene->DeallocActor(actor);
        }
        scene->update(0);
    }
    // Scene and banks outlive a call, so they are emptied here, actors first and banks last, to
    // keep this input's data out of the next run.
    scene->ActorListRelease();
    CScene::purgeScene();
    CAnimation::purgeAnimations();
    eng::AutoreleasePool::shared().drain();
    return 0;
}
