// Feeds arbitrary bytes to the whole layout document reader: parser and
// node builder. Everything the reader builds is autoreleased, so each run
// drains the pool.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/SelectorResolver.h"
#include "fuzz/FuzzSetup.h"

namespace {

struct Owner : eng::Ref, eng::SelectorResolver {
    eng::ControlHandler resolveMenuItemSelector(eng::Ref* target, const std::string& name) override {
        return resolveControlSelector(target, name);
    }
    eng::ControlHandler resolveControlSelector(eng::Ref* target, const std::string& name) override {
        if (target != this || name != "handleButton") return nullptr;
        return [](eng::Ref*, int) {};
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startHeadlessEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Owner owner;
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::LayoutReader::readNodeGraphFromText(text, "fuzz.ccbi", &owner, eng::Size(320, 480));
    eng::AutoreleasePool::shared().drain();
    return 0;
}
