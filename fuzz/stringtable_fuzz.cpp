// Screen string-table reader: any bytes give an array of texts that all lie
// inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "fuzz/FuzzSetup.h"
#include "ui/CStringTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Array* strings = CStringTable::parse(data, size, "fuzz input");
    if (!strings) std::abort();
    size_t bytes = 6;
    for (eng::Ref* object : *strings) {
        auto* text = dynamic_cast<eng::String*>(object);
        if (!text) std::abort();
        bytes += 2 + text->length();
    }
    if (!strings->empty() && bytes > size) std::abort();
    eng::AutoreleasePool::shared().drain();
    return 0;
}
