/*
 * Turns image files, RGBA buffers and SDL surfaces into textures, and moves their pixels between
 * encoded file bytes, an ARGB8888 surface and the renderer's own copy. A file is only read and its
 * header parsed at creation; the first `ensureUploaded` or `hasPixels` decodes it. On the software
 * renderer the uploaded copy becomes the only one, so `takeBackPixels` has to run before that
 * renderer is destroyed. On other renderers the surface stays, and is uploaded again once the
 * renderer's generation has moved on.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlBackend.h"

namespace eng {
namespace {

// Two sides at this limit take 16384 * 16384 * 4 bytes = 1 GiB, so the pitch and byte offsets of
// such a picture still fit an int.
constexpr int kMaxTextureSide = 16384;

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide;
}

bool startsWith(const std::vector<unsigned char>& bytes, const char* magic, size_t length) {
    // Both sides are compared as unsigned bytes: where char is signed, a magic byte such as 0xFF
    // would be -1 and never equal 255.
    return bytes.size() >= length && std::equal(magic, magic + length, bytes.begin(), [](char a, unsigned char b) {
               return static_cast<unsigned char>(a) == b;
           });
}

size_t lastMarker(const std::vector<unsigned char>& bytes, unsigned char second) {
    // `i` is the end of the two-byte pair, so stopping at 2 keeps `i - 2` from wrapping below
    // zero. In a 100-byte file that ends with the marker the result is 98.
    for (size_t i = bytes.size(); i >= 2; --i)
        if (bytes[i - 2] == 0xFF && bytes[i - 1] == second) return i - 2;
    return std::string::npos;
}

// False when the file stops before its format's end: a JPEG without its
// end-of-image marker after the last scan, a PNG without its end chunk. The
// decoders fill what is missing (JPEG with grey) and say nothing.
bool endsWhole(const std::vector<unsigned char>& bytes) {
    if (startsWith(bytes, "\xFF\xD8", 2)) {
        const size_t scan = lastMarker(bytes, 0xDA), end = lastMarker(bytes, 0xD9);
        // A thumbnail embedded in a JPEG's header has an end marker of its own. It lies before the
        // main picture's last scan, so it does not pass for the end of the file.
        return scan != std::string::npos && end != std::string::npos && end > scan;
    }
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) {
        // The array also holds a terminating zero, so the search below takes just the first four
        // bytes.
        static const char kEnd[] = "IEND";
        // Looked for from the back, where a whole file has it.
        return std::find_end(bytes.begin(), bytes.end(), kEnd, kEnd + 4) != bytes.end();
    }
    return true;
}

// Whether every pixel of `count` ARGB8888 pixels has alpha 255.
bool everyPixelOpaque(const uint32_t* pixels, size_t count) {
    uint32_t all = 0xFF000000u;
    // The AND keeps an alpha bit only if every pixel has it: a single alpha of 254 clears the
    // lowest one and the comparison fails. The colour bits are masked off by the starting value.
    for (size_t i = 0; i < count; ++i) all &= pixels[i];
    return all == 0xFF000000u;
}

bool everyPixelOpaque(const SDL_Surface* argb) {
    // Row by row, because a surface's pitch may exceed its width in bytes and the padding must not
    // be tested.
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        if (!everyPixelOpaque(row, size_t(argb->w))) return false;
    }
    return true;
}

// Decodes the picture into `header.width * header.height` pixels at `argb`
// in the renderer's format, row after row without gaps. False, with a log
// line naming the file, when it cannot.
bool decodeInto(const std::vector<unsigned char>& bytes, const ImageHeader& header, const std::string& name,
                uint32_t* argb) {
    std::string why;
    if (header.format == ImageFormat::Png) {
        if (decodePng(bytes.data(), bytes.size(), header, argb, why)) return true;
        log("Texture: cannot decode image %s (%s)", name.c_str(), why.c_str());
        return false;
    }
    // The stream reads `bytes` in place, so they must outlive it. The cast to int holds because
    // `createWithFile` refuses files above INT32_MAX bytes.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = stream ? IMG_LoadJPG_RW(stream) : nullptr;
    if (stream) SDL_RWclose(stream);
    if (!decoded) {
        log("Texture: cannot decode image %s (%s)", name.c_str(), IMG_GetError());
        return false;
    }
    // The conversion walks the header's size over the decoded rows, so a smaller decoded picture
    // would be read past its end. The sizes are compared before any pixel is touched.
    const bool converted = decoded->w == header.width && decoded->h == header.height &&
                           SDL_ConvertPixels(header.width, header.height, decoded->format->format, decoded->pixels,
                                             decoded->pitch, SDL_PIXELFORMAT_ARGB8888, argb, header.width * 4) == 0;
    if (!converted) log("Texture: cannot convert image %s (%s)", name.c_str(), SDL_GetError());
    SDL_FreeSurface(decoded);
    return converted;
}

// The picture's pixels in the renderer's format, or null with a log line
// naming the file.
SDL_Surface* decodeToARGB(const std::vector<unsigned char>& bytes, const ImageHeader& header, const std::string& name) {
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, header.width, header.height, 32, SDL_PIXELFORMAT_ARGB8888);
    // `decodeInto` writes rows without gaps; on a surface with padded rows the picture would come
    // out skewed.
    if (!argb || argb->pitch != header.width * 4) {
        log("Texture: cannot decode image %s (%s)", name.c_str(), argb ? "rows with gaps" : SDL_GetError());
        if (argb) SDL_FreeSurface(argb);
        return nullptr;
    }
    if (decodeInto(bytes, header, name, static_cast<uint32_t*>(argb->pixels))) return argb;
    SDL_FreeSurface(argb);
    return nullptr;
}

// Every texture's backend, so the pixels held only by a renderer's copies
// can be taken back before that renderer goes.
std::unordered_set<Texture::Backend*>& liveBackends() {
    // Never deleted, so a texture destroyed while the program exits can still take itself out of
    // the set.
    static auto* backends = new std::unordered_set<Texture::Backend*>();
    return *backends;
}

void copyRows(const void* from, int fromPitch, void* to, int toPitch, int width, int height) {
    // The two pitches may differ, so only the pixels of each row are copied: 3 pixels are 12
    // bytes, even if one side's rows are 16 bytes apart.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(to) + y * toPitch, static_cast<const uint8_t*>(from) + y * fromPitch,
                    static_cast<size_t>(width) * 4);
}

}  // namespace

Texture::Texture() : m_backend(std::make_unique<Backend>()) {
    // Serials start at 1 and are not reused, unlike the address of a freed texture. Neither the
    // counter nor the set of backends is locked, so textures are to be made on one thread.
    static uint64_t lastSerial = 0;
    m_serial = ++lastSerial;
    liveBackends().insert(m_backend.get());
}

// Gives a texture that knows its size and name but has no pixels yet; `createWithFile` attaches
// the encoded bytes afterwards.
Texture* Texture::Backend::createSized(const ImageHeader& header, const std::string& name) {
    auto* texture = new Texture();
    texture->m_width = header.width;
    texture->m_height = header.height;
    texture->m_name = name;
    texture->autorelease();
    return texture;
}

// Takes ownership of `argb`: the surface is either kept in the backend or freed here, and the
// caller must not use it again.
Texture* Texture::Backend::createFromARGB(SDL_Surface* argb, const std::string& name, bool opaque) {
    auto* texture = new Texture();
    texture->m_width = argb->w;
    texture->m_height = argb->h;
    texture->m_name = name;
    // Passing `opaque` as true spares the scan over all pixels.
    texture->m_opaque = opaque || everyPixelOpaque(argb);
    if (!Renderer::shared().keepsTexturePixels())
        SDL_FreeSurface(argb);  // the null target only needs the size
    else
        texture->m_backend->pixels = argb;
    texture->autorelease();
    return texture;
}

// A picture's file between its header and its first decode.
struct Texture::Encoded {
    std::vector<unsigned char> bytes;
    ImageHeader header;
};

// Does the cheap part of loading only. A missing, unreadable or unrecognised file gives null here,
// but a picture whose header is good and whose body cannot be decoded still yields a texture,
// which later draws nothing.
Texture* Texture::createWithFile(const std::string& name) {
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    if (path.empty()) {
        log("Texture: cannot find image %s", name.c_str());
        return nullptr;
    }
    auto encoded = std::make_unique<Encoded>();
    std::vector<unsigned char>& bytes = encoded->bytes;
    if (!FileUtils::readWholeFile(path, bytes) || bytes.empty() || bytes.size() > size_t(INT32_MAX)) {
        log("Texture: cannot read image %s", name.c_str());
        return nullptr;
    }
    std::string why;
    if (!readImageHeader(bytes.data(), bytes.size(), encoded->header, why)) {
        log("Texture: cannot decode image %s (%s)", name.c_str(), why.c_str());
        return nullptr;
    }
    if (!endsWhole(bytes))
        log("Texture: image %s is damaged (it ends early); what is missing shows blank", name.c_str());
    Texture* texture = Backend::createSized(encoded->header, name);
    // The null target only needs the size, which the header gave.
    if (Renderer::shared().keepsTexturePixels()) texture->m_encoded = std::move(encoded);
    return texture;
}

// Turns the kept file bytes into pixels, at most once per texture. It tries the software
// renderer's copy first and falls back to a surface that `upload` handles later.
void Texture::decodeNow() const {
    // Moved out before anything can fail, so the bytes are freed on every path and a broken
    // picture is not decoded and logged again at each draw.
    const std::unique_ptr<Encoded> encoded = std::move(m_encoded);
    if (!encoded || !Renderer::shared().keepsTexturePixels()) return;
    // On the software renderer the picture goes straight into its copy
    // there, which is the only one it keeps.
    bool opaque = false, decoded = false;
    if (m_backend->decodeIntoUpload(
            m_width, m_height, [&](uint32_t* to) { return decodeInto(encoded->bytes, encoded->header, m_name, to); },
            opaque, decoded)) {
        // A failed decode also arrives here, since trying the surface path with the same bytes
        // would fail the same way. JPEG has no alpha channel, so it is opaque whatever the scan
        // says.
        if (decoded) m_opaque = encoded->header.format == ImageFormat::Jpeg || opaque;
        return;
    }
    SDL_Surface* argb = decodeToARGB(encoded->bytes, encoded->header, m_name);
    if (!argb) return;  // logged; the texture draws nothing
    m_opaque = encoded->header.format == ImageFormat::Jpeg || everyPixelOpaque(argb);
    m_backend->pixels = argb;
}

// Copies the caller's pixels, which must be `height` rows of `width * 4` bytes without gaps, in
// the byte order R, G, B, A.
Texture* Texture::createWithRGBA(const uint8_t* pixels, int width, int height) {
    if (!pixels || !validSize(width, height)) {
        log("Texture: invalid RGBA pixels (%dx%d)", width, height);
        return nullptr;
    }
    // The wrapper borrows the buffer and SDL only reads from it here, which is why the const_cast
    // does no harm. Freeing the wrapper leaves the buffer to the caller.
    SDL_Surface* wrapped = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!wrapped) {
        log("Texture: cannot wrap RGBA pixels (%s)", SDL_GetError());
        return nullptr;
    }
    Texture* texture = Backend::createWithSurface(wrapped);
    SDL_FreeSurface(wrapped);
    return texture;
}

// The surface stays the caller's; the texture gets a converted copy of it.
Texture* Texture::Backend::createWithSurface(SDL_Surface* surface) {
    if (!surface || !validSize(surface->w, surface->h)) {
        log("Texture: invalid surface");
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        log("Texture: cannot convert surface (%s)", SDL_GetError());
        return nullptr;
    }
    return createFromARGB(argb, "", false);
}

Texture::~Texture() {
    // Taken out of the set first, so `takeBackPixels` cannot reach a backend that is going away.
    liveBackends().erase(m_backend.get());
    m_backend->dropUpload();
    if (m_backend->pixels) SDL_FreeSurface(m_backend->pixels);
}

void Texture::Backend::dropUpload() {
    // A texture of an older backend was freed together with that renderer.
    if (uploaded && generation == Renderer::shared().generation()) SDL_DestroyTexture(uploaded);
    uploaded = nullptr;
}

// Returns the copy that belongs to the current renderer, making it if needed. Null means there is
// nothing to draw: no pixels, no renderer, or a failed attempt.
SDL_Texture* Texture::Backend::upload(const std::string& name) {
    Renderer& renderer = Renderer::shared();
    if (uploaded && generation == renderer.generation()) return uploaded;
    dropUpload();
    SDL_Renderer* target = Renderer::Backend::of(renderer).renderer;
    // A failure is remembered for this generation, so it is logged once instead of at every draw;
    // a new renderer gets a fresh attempt.
    if (!pixels || !target || failedGeneration == renderer.generation()) return nullptr;
    // The software path hands the pixels over and frees the surface. The other path keeps the
    // surface, from which a later renderer can be supplied.
    SDL_Texture* copy =
        Renderer::Backend::of(renderer).software ? uploadOnce() : SDL_CreateTextureFromSurface(target, pixels);
    if (!copy) {
        failedGeneration = renderer.generation();
        log("Texture: cannot upload %s (%s)", name.empty() ? "(unnamed)" : name.c_str(), SDL_GetError());
        return nullptr;
    }
    adopt(copy);
    return uploaded;
}

// True means the picture has been dealt with, even if decoding failed; `decoded` tells which.
// False means no usable copy could be made, `decode` was not called, and the caller must decode by
// itself.
bool Texture::Backend::decodeIntoUpload(int width, int height, const std::function<bool(uint32_t*)>& decode,
                                        bool& opaque, bool& decoded) {
    Renderer& renderer = Renderer::shared();
    SDL_Renderer* target = Renderer::Backend::of(renderer).renderer;
    if (!target || !Renderer::Backend::of(renderer).software) return false;
    SDL_Texture* copy = SDL_CreateTexture(target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* to = nullptr;
    int pitch = 0;
    if (!copy || SDL_LockTexture(copy, nullptr, &to, &pitch) != 0 || pitch != width * 4) {
        if (copy) SDL_DestroyTexture(copy);
        return false;  // decoded beside it, and uploaded as any picture
    }
    auto* pixels = static_cast<uint32_t*>(to);
    decoded = decode(pixels);
    // Scanned before the unlock, because the pointer is valid only while the texture is locked.
    opaque = decoded && everyPixelOpaque(pixels, size_t(width) * size_t(height));
    SDL_UnlockTexture(copy);
    if (!decoded) {
        SDL_DestroyTexture(copy);  // logged; the texture draws nothing
        return true;
    }
    adopt(copy);
    return true;
}

void Texture::Backend::adopt(SDL_Texture* copy) {
    uploaded = copy;
    // Ties the copy to the present renderer; `upload`, `dropUpload` and `holdsPixels` trust it
    // only while this number is current.
    generation = Renderer::shared().generation();
    SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
    // Must match the mode just set, since `setBlending` skips the call to SDL when the two agree.
    blending = true;
    SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
}

// Expects `pixels` and a renderer to be there, as `upload` has checked. On failure the surface is
// left untouched.
SDL_Texture* Texture::Backend::uploadOnce() {
    SDL_Renderer* target = Renderer::Backend::of(Renderer::shared()).renderer;
    SDL_Texture* copy =
        SDL_CreateTexture(target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
    void* to = nullptr;
    int pitch = 0;
    if (!copy || SDL_LockTexture(copy, nullptr, &to, &pitch) != 0) {
        if (copy) SDL_DestroyTexture(copy);
        return nullptr;
    }
    copyRows(pixels->pixels, pixels->pitch, to, pitch, pixels->w, pixels->h);
    SDL_UnlockTexture(copy);
    // From here on the renderer's copy is the only one. Freeing the surface halves the memory: a
    // 1024x1024 picture takes 4 MiB rather than 8.
    SDL_FreeSurface(pixels);
    pixels = nullptr;
    return copy;
}

// Has to run while the old renderer still exists, as the copies are queried and locked here.
// Afterwards no backend points to a texture of that renderer.
void Texture::Backend::takeBackPixels() {
    for (Backend* backend : liveBackends()) {
        SDL_Texture* copy = backend->uploaded;
        backend->uploaded = nullptr;  // goes with its renderer
        // A backend that still has its surface needs no read-back; those left are the ones whose
        // pixels went into the software renderer's copy.
        if (!copy || backend->pixels) continue;
        int w = 0, h = 0, pitch = 0;
        void* from = nullptr;
        SDL_QueryTexture(copy, nullptr, nullptr, &w, &h);
        backend->pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (backend->pixels && SDL_LockTexture(copy, nullptr, &from, &pitch) == 0) {
            copyRows(from, pitch, backend->pixels->pixels, backend->pixels->pitch, w, h);
            SDL_UnlockTexture(copy);
        } else {
            log("Texture: cannot keep the pixels of a texture (%s)", SDL_GetError());
        }
    }
}

void Texture::Backend::setBlending(bool blend) {
    // Without an uploaded copy there is nothing to set, and `adopt` starts each new copy with
    // blending on.
    if (!uploaded || blend == blending) return;
    SDL_SetTextureBlendMode(uploaded, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    blending = blend;
}

// Called on a texture fresh from a file, this decodes first; later calls find no encoded bytes and
// go straight to `upload`, which returns at once while the copy is current.
bool Texture::ensureUploaded() const {
    if (m_encoded) decodeNow();
    return m_backend->upload(m_name) != nullptr;
}

// Unlike `holdsPixels`, this may decode the file, so its answer tells whether the picture could
// really be read.
bool Texture::hasPixels() const {
    if (m_encoded) decodeNow();
    return holdsPixels();
}

bool Texture::holdsPixels() const {
    const Backend& backend = *m_backend;
    // A renderer's copy counts only if it is of the current generation and on the software
    // renderer, where it stands in for the surface.
    return backend.pixels != nullptr || (backend.uploaded && backend.generation == Renderer::shared().generation() &&
                                         Renderer::Backend::of(Renderer::shared()).software);
}

// Counts one copy at 4 bytes a pixel and does not trigger a decode: a 256x128 texture gives
// 131072, or 0 while it is still encoded.
size_t Texture::pixelBytes() const { return holdsPixels() ? size_t(m_width) * size_t(m_height) * 4 : 0; }

Size Texture::contentSize() const {
    float scale = Director::shared().getContentScaleFactor();
    // A 200 pixel wide image at a content scale factor of 2 is 100 design units wide.
    return Size(static_cast<float>(m_width) / scale, static_cast<float>(m_height) / scale);
}

}  // namespace eng
