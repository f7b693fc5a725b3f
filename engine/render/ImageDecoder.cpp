#include "engine/render/ImageDecoder.h"

#include <spng.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#if GD_LIBDEFLATE
#include <libdeflate.h>
#endif

// libjpeg's header names FILE and size_t without including their headers.
#include <jpeglib.h>

#include "engine/base/Log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Text and other side chunks a picture may carry: more than this is no picture of ours.
constexpr size_t kMaxPngChunkBytes = 1 << 20;
constexpr size_t kMaxPngChunkCache = 4 << 20;

uint32_t bigEndian32(const uint8_t* at) {
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

bool isPng(const uint8_t* bytes, size_t size) {
    if (size < sizeof kPngSignature) return false;
    for (size_t i = 0; i < sizeof kPngSignature; ++i)
        if (bytes[i] != kPngSignature[i]) return false;
    return true;
}

bool isJpeg(const uint8_t* bytes, size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

struct SpngDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngDeleter>;

// A context over the file's bytes, with the size bound set. The chunk CRCs
// cover every byte of the compressed data, so the second checksum inside
// the deflate stream is not computed again.
SpngContext openPng(const uint8_t* bytes, size_t size) {
    SpngContext ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!ctx) return nullptr;
    if (spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide) != 0 ||
        spng_set_chunk_limits(ctx.get(), kMaxPngChunkBytes, kMaxPngChunkCache) != 0 ||
        spng_set_png_buffer(ctx.get(), bytes, size) != 0)
        return nullptr;
    return ctx;
}

bool readPngHeader(const uint8_t* bytes, size_t size, ImageHeader& header, std::string& error) {
    // The size is read straight from the first chunk (IHDR), so a refusal
    // can say what the file claims, whatever the library's own limit says.
    if (size < 24 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') {
        error = "its PNG header is damaged";
        return false;
    }
    const uint32_t width = bigEndian32(bytes + 16), height = bigEndian32(bytes + 20);
    if (width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide)) {
        error = format("its header claims %ux%u pixels, more than the %dx%d a texture can have", width, height,
                       kMaxImageSide, kMaxImageSide);
        return false;
    }
    SpngContext ctx = openPng(bytes, size);
    spng_ihdr ihdr{};
    const int status = ctx ? spng_get_ihdr(ctx.get(), &ihdr) : SPNG_EMEM;
    if (status != 0) {
        error = format("its PNG header is damaged (%s)", spng_strerror(status));
        return false;
    }
    header.format = ImageFormat::Png;
    header.width = static_cast<int>(ihdr.width);
    header.height = static_cast<int>(ihdr.height);
    return true;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's fatal errors end up here: the message is kept, and the read
// jumps back out instead of ending the process.
[[noreturn]] void jpegFailed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void jpegWarningIgnored(j_common_ptr) {}

bool readJpegHeader(const uint8_t* bytes, size_t size, ImageHeader& header, std::string& error) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegWarningIgnored;
    // Nothing with a destructor lives in this frame between setjmp and longjmp.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("its JPEG header is damaged (") + errors.message + ")";
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const unsigned width = info.image_width, height = info.image_height;
    jpeg_destroy_decompress(&info);
    if (width == 0 || height == 0 || width > unsigned(kMaxImageSide) || height > unsigned(kMaxImageSide)) {
        error = format("its header claims %ux%u pixels, more than the %dx%d a texture can have", width, height,
                       kMaxImageSide, kMaxImageSide);
        return false;
    }
    header.format = ImageFormat::Jpeg;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    return true;
}

// The red, green, blue (and alpha) bytes at `from` as native 0xAARRGGBB.
inline uint32_t argbOf(const uint8_t* from, bool alpha) {
    return (alpha ? uint32_t(from[3]) << 24 : 0xFF000000u) | (uint32_t(from[0]) << 16) | (uint32_t(from[1]) << 8) |
           from[2];
}

// Red, green, blue (and alpha) bytes of one row become native 0xAARRGGBB.
void rowToARGB(const uint8_t* from, int channels, int width, uint32_t* to) {
    const bool alpha = channels == 4;
    for (int x = 0; x < width; ++x, from += channels) to[x] = argbOf(from, alpha);
}

#if GD_LIBDEFLATE
// The four bytes of `a` and `b` added each on its own, modulo 256.
inline uint32_t addBytes(uint32_t a, uint32_t b) {
    return ((a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu)) ^ ((a ^ b) & 0x80808080u);
}

// A row filtered by the row above: each byte is the difference to the byte
// above it, so the pixel is the byte-wise sum with the pixel above, which is
// the same sum whatever order the bytes are kept in.
void upRowToARGB(const uint8_t* from, int channels, int width, const uint32_t* above, uint32_t* to) {
    if (channels == 4) {
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: red and blue trade places, then the bytes
        // above are added.
        const __m128i alphaGreen = _mm_set1_epi32(int(0xFF00FF00u));
        for (; x + 4 <= width; x += 4, from += 16) {
            const __m128i rgba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i redBlue = _mm_andnot_si128(alphaGreen, rgba);
            const __m128i argb = _mm_or_si128(_mm_and_si128(rgba, alphaGreen),
                                              _mm_or_si128(_mm_slli_epi32(redBlue, 16), _mm_srli_epi32(redBlue, 16)));
            const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_add_epi8(argb, up));
        }
#endif
        for (; x < width; ++x, from += 4) to[x] = addBytes(argbOf(from, true), above[x]);
    } else {
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = 0xFF000000u | addBytes(argbOf(from, false) & 0x00FFFFFFu, above[x] & 0x00FFFFFFu);
    }
}
#endif

#if GD_LIBDEFLATE
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The shipped pictures' form (8-bit RGBA or RGB, not interlaced, no
// transparent colour, every row unfiltered or filtered by the row above, as
// the asset tool writes them) decoded with libdeflate, several times faster
// than the general decoder. False for anything else, and for damaged data:
// the general decoder then decodes it, or says what is wrong.
bool decodeShippedPng(const uint8_t* bytes, size_t size, const ImageHeader& header, uint32_t* argb) {
    if (size < 33 || bytes[24] != 8 || (bytes[25] != 6 && bytes[25] != 2) || bytes[28] != 0) return false;
    const int channels = bytes[25] == 6 ? 4 : 3;
    const size_t stride = size_t(header.width) * channels + 1;
    std::vector<uint8_t> compressed;
    bool ended = false;
    for (size_t at = 33; !ended && at + 12 <= size;) {
        const uint32_t length = bigEndian32(bytes + at);
        if (length > size - at - 12) return false;
        const uint8_t* type = bytes + at + 4;
        if (libdeflate_crc32(0, type, length + 4) != bigEndian32(type + 4 + length)) return false;
        if (std::memcmp(type, "IDAT", 4) == 0)
            compressed.insert(compressed.end(), type + 4, type + 4 + length);
        else if (std::memcmp(type, "tRNS", 4) == 0)
            return false;
        ended = std::memcmp(type, "IEND", 4) == 0;
        at += size_t(length) + 12;
    }
    if (!ended || compressed.empty()) return false;
    std::vector<uint8_t> rows(stride * size_t(header.height));
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor || libdeflate_zlib_decompress(decompressor.get(), compressed.data(), compressed.size(),
                                                    rows.data(), rows.size(), nullptr) != LIBDEFLATE_SUCCESS)
        return false;
    for (int y = 0; y < header.height; ++y) {
        const uint8_t* row = rows.data() + size_t(y) * stride;
        uint32_t* to = argb + size_t(y) * size_t(header.width);
        if (row[0] == 2 && y > 0)
            upRowToARGB(row + 1, channels, header.width, to - header.width, to);
        else if (row[0] == 0 || row[0] == 2)  // the first row has nothing above it
            rowToARGB(row + 1, channels, header.width, to);
        else
            return false;
    }
    return true;
}
#endif

}  // namespace

bool readImageHeader(const uint8_t* bytes, size_t size, ImageHeader& header, std::string& error) {
    if (bytes && isPng(bytes, size)) return readPngHeader(bytes, size, header, error);
    if (bytes && isJpeg(bytes, size)) return readJpegHeader(bytes, size, header, error);
    error = "it is no PNG or JPEG picture";
    return false;
}

bool decodePng(const uint8_t* bytes, size_t size, const ImageHeader& header, uint32_t* argb, std::string& error) {
#if GD_LIBDEFLATE
    if (decodeShippedPng(bytes, size, header, argb)) return true;
#endif
    SpngContext ctx = openPng(bytes, size);
    size_t length = 0;
    int status = ctx ? spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &length) : SPNG_EMEM;
    const size_t expected = size_t(header.width) * size_t(header.height) * 4;
    if (status == 0 && length != expected) status = SPNG_EWIDTH;
    if (status == 0) status = spng_decode_image(ctx.get(), argb, expected, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (status != 0) {
        error = spng_strerror(status);
        return false;
    }
    // R, G, B, A bytes become the native 0xAARRGGBB the renderer draws from
    // (in place: each pixel is read before it is written).
    const size_t count = size_t(header.width) * size_t(header.height);
    rowToARGB(reinterpret_cast<const uint8_t*>(argb), 4, static_cast<int>(count), argb);
    return true;
}

}  // namespace eng
