#pragma once
// Turns the bytes of a picture file (PNG or JPEG) into 32-bit pixels. The
// header is read first: a file that claims a size no texture of the game can
// have is refused before anything is allocated for its pixels.
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

// The largest side of a picture the game can use as a texture.
constexpr int kMaxImageSide = 4096;

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    int width = 0, height = 0;
};

// Reads the format and size from the start of a file. False, with `error`
// saying why, when the bytes are no PNG or JPEG or their header is damaged;
// a size above kMaxImageSide on a side is refused here too.
bool readImageHeader(const uint8_t* bytes, size_t size, ImageHeader& header, std::string& error);

// Decodes a PNG whose header was read into `header.width * header.height`
// pixels at `argb`, row after row without gaps, each pixel the 32-bit value
// 0xAARRGGBB in the machine's byte order. False, with `error`, when the
// picture data is damaged or stops early. (JPEG pictures are decoded by the
// render backend.)
bool decodePng(const uint8_t* bytes, size_t size, const ImageHeader& header, uint32_t* argb, std::string& error);

}  // namespace eng
