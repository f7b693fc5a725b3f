// Feeds arbitrary bytes to the layout document parser alone: any text gives
// a document tree within the limits or an error with a place in the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/layout/LayoutParser.h"
#include "fuzz/FuzzSetup.h"

namespace {

int depthOf(const eng::LayoutNode& node) {
    int deepest = 0;
    for (const auto& child : node.children) deepest = std::max(deepest, depthOf(*child));
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<eng::LayoutNode> root;
    eng::LayoutError error;
    if (eng::parseLayout(text, root, error)) {
        if (!root || depthOf(*root) > eng::kLayoutMaxDepth) std::abort();
    } else if (error.message.empty() || error.line < 1 || error.column < 1) {
        std::abort();
    }
    return 0;
}
