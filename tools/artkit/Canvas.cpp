/*
 * Holds a cairo image to draw on and turns it into a PNG file. Saving runs in memory first: cairo
 * encodes the surface into a byte vector, that PNG is decoded and encoded again with another row
 * filter, and the result goes to disk. Each stage reports failure to the save call, which prints
 * the reason with the path and returns false.
 */
#include "artkit/Canvas.h"

#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace artkit {
namespace {

// Cairo may deliver the PNG in several pieces, so each call appends to the vector passed as
// closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct SpngDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngDeleter>;

// The same picture written again with every row filtered by its upper
// neighbour only. The game unfilters such rows several times faster than
// the mix of filters (mostly Paeth) cairo picks, for files of about the
// same size, and the pixels are the very same. False, with `error`, on failure.
bool refilterUp(const std::vector<unsigned char>& png, std::vector<unsigned char>& out, std::string& error) {
    SpngContext reader(spng_ctx_new(0));
    spng_ihdr header{};
    size_t length = 0;
    // From here status carries the first error: each later step runs only while it is 0, so a null
    // reader is never used.
    int status = reader ? spng_set_png_buffer(reader.get(), png.data(), png.size()) : SPNG_EMEM;
    if (status == 0) status = spng_get_ihdr(reader.get(), &header);
    // SPNG_FMT_PNG keeps the pixel format the file already has, so decoding and encoding convert
    // nothing and the header can be reused as it is.
    if (status == 0) status = spng_decoded_image_size(reader.get(), SPNG_FMT_PNG, &length);
    std::vector<unsigned char> rows(length);
    if (status == 0) status = spng_decode_image(reader.get(), rows.data(), rows.size(), SPNG_FMT_PNG, 0);
    SpngContext writer(spng_ctx_new(SPNG_CTX_ENCODER));
    if (status == 0 && !writer) status = SPNG_EMEM;
    if (status == 0) status = spng_set_option(writer.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (status == 0) status = spng_set_ihdr(writer.get(), &header);
    // Each byte is stored as its difference from the byte above, modulo 256: a column of 200, 203,
    // 203 becomes 200, 3, 0.
    if (status == 0) status = spng_set_option(writer.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    if (status == 0) status = spng_set_option(writer.get(), SPNG_IMG_COMPRESSION_LEVEL, 9);
    if (status == 0)
        status = spng_encode_image(writer.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (status != 0) {
        error = spng_strerror(status);
        return false;
    }
    size_t size = 0;
    void* buffer = spng_get_png_buffer(writer.get(), &size, &status);
    if (!buffer) {
        error = spng_strerror(status);
        return false;
    }
    // The encoder hands over ownership of its buffer, hence the copy and then the free.
    out.assign(static_cast<unsigned char*>(buffer), static_cast<unsigned char*>(buffer) + size);
    std::free(buffer);
    return true;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_BEST);
}

// The context holds its own reference to the surface, so both must be released.
Canvas::~Canvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

bool makeParentDirs(const std::string& path) {
    std::error_code error;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent and needs no directory; one that already exists is no
    // error.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    return !error;
}

bool Canvas::savePng(const std::string& path) const {
    cairo_surface_flush(m_surface);
    if (!makeParentDirs(path)) {
        std::fprintf(stderr, "artkit: cannot create the directory of %s\n", path.c_str());
        return false;
    }
    std::vector<unsigned char> png, refiltered;
    cairo_status_t status = cairo_surface_write_to_png_stream(m_surface, appendBytes, &png);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artkit: writing %s failed: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    std::string error;
    if (!refilterUp(png, refiltered, error)) {
        std::fprintf(stderr, "artkit: writing %s failed: %s\n", path.c_str(), error.c_str());
        return false;
    }
    // Opening truncates an existing file, so this waits until both encodings have succeeded.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(refiltered.data()), static_cast<std::streamsize>(refiltered.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers those as
    // well as the flush.
    if (!file.flush()) {
        std::fprintf(stderr, "artkit: writing %s failed\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace artkit
