#include "engine/render/ImageDecoder.h"

#include <spng.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

// libjpeg's header names FILE and size_t without including their headers.
#include <jpeglib.h>

#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Text and other side chunks a picture may carry: more than this is no picture of ours.
constexpr size_t kMaxPngChunkBytes = 1 << 20;
constexpr size_t kMaxPngChunkCache = 4 << 20;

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
    auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
               uint32_t(bytes[at + 3]);
    };
    const uint32_t width = be32(16), height = be32(20);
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

}  // namespace

bool readImageHeader(const uint8_t* bytes, size_t size, ImageHeader& header, std::string& error) {
    if (bytes && isPng(bytes, size)) return readPngHeader(bytes, size, header, error);
    if (bytes && isJpeg(bytes, size)) return readJpegHeader(bytes, size, header, error);
    error = "it is no PNG or JPEG picture";
    return false;
}

bool decodePng(const uint8_t* bytes, size_t size, const ImageHeader& header, uint32_t* argb, std::string& error) {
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
    // R, G, B, A bytes become the native 0xAARRGGBB the renderer draws from.
    auto* pixel = reinterpret_cast<uint8_t*>(argb);
    const size_t count = size_t(header.width) * size_t(header.height);
    for (size_t i = 0; i < count; ++i, pixel += 4) {
        const uint32_t value =
            (uint32_t(pixel[3]) << 24) | (uint32_t(pixel[0]) << 16) | (uint32_t(pixel[1]) << 8) | uint32_t(pixel[2]);
        argb[i] = value;
    }
    return true;
}

}  // namespace eng
