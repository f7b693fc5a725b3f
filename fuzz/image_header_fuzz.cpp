// Feeds arbitrary bytes to the picture header reader as the texture loader
// hands it a file, checks the rule that no header it accepts claims more
// than a texture can hold, and decodes the small PNGs it accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ImageDecoder.h"

namespace {
// Larger accepted pictures are left undecoded to keep the runs fast.
constexpr size_t kMaxDecodedPixels = 512 * 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::ImageHeader header;
    std::string why;
    if (!eng::readImageHeader(data, size, header, why)) {
        if (why.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (header.width <= 0 || header.height <= 0 || header.width > eng::kMaxImageSide ||
        header.height > eng::kMaxImageSide)
        __builtin_trap();
    const size_t pixels = size_t(header.width) * size_t(header.height);
    if (header.format == eng::ImageFormat::Png && pixels <= kMaxDecodedPixels) {
        std::vector<uint32_t> argb(pixels);
        eng::decodePng(data, size, header, argb.data(), why);
    }
    return 0;
}
