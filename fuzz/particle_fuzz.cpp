// Feeds arbitrary bytes to the particle-definition reader and runs the
// emitter it accepts for a few steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "fuzz/FuzzSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startHeadlessEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::ParticleDefinition def;
    if (eng::ParticleSystem::parseDefinitionText(text, "fuzz.plist", def)) {
        def.texture.clear();  // no file look-ups in the loop
        eng::Random::seed(static_cast<uint32_t>(size));
        eng::ParticleSystem* system = eng::ParticleSystem::createWithDefinition(def);
        for (int i = 0; i < 8; ++i) system->update(1.0f / 30);
    }
    eng::AutoreleasePool::shared().drain();
    return 0;
}
