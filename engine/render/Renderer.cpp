/*
 * Collects triangles into batches that share a texture and hands them to SDL in one of two ways.
 * An accelerated renderer gets each batch as soon as it is flushed. A software renderer gets
 * nothing until the frame ends: batches are recorded with hashes and bounds, compared with the
 * previous frame's record, and only the boxes that differ are drawn and shown. Callers open a
 * target, then bracket their draws with a frame's begin and end. Positions come in with y upwards
 * and are turned into pixels with y downwards as they enter a batch, while clips and the frame
 * record work on those pixels.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/AlphaBlend.h"
#include "engine/render/sdl/FadedBlend.h"
#include "engine/render/sdl/OpaqueCopy.h"
#include "engine/render/sdl/SdlBackend.h"
#include "engine/render/sdl/SoftwareCopy.h"

namespace eng {
namespace {

static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");

// A batch is flushed early past this many vertices, to keep its buffers small.
constexpr size_t kMaxBatchVertices = 65536;
constexpr int kMaxTargetSide = 16384;

// Rounds to the nearest step and clamps first, so a factor out of range cannot wrap the byte: 255
// * 0.5 = 127.5 becomes 128.
uint8_t scaledAlpha(uint8_t alpha, float factor) {
    float a = static_cast<float>(alpha) * factor;
    return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 255.0f)));
}

// An upright quad whose pixels match its texels one to one (or a solid
// rectangle): the software renderer copies it, and a clip rectangle then cuts
// exactly the pixels outside it, so drawing it in part gives the same pixels.
bool copiesOneToOne(const Texture* texture, const Point corners[4], const Point uv[4], float scale) {
    const bool axisAligned = corners[0].y == corners[1].y && corners[2].y == corners[3].y &&
                             corners[0].x == corners[2].x && corners[1].x == corners[3].x;
    if (!axisAligned) return false;
    if (!texture) return true;
    // Coordinates outside 0 to 1 reach past the picture's edge, where no plain copy of its texels
    // exists.
    for (int i = 0; i < 4; ++i)
        if (uv[i].x < 0 || uv[i].x > 1 || uv[i].y < 0 || uv[i].y > 1) return false;
    // Corners are in design units, so the scale turns them into pixels before they are compared
    // with texels. A quad 50 units wide at scale 2 is 100 pixels and matches 100 texels; the small
    // tolerance absorbs float rounding.
    const float width = std::fabs(corners[1].x - corners[0].x) * scale;
    const float height = std::fabs(corners[2].y - corners[0].y) * scale;
    const float texelsWide = std::fabs(uv[1].x - uv[0].x) * static_cast<float>(texture->pixelsWide());
    const float texelsHigh = std::fabs(uv[2].y - uv[0].y) * static_cast<float>(texture->pixelsHigh());
    return std::fabs(width - texelsWide) < 1e-3f && std::fabs(height - texelsHigh) < 1e-3f;
}

SDL_Rect sdlRect(const PixelBox& box) { return SDL_Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0}; }

// What a draw is made of, hashed eight bytes at a time (every frame hashes
// each of its draws): each step (xor, multiply by an odd number, rotate) is
// one-to-one, so a single change always changes the value.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void mix(uint64_t word) {
        const uint64_t product = (value ^ word) * 0x9E3779B97F4A7C15ull;
        value = (product << 29) | (product >> 35);
    }
    // Full eight-byte words are mixed first, then each leftover byte as a word of its own: 12
    // bytes take one word and four single bytes. The copy through memcpy avoids a misaligned read.
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            mix(word);
        }
        for (; i < size; ++i) mix(bytes[i]);
    }
    template <typename T>
    void add(const T& item) {
        // A small value is padded with zeros to one word, so no stray stack bytes reach the hash.
        // Larger ones go through the byte version, a box of four ints as two words.
        if constexpr (sizeof(T) <= 8) {
            uint64_t word = 0;
            std::memcpy(&word, &item, sizeof item);
            mix(word);
        } else {
            add(&item, sizeof item);
        }
    }
};

}  // namespace

Renderer::Renderer() : m_backend(std::make_unique<Backend>()) {}

Renderer::~Renderer() = default;

Renderer& Renderer::shared() {
    // Never destroyed: textures held by caches may outlive static teardown.
    static Renderer* renderer = new Renderer();
    return *renderer;
}

bool Renderer::init(RenderTarget target, int pixelWidth, int pixelHeight, const std::string& title) {
    // Whatever was open is closed first, even when the new size turns out to be refused; after a
    // refusal the renderer is therefore left on the null target.
    shutdown();
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxTargetSide || pixelHeight > kMaxTargetSide) {
        log("Renderer: invalid target size %dx%d, drawing nothing", pixelWidth, pixelHeight);
        return false;
    }
    m_pixelWidth = pixelWidth;
    m_pixelHeight = pixelHeight;
    if (createBackend(target, pixelWidth, pixelHeight, title)) return true;
    // A failed attempt may have left a window or a surface behind, so the half-built backend is
    // taken down before the fallback. `m_nullChosen` stays false here, which tells this fallback
    // from a null target that was asked for.
    destroyBackend();
    m_target = RenderTarget::Null;
    log("Renderer: falling back to the null target");
    return false;
}

bool Renderer::createBackend(RenderTarget target, int pixelWidth, int pixelHeight, const std::string& title) {
    m_target = target;
    // A new target holds no picture yet, so there is nothing a partial redraw could build on: the
    // first recorded frame is drawn whole, and the old frame's record is thrown away.
    m_wholeFrameNext = true;
    m_frameFinished = false;
    m_previousFrame.clear();
    m_nullChosen = target == RenderTarget::Null;
    // Counts up when a target is made, and again when a live one is closed, so a number remembered
    // from an earlier target no longer matches.
    ++m_generation;
    if (target == RenderTarget::Null) return true;
    if (target == RenderTarget::Window) return createWindow(pixelWidth, pixelHeight, title);
    return createOffscreen(pixelWidth, pixelHeight);
}

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// Gives -1 for a driver SDL was built without. Passed on to SDL_CreateRenderer, -1 means the first
// driver that supports the requested flags.
int renderDriverIndex(const char* name) {
    SDL_RendererInfo info;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i)
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, name) == 0) return i;
    return -1;
}

// The GL_RENDERER string of the context current on this thread.
std::string currentGlRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    // glGetString has a defined result only with a current context. An empty name stands for "not
    // GL", and the callers treat it so in their log lines.
    if (!SDL_GL_GetCurrentContext()) return "";
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

// Opens the window in steps that each need the one before: video, the probe for the kind of GL,
// the window with matching flags, then its renderer. A failure returns at once and leaves what was
// made to `init`, which destroys it.
bool Renderer::createWindow(int pixelWidth, int pixelHeight, const std::string& title) {
    Backend& backend = *m_backend;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("Renderer: cannot start video (%s)", SDL_GetError());
        return false;
    }
    backend.videoStarted = true;
    m_softwareGl.clear();
    // The probe runs only when the choice is left to the renderer, and before the window exists,
    // because its answer decides whether the window is made for GL at all.
    if (m_choice == RendererChoice::Auto && m_glProbe) {
        const std::string gl = m_glProbe();
        if (isSoftwareRasterizer(gl)) m_softwareGl = gl;
    }
    // Made once, with what a GL renderer needs (SDL would otherwise build a
    // second window for it), and kept hidden until the first frame is drawn.
#ifdef __EMSCRIPTEN__
    // In a page the canvas keeps the launch size and the page letterboxes it
    // by its style (web/glimmerdrops.html); SDL scales the mouse to match.
    Uint32 flags = SDL_WINDOW_HIDDEN;
#else
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
#endif
    // GL is asked for only if a renderer that uses it may follow: not for a software choice, not
    // after the probe found a software rasteriser, and not when SDL has neither GL driver.
    if (m_choice != RendererChoice::Software && m_softwareGl.empty() &&
        (renderDriverIndex("opengl") >= 0 || renderDriverIndex("opengles2") >= 0))
        flags |= SDL_WINDOW_OPENGL;
    if (m_fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m_windowedWidth = pixelWidth;  // the size to come back to
        m_windowedHeight = pixelHeight;
    }
    m_windowShown = false;
    backend.window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelWidth, pixelHeight, flags);
    if (!backend.window && (flags & SDL_WINDOW_OPENGL)) {
        // A video driver without GL (no GL library, a dummy display).
        log("Renderer: no GL window (%s), trying without GL", SDL_GetError());
        backend.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelWidth,
                                          pixelHeight, flags & ~SDL_WINDOW_OPENGL);
    }
    if (!backend.window) {
        log("Renderer: cannot open a window (%s)", SDL_GetError());
        return false;
    }
    if (!createWindowRenderer()) {
        log("Renderer: cannot create a renderer (%s)", SDL_GetError());
        return false;
    }
    // A fullscreen window's output is the desktop's size; the host keeps
    // drawing at the launch size and lets the backend letterbox it.
    int w = pixelWidth, h = pixelHeight;
    // A windowed output can differ from the size asked for, as on a high-density display, so the
    // renderer's real size replaces it and later pixel arithmetic matches the target.
    if (!m_fullscreen && SDL_GetRendererOutputSize(backend.renderer, &w, &h) == 0 && w > 0 && h > 0) {
        m_pixelWidth = w;
        m_pixelHeight = h;
    }
    return true;
}

namespace {

// The window's picture is lost or moved when it is uncovered, resized or
// shown again: the next frame goes to it whole.
int redrawWholeOnWindowChange(void* renderer, SDL_Event* event) {
    // SDL calls this while an event is being added to its queue, before the game polls it. The
    // cast relies on the watch having been registered with the renderer itself as its data.
    if (event->type == SDL_WINDOWEVENT) {
        switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            static_cast<Renderer*>(renderer)->redrawWholeFrame();
            break;
        default:
            break;
        }
    }
    // SDL ignores the result of an event watch; only an event filter can drop events with it.
    return 0;
}

}  // namespace

// Tries an accelerated renderer unless it was ruled out, then falls back to SDL's software one.
// `reason` is rewritten on the way, so the final log line says why the software renderer was
// taken.
bool Renderer::createWindowRenderer() {
    Backend& backend = *m_backend;
    std::string reason = "as asked";
    if (!m_softwareGl.empty()) {
        // A GL that rasterises on the CPU costs a whole core for what the
        // software renderer draws at a tenth of it.
        reason = "the only GL, " + m_softwareGl + ", rasterises in software";
    } else if (m_choice != RendererChoice::Software) {
        // Index -1 lets SDL pick the first driver that meets both flags. Creating it may make a GL
        // context current, which is what the name is then read from.
        backend.renderer = SDL_CreateRenderer(backend.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        SDL_RendererInfo info;
        if (backend.renderer && SDL_GetRendererInfo(backend.renderer, &info) == 0) {
            const std::string gl = currentGlRendererName();
            // Only the automatic choice turns down a GL that rasterises on the CPU. A caller who
            // asked for acceleration outright gets it whatever the GL is called.
            if (m_choice != RendererChoice::Auto || !isSoftwareRasterizer(gl)) {
                m_rendererTaken = std::string("accelerated (") + info.name + ")";
                log("Renderer: %s renderer, vsync %s%s%s, chosen %s", m_rendererTaken.c_str(),
                    (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "on" : "off", gl.empty() ? "" : ", GL ", gl.c_str(),
                    rendererChoiceName(m_choice));
                return true;
            }
            reason = "the only GL, " + gl + ", rasterises in software";
        } else {
            reason = std::string("no accelerated renderer (") + SDL_GetError() + ")";
        }
        // A window can carry one renderer at a time, so the rejected one has to go before the
        // software one is created on the same window.
        if (backend.renderer) SDL_DestroyRenderer(backend.renderer);
        backend.renderer = nullptr;
    }
    // Drawn straight into the window's framebuffer, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    backend.renderer = SDL_CreateRenderer(backend.window, renderDriverIndex("software"), SDL_RENDERER_SOFTWARE);
    if (!backend.renderer) return false;
    m_rendererTaken = "software";
    // This flag switches the frame path: from here on `recordsFrames` is true and batches are
    // recorded, not sent to SDL at once.
    backend.software = true;
    // Only this path depends on the window keeping its old pixels between frames, so only here
    // must window events force a whole redraw. `destroyBackend` takes the watch off again with the
    // same function and pointer.
    SDL_AddEventWatch(redrawWholeOnWindowChange, this);
    log("Renderer: software renderer, chosen %s: %s", rendererChoiceName(m_choice), reason.c_str());
    return true;
}

// Builds a tiny hidden window and an accelerated renderer just to read the name of the GL behind
// it, then removes both. Any step that fails gives an empty name.
std::string Renderer::probeGlRendererName() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
    std::string name;
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer) name = currentGlRendererName();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    // SDL counts the starts of a subsystem, so this undoes only the start above and leaves video
    // running for anyone else who began it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return name;
}

void Renderer::showWindowOnFirstFrame() {
    // The flag makes this a one-time step, so it can be called with each present. Opening or
    // destroying a target resets it.
    if (m_windowShown || !m_backend->window) return;
    m_windowShown = true;
    SDL_ShowWindow(m_backend->window);
}

void Renderer::setFullscreen(bool fullscreen) {
    m_fullscreen = fullscreen;
    m_wholeFrameNext = true;
    SDL_Window* window = m_backend->window;
    // Without a window the wish is only remembered; `createWindow` reads it when it picks the
    // window's flags.
    if (!window) return;
    // The size is saved only on the way out of windowed mode. Asking for fullscreen twice would
    // otherwise overwrite it with the desktop's size. The desktop variant contains the plain
    // fullscreen bit, so this one test covers both.
    if (fullscreen && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
        SDL_GetWindowSize(window, &m_windowedWidth, &m_windowedHeight);
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("Renderer: cannot switch fullscreen %s (%s)", fullscreen ? "on" : "off", SDL_GetError());
        // After a refused switch the stored state is read back from the window, so it describes
        // what is on screen and not what was asked for.
        m_fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        return;
    }
    if (!fullscreen && m_windowedWidth > 0) {
        // Some window managers (and an X server without one) never confirm
        // the way back; the window's size would stay the desktop's.
        SDL_SetWindowSize(window, m_windowedWidth, m_windowedHeight);
    }
    log("Renderer: fullscreen %s", fullscreen ? "on" : "off");
}

// The software renderer draws straight into this surface, so the surface itself serves as the
// finished frame and no separate copy is kept for it.
bool Renderer::createOffscreen(int pixelWidth, int pixelHeight) {
    m_backend->surface = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m_backend->surface) {
        log("Renderer: cannot create an off-screen surface (%s)", SDL_GetError());
        return false;
    }
    m_backend->renderer = SDL_CreateSoftwareRenderer(m_backend->surface);
    if (!m_backend->renderer) {
        log("Renderer: cannot create the software renderer (%s)", SDL_GetError());
        return false;
    }
    m_backend->software = true;
    return true;
}

// Takes the backend down in order of dependence: the event watch that points here, recorded
// texture references, kept pictures, the renderer, then the surfaces and the window it drew on.
// Pointers and flags are reset at the end, so a second call finds nothing to free.
void Renderer::destroyBackend() {
    if (m_backend->window) SDL_DelEventWatch(redrawWholeOnWindowChange, this);
    releaseRecordedTextures();
    m_frame.clear();
    m_previousFrame.clear();
    m_backend->stretches.clear();
    m_backend->stretchedTextures.clear();
    if (m_backend->renderer) {
        // This has to run before the next line, while the SDL textures still exist; destroying the
        // renderer frees them.
        Texture::Backend::takeBackPixels();
        SDL_DestroyRenderer(m_backend->renderer);  // also frees its textures
    }
    if (m_backend->surface) SDL_FreeSurface(m_backend->surface);
    if (m_backend->lastFrame) SDL_FreeSurface(m_backend->lastFrame);
    if (m_backend->window) SDL_DestroyWindow(m_backend->window);
    if (m_backend->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_backend->renderer = nullptr;
    m_backend->surface = nullptr;
    m_backend->lastFrame = nullptr;
    m_backend->window = nullptr;
    m_backend->videoStarted = false;
    m_backend->software = false;
    m_windowShown = false;
    m_rendererTaken.clear();
}

void Renderer::shutdown() {
    // Pending vertices are thrown away, not drawn: their target is about to disappear.
    dropBatch();
    m_clips.clear();
    m_alphas.clear();
    const Backend& backend = *m_backend;
    // The number moves only if there was something to close, so shutting down twice counts once.
    if (backend.renderer || backend.surface || backend.window || backend.videoStarted) ++m_generation;
    destroyBackend();
    m_target = RenderTarget::Null;
    m_nullChosen = false;
    // The choice belongs to the target just closed; the next one starts from the default.
    m_keepFrameCopy = true;
}

void Renderer::resize(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxTargetSide || pixelHeight > kMaxTargetSide) {
        log("Renderer: ignoring resize to %dx%d", pixelWidth, pixelHeight);
        return;
    }
    // The vertices in the batch were already flipped with the old height, so they have to leave
    // before the height changes.
    flushBatch();
    if (m_target == RenderTarget::Offscreen) {
        // The surface has a fixed size: build a new one (textures re-upload).
        init(RenderTarget::Offscreen, pixelWidth, pixelHeight, "");
        return;
    }
    m_pixelWidth = pixelWidth;
    m_pixelHeight = pixelHeight;
    m_wholeFrameNext = true;
    if (m_backend->renderer) {
        int w = 0, h = 0;
        // The renderer's own output size wins over the requested one; the request stands only when
        // SDL cannot tell.
        if (SDL_GetRendererOutputSize(m_backend->renderer, &w, &h) == 0 && w > 0 && h > 0) {
            m_pixelWidth = w;
            m_pixelHeight = h;
        }
    }
    // The kept copy has the old size. Until the next frame ends, a window has no finished frame to
    // save or read from.
    if (m_backend->lastFrame) {
        SDL_FreeSurface(m_backend->lastFrame);
        m_backend->lastFrame = nullptr;
    }
}

void Renderer::setLogicalSize(int pixelWidth, int pixelHeight) {
    if (m_target != RenderTarget::Window || !m_backend->renderer) return;
    // Letterboxing moves and scales the whole picture, so nothing already in the window lines up
    // with the next frame.
    m_wholeFrameNext = true;
    if (SDL_RenderSetLogicalSize(m_backend->renderer, pixelWidth, pixelHeight) != 0)
        log("Renderer: cannot keep the logical size %dx%d (%s)", pixelWidth, pixelHeight, SDL_GetError());
}

bool Renderer::hasWindow() const { return m_backend->window != nullptr; }

void Renderer::setViewTransform(float scale, float offsetX, float offsetY) {
    flushBatch();
    m_scale = scale;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
}

// --- frame ------------------------------------------------------------------

void Renderer::beginFrame(const Color4B& clear) {
    // A forgotten pop would shift the clip or the opacity of the whole next frame. The stacks are
    // emptied, and the log tells how many entries were left.
    if (!m_clips.empty() || !m_alphas.empty()) {
        log("Renderer: %zu clip(s) and %zu alpha(s) were left pushed by the last frame", m_clips.size(),
            m_alphas.size());
        m_clips.clear();
        m_alphas.clear();
    }
    // Anything drawn between two frames and not flushed yet is discarded here, without counting as
    // a draw call.
    dropBatch();
    m_drawCalls = 0;
    m_clearColor = clear;
    if (recordsFrames()) {
        // The record holds a reference to each texture it names. If the last frame was begun but
        // not ended, those references are still held, and clearing the list first would lose them.
        releaseRecordedTextures();
        m_frame.clear();
        // Scaled copies are placed as SDL places them at a render scale of 1
        // over the whole target (a window letterboxed by SDL is not).
        float scaleX = 0, scaleY = 0;
        SDL_Rect viewport{};
        SDL_RenderGetScale(m_backend->renderer, &scaleX, &scaleY);
        SDL_RenderGetViewport(m_backend->renderer, &viewport);
        const SDL_Rect whole{0, 0, m_pixelWidth, m_pixelHeight};
        m_placesCopies = scaleX == 1 && scaleY == 1 && SDL_RectEquals(&viewport, &whole);
        m_stretchesNewTexture = false;
        return;  // drawn at the end of the frame, where it changed
    }
    if (m_backend->renderer) clearTargets(clear);
}

// Paints the whole target black, then the design area inside it, which leaves the letterbox bars
// black. The clip goes first so that no rectangle from the last frame cuts the fill.
void Renderer::clearTargets(const Color4B& clear) {
    SDL_RenderSetClipRect(m_backend->renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_backend->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_backend->renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_backend->renderer);
    int x = static_cast<int>(std::lround(m_offsetX));
    int y = static_cast<int>(std::lround(m_offsetY));
    // The offset is taken off both sides, which assumes a centred design: 1000 pixels with an
    // offset of 50 leave 900. An offset of half the size or more leaves nothing to fill.
    SDL_Rect design{x, y, m_pixelWidth - 2 * x, m_pixelHeight - 2 * y};
    SDL_SetRenderDrawColor(m_backend->renderer, clear.r, clear.g, clear.b, clear.a);
    if (design.w > 0 && design.h > 0) SDL_RenderFillRect(m_backend->renderer, &design);
    // Blending was off so that the clear colour replaces what is there, alpha included. Later
    // solid draws expect it on, because `flushBatch` sets a blend mode only on textures.
    SDL_SetRenderDrawBlendMode(m_backend->renderer, SDL_BLENDMODE_BLEND);
}

void Renderer::endFrame() {
    // The last open batch has to go out first, since it still adds to the count saved on the next
    // line.
    flushBatch();
    m_lastDrawCalls = m_drawCalls;
    if (!m_backend->renderer) return;
    if (recordsFrames()) {
        endRecordedFrame();
        return;
    }
    // The copy is read before the frame is presented; after a present the contents of the back
    // buffer are no longer defined.
    if (m_target == RenderTarget::Offscreen || m_keepFrameCopy) keepFrameCopy(nullptr);
    if (m_target == RenderTarget::Window) {
        showWindowOnFirstFrame();
        SDL_RenderPresent(m_backend->renderer);
    }
}

// Reads the target back into a surface of the same size, either whole or only the box given.
// Patching single boxes works because the copy already holds the rest of the picture from earlier
// frames.
void Renderer::keepFrameCopy(const PixelBox* changed) {
    SDL_Surface*& frame = m_backend->lastFrame;
    if (frame && (frame->w != m_pixelWidth || frame->h != m_pixelHeight)) {
        SDL_FreeSurface(frame);
        frame = nullptr;
    }
    if (!frame) {
        frame = SDL_CreateRGBSurfaceWithFormat(0, m_pixelWidth, m_pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        changed = nullptr;  // a new copy is read whole
    }
    if (!frame) return;
    SDL_RenderSetClipRect(m_backend->renderer, nullptr);
    SDL_Rect area{0, 0, m_pixelWidth, m_pixelHeight};
    if (changed) area = sdlRect(*changed);
    // SDL writes the first pixel of the area at this address, so it must point inside the copy.
    // With a pitch of 400 bytes, an area at x 10, y 2 starts 2 * 400 + 10 * 4 = 840 bytes in.
    auto* into = static_cast<uint8_t*>(frame->pixels) + area.y * frame->pitch + area.x * 4;
    if (SDL_RenderReadPixels(m_backend->renderer, changed ? &area : nullptr, SDL_PIXELFORMAT_ARGB8888, into,
                             frame->pitch) != 0) {
        log("Renderer: cannot read the frame back (%s)", SDL_GetError());
        // After a failed read the copy could mix two frames, so it is dropped; the next call makes
        // a new one and reads it whole.
        SDL_FreeSurface(frame);
        frame = nullptr;
    }
}

// The last finished frame: the copy a window keeps, or the off-screen
// surface itself, which a recorded frame only touches when it ends.
static const SDL_Surface* finishedFrame(const Renderer::Backend& backend, RenderTarget target, bool frameFinished) {
    if (backend.lastFrame) return backend.lastFrame;
    return target == RenderTarget::Offscreen && frameFinished ? backend.surface : nullptr;
}

bool Renderer::saveScreenshot(const std::string& path) {
    const SDL_Surface* frame = finishedFrame(*m_backend, m_target, m_frameFinished);
    if (!frame) {
        log("Renderer: no finished frame to save as %s", path.c_str());
        return false;
    }
    if (IMG_SavePNG(const_cast<SDL_Surface*>(frame), path.c_str()) != 0) {
        log("Renderer: cannot write %s (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

bool Renderer::readLastFramePixel(int x, int yFromTop, Color4B& out) const {
    const SDL_Surface* frame = finishedFrame(*m_backend, m_target, m_frameFinished);
    // `yFromTop` counts rows downwards, unlike the positions used for drawing. Without a finished
    // frame, or outside it, the result is false and `out` is left as it was.
    if (!frame || x < 0 || yFromTop < 0 || x >= frame->w || yFromTop >= frame->h) return false;
    const auto* row = static_cast<const uint8_t*>(frame->pixels) + yFromTop * frame->pitch;
    uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    SDL_GetRGBA(pixel, frame->format, &out.r, &out.g, &out.b, &out.a);
    return true;
}

// --- drawing ----------------------------------------------------------------

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount) {
    if (!vertices || !indices || vertexCount <= 0 || indexCount <= 0 || indexCount % 3 != 0) return;
    // The indices are checked before anything is added to the batch, so a bad one skips the whole
    // call and leaves the batch usable.
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            log("Renderer: index %d out of range (%d vertices), triangles skipped", indices[i], vertexCount);
            return;
        }
    }
    // The mark left by `drawQuadUV` belongs to this one draw. It is cleared before the early
    // returns below, so a quad that is skipped cannot pass it on to the next triangles.
    const bool clipExact = m_nextDrawClipExact;
    m_nextDrawClipExact = false;
    if (clipIsEmpty()) return;
    // A texture uploaded nowhere (made for the null target) has nothing to show.
    if (texture && m_backend->renderer && !texture->ensureUploaded()) return;
    // A new batch begins on a change of texture, where null means solid colour, or when the
    // vertices would not fit: 65534 already there and 4 more make 65538, past 65536. A single draw
    // larger than the limit still goes out, in a batch of its own.
    if (!m_batchOpen || m_batchTexture != texture ||
        m_batchXY.size() / 2 + static_cast<size_t>(vertexCount) > kMaxBatchVertices)
        startBatch(texture);
    if (!m_backend->renderer) return;  // the null target only counts

    // Callers count indices from their own first vertex, so they are shifted by what the batch
    // already holds: after two quads the base is 8, and index 3 becomes 11.
    const int base = static_cast<int>(m_batchXY.size() / 2);
    const size_t firstIndex = m_batchIndices.size();
    const float alpha = currentAlpha();
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        m_batchXY.push_back(m_offsetX + v.position.x * m_scale);
        // Flips y, since SDL counts rows downwards: at height 600, scale 2 and offset 10, a y of
        // 100 becomes 600 - 210 = 390.
        m_batchXY.push_back(static_cast<float>(m_pixelHeight) - (m_offsetY + v.position.y * m_scale));
        m_batchUV.push_back(v.texCoord.x);
        m_batchUV.push_back(v.texCoord.y);
        Color4B c = v.color;
        if (alpha != 1.0f) c.a = scaledAlpha(c.a, alpha);
        // A single vertex that is not fully opaque clears this for the batch, and `flushBatch` or
        // `recordBatch` then has the whole batch blended.
        m_batchFullAlpha = m_batchFullAlpha && c.a == 255;
        m_batchColors.push_back(c);
    }
    for (int i = 0; i < indexCount; ++i) m_batchIndices.push_back(base + indices[i]);
    // Comes last because the piece is measured from the vertices and indices just added, from
    // `base` and `firstIndex` to the end of the batch.
    if (recordsFrames()) recordPiece(static_cast<size_t>(base), firstIndex, clipExact);
}

void Renderer::drawQuad(Texture* texture, const Point corners[4], const Rect& texRectPixels, const Color4B& color,
                        bool flipX, bool flipY) {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture && texture->pixelsWide() > 0 && texture->pixelsHigh() > 0) {
        const float w = static_cast<float>(texture->pixelsWide());
        const float h = static_cast<float>(texture->pixelsHigh());
        // Turns texels into fractions of the picture: in a texture 256 wide, a rectangle from 64
        // to 128 spans 0.25 to 0.5. Without a texture, or with one of no size, the full 0 to 1
        // range stays.
        u0 = texRectPixels.minX() / w;
        u1 = texRectPixels.maxX() / w;
        v0 = texRectPixels.minY() / h;
        v1 = texRectPixels.maxY() / h;
    }
    // Mirroring swaps the texture coordinates and leaves the corners alone, so the quad covers the
    // same place and its bounds do not change.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // Image rows run downwards: the quad's top edge samples the rectangle's first row.
    const Point uv[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
    drawQuadUV(texture, corners, uv, color);
}

void Renderer::drawQuadUV(Texture* texture, const Point corners[4], const Point texCoords[4], const Color4B& color) {
    if (!corners || !texCoords) return;
    Vertex quad[5];
    for (int i = 0; i < 4; ++i) quad[i] = Vertex{corners[i], texCoords[i], color};
    const bool upright = texCoords[0].x == texCoords[2].x && texCoords[1].x == texCoords[3].x &&
                         texCoords[0].y == texCoords[1].y && texCoords[2].y == texCoords[3].y;
    if (upright) {
        // Judged here, where the quad's shape is still known, and handed to `drawTriangles`
        // through the member. `findChangedRegion` later uses it to decide whether a box may cut
        // through this quad.
        m_nextDrawClipExact = copiesOneToOne(texture, corners, texCoords, m_scale);
        // Corners run bottom left, bottom right, top left, top right, so the two triangles share
        // the diagonal from 1 to 2. `isQuad` looks for exactly this pattern; a different order
        // here would stop quads from being recognised as copies.
        static const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
        drawTriangles(texture, quad, 4, kQuadIndices, 6);
        return;
    }
    // SDL's software renderer turns a two-triangle quad of one colour into a
    // blit and reads turned texture coordinates as a mirror image. Four
    // triangles around the centre keep such quads on its triangle path.
    quad[4] = Vertex{(corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f,
                     (texCoords[0] + texCoords[1] + texCoords[2] + texCoords[3]) * 0.25f, color};
    // One triangle for each edge, going round 0, 1, 3, 2, and each ending in the centre vertex 4.
    static const int kFanIndices[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
    drawTriangles(texture, quad, 5, kFanIndices, 12);
}

void Renderer::drawSolidRect(const Point corners[4], const Color4B& color) {
    // These coordinates sample nothing; they are laid out upright only so that the rectangle takes
    // the two-triangle path.
    const Point uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    drawQuadUV(nullptr, corners, uv, color);
}

void Renderer::startBatch(Texture* texture) {
    flushBatch();
    m_batchOpen = true;
    m_batchTexture = texture;
}

// Sends the open batch on its way, into the record or to SDL, and empties it. It must run before
// anything that applies to a batch as a whole changes, such as the texture or the clip.
void Renderer::flushBatch() {
    if (!m_batchOpen) return;
    // Counted before looking at the contents: on the null target batches open but stay without
    // vertices, and they are counted all the same.
    ++m_drawCalls;
    if (recordsFrames()) {
        if (!m_batchIndices.empty()) recordBatch();
    } else if (m_backend->renderer && !m_batchIndices.empty()) {
        SDL_Texture* sdlTexture = nullptr;
        if (m_batchTexture) {
            Texture::Backend& backend = Texture::Backend::of(*m_batchTexture);
            sdlTexture = backend.upload(m_batchTexture->name());
            // Blending can be left out only when both the picture and the vertex colours are fully
            // opaque; either one being translucent needs the mix with what lies beneath.
            backend.setBlending(!(m_batchTexture->isOpaque() && m_batchFullAlpha));
        }
        SDL_RenderGeometryRaw(m_backend->renderer, sdlTexture, m_batchXY.data(), 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(m_batchColors.data()), sizeof(SDL_Color),
                              m_batchUV.data(), 2 * sizeof(float), static_cast<int>(m_batchXY.size() / 2),
                              m_batchIndices.data(), static_cast<int>(m_batchIndices.size()), sizeof(int));
    }
    dropBatch();
}

void Renderer::dropBatch() {
    m_batchOpen = false;
    // Starts as true because `drawTriangles` only ever narrows it, vertex by vertex.
    m_batchFullAlpha = true;
    m_batchPieces.clear();
    m_batchTexture = nullptr;
    m_batchXY.clear();
    m_batchColors.clear();
    m_batchUV.clear();
    m_batchIndices.clear();
}

// --- the software targets' frame record --------------------------------------------

void Renderer::FrameRecord::clear() {
    // This only forgets the texture pointers. `releaseRecordedTextures` has to run first, or the
    // references taken in `recordBatch` are not given back.
    commands.clear();
    pieces.clear();
    xy.clear();
    uv.clear();
    colors.clear();
    indices.clear();
    setupHash = 0;
}

bool Renderer::recordsFrames() const { return m_backend->renderer && m_backend->software; }

void Renderer::recordPiece(size_t firstVertex, size_t firstIndex, bool clipExact) {
    DrawPiece piece;
    piece.clipExact = clipExact;
    piece.firstVertex = firstVertex;
    piece.vertexCount = m_batchXY.size() / 2 - firstVertex;
    piece.firstIndex = firstIndex;
    piece.indexCount = m_batchIndices.size() - firstIndex;
    // Whatever the rasteriser rounds, it stays a pixel inside these.
    float minX = m_batchXY[2 * firstVertex], maxX = minX, minY = m_batchXY[2 * firstVertex + 1], maxY = minY;
    for (size_t i = 2 * firstVertex; i + 1 < m_batchXY.size(); i += 2) {
        minX = std::min(minX, m_batchXY[i]);
        maxX = std::max(maxX, m_batchXY[i]);
        minY = std::min(minY, m_batchXY[i + 1]);
        maxY = std::max(maxY, m_batchXY[i + 1]);
    }
    // Clamped before the cast, because converting a float too large for an int is undefined.
    auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
    // One spare pixel on each side: a draw from x 10.2 to 20.0 gets the bounds 9 to 21.
    piece.bounds = PixelBox{pixel(std::floor(minX)) - 1, pixel(std::floor(minY)) - 1, pixel(std::ceil(maxX)) + 1,
                            pixel(std::ceil(maxY)) + 1};
    Hash hash;
    hash.add(m_batchXY.data() + 2 * firstVertex, (m_batchXY.size() - 2 * firstVertex) * sizeof(float));
    hash.add(m_batchUV.data() + 2 * firstVertex, (m_batchUV.size() - 2 * firstVertex) * sizeof(float));
    hash.add(m_batchColors.data() + firstVertex, (m_batchColors.size() - firstVertex) * sizeof(Color4B));
    // Indices are hashed relative to the piece's own first vertex. The same sprite then keeps its
    // hash when an earlier draw in the batch comes or goes.
    for (size_t i = firstIndex; i < m_batchIndices.size(); ++i) hash.add(m_batchIndices[i] - int(firstVertex));
    piece.hash = hash.value;
    m_batchPieces.push_back(piece);
}

namespace {

PixelBox pixelBox(const SDL_Rect& r) { return PixelBox{r.x, r.y, r.x + r.w, r.y + r.h}; }

}  // namespace

// A textured quad SDL copies (rather than rasterises) is placed here as SDL
// will place it. A stretched one is then drawn from a picture stretched once
// and copied 1:1, which a clip cuts exactly; an unblended copy hides whatever
// was drawn under it.
namespace {

// Whether the piece is one quad, as the renderer hands SDL its triangles.
bool isQuad(const std::vector<int>& indices, size_t firstIndex, size_t indexCount, size_t firstVertex,
            size_t vertexCount) {
    // Must stay the same as the index order in `drawQuadUV`. The indices count from the start of
    // the batch, hence the shift by `firstVertex`.
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    if (vertexCount != 4 || indexCount != 6) return false;
    for (size_t i = 0; i < 6; ++i)
        if (indices[firstIndex + i] != int(firstVertex) + kQuad[i]) return false;
    return true;
}

}  // namespace

// Finds out whether SDL will treat the quad as a copy, and fills in the fields that
// `drawCopiedPiece` and the search for a covering draw rely on. A piece that returns early keeps
// its defaults and is replayed as triangles.
void Renderer::placeCopy(DrawPiece& piece, const DrawCommand& command) {
    if (!m_placesCopies ||
        !isQuad(m_frame.indices, piece.firstIndex, piece.indexCount, piece.firstVertex, piece.vertexCount))
        return;
    if (!command.texture) {
        placeFill(piece, command);
        return;
    }
    const PixelBox target{0, 0, m_pixelWidth, m_pixelHeight};
    const SDL_Rect clip = sdlRect(command.clipped ? command.clip : target);
    // `firstVertex` of the piece counts within its batch, so the command's place in the frame is
    // added to reach the shared arrays.
    const size_t vertex = command.firstVertex + piece.firstVertex;
    const SoftwareCopy copy = placeSoftwareCopy(m_frame.xy.data() + 2 * vertex, m_frame.uv.data() + 2 * vertex,
                                                reinterpret_cast<const SDL_Color*>(m_frame.colors.data() + vertex),
                                                command.texture->pixelsWide(), command.texture->pixelsHigh(), clip,
                                                m_pixelWidth, m_pixelHeight);
    // What a clip cuts exactly is known now: everything SDL draws as a
    // rectangle (a stretched one from its kept picture), not its triangles.
    piece.clipExact = copy.kind != SoftwareCopy::Kind::Triangles;
    if (copy.kind == SoftwareCopy::Kind::Triangles || copy.kind == SoftwareCopy::Kind::Rectangle) return;
    // Unblended, SDL mirrors through a mask of its own: left to SDL.
    if (copy.kind == SoftwareCopy::Kind::Mirrored && !command.blend) return;
    piece.mirrorX = copy.mirror.x;
    piece.mirrorY = copy.mirror.y;
    const PixelBox drawn = intersect(pixelBox(copy.to), pixelBox(clip));
    // Only an unblended copy hides what lies under it, and only where the clip lets it through, so
    // the clipped rectangle is recorded and not the full one.
    if (!command.blend) piece.covers = drawn;
    piece.copyFrom = pixelBox(copy.from);
    piece.copyTo = pixelBox(copy.to);
    piece.blendedCopy = command.blend;
    const Color4B& color = m_frame.colors[vertex + 2];
    // Alpha needs no test here: a command is unblended only when all its vertices have alpha 255.
    // A tint still rules the plain copy out, since the pixels would have to be changed.
    piece.plainCopy = !command.blend && color.r == 255 && color.g == 255 && color.b == 255;
    if (copy.kind == SoftwareCopy::Kind::Stretched) {
        // The insert succeeds only the first time a texture is seen stretched, and
        // `endRecordedFrame` then draws that frame whole.
        if (m_backend->stretchedTextures.insert(command.texture->serial()).second) m_stretchesNewTexture = true;
        piece.stretched = true;
        // The exact rectangle replaces the estimate with its spare pixel, so neighbours are not
        // redrawn for nothing.
        piece.bounds = drawn;
    }
}

// An opaque solid rectangle gives the same pixels blended or not; filled
// unblended it costs a memory fill, and it hides what was drawn under it.
void Renderer::placeFill(DrawPiece& piece, const DrawCommand& command) {
    const size_t vertex = command.firstVertex + piece.firstVertex;
    const SoftwareCopy fill = placeSoftwareFill(m_frame.xy.data() + 2 * vertex,
                                                reinterpret_cast<const SDL_Color*>(m_frame.colors.data() + vertex));
    // Anything below alpha 255 has to mix with the pixels beneath, which an unblended fill would
    // wipe out.
    if (fill.kind != SoftwareCopy::Kind::Filled || m_frame.colors[vertex].a != 255) return;
    const PixelBox target{0, 0, m_pixelWidth, m_pixelHeight};
    piece.opaqueFill = true;
    piece.copyTo = pixelBox(fill.to);
    piece.covers = intersect(piece.copyTo, command.clipped ? command.clip : target);
}

// Moves the finished batch to the end of the frame's arrays and describes it as one command with
// its pieces. Positions in the frame are noted before the arrays grow, so they mark where this
// batch begins.
void Renderer::recordBatch() {
    DrawCommand command;
    command.texture = m_batchTexture;
    // The batch may be drawn long after the caller's draw call, at the end of the frame, so the
    // record keeps the texture alive until `releaseRecordedTextures`.
    if (command.texture) command.texture->retain();
    command.blend = !(m_batchTexture && m_batchTexture->isOpaque() && m_batchFullAlpha);
    const PixelBox target{0, 0, m_pixelWidth, m_pixelHeight};
    if (!m_clips.empty()) {
        const ClipRect& c = m_clips.back();
        command.clipped = true;
        // Clips are kept with y upwards and turned over here: at height 600, a clip with y 100 and
        // height 50 covers rows 450 to 500. Cutting it to the target keeps later bounds on the
        // screen.
        command.clip = intersect(PixelBox{c.x, m_pixelHeight - (c.y + c.h), c.x + c.w, m_pixelHeight - c.y}, target);
    }
    command.firstVertex = m_frame.xy.size() / 2;
    command.vertexCount = m_batchXY.size() / 2;
    command.firstIndex = m_frame.indices.size();
    command.indexCount = m_batchIndices.size();
    command.firstPiece = m_frame.pieces.size();
    command.pieceCount = m_batchPieces.size();
    m_frame.xy.insert(m_frame.xy.end(), m_batchXY.begin(), m_batchXY.end());
    m_frame.uv.insert(m_frame.uv.end(), m_batchUV.begin(), m_batchUV.end());
    m_frame.colors.insert(m_frame.colors.end(), m_batchColors.begin(), m_batchColors.end());
    m_frame.indices.insert(m_frame.indices.end(), m_batchIndices.begin(), m_batchIndices.end());

    Hash header;
    // The serial is hashed and not the pointer, since a freed texture's address can be used again
    // by another one.
    header.add(m_batchTexture ? m_batchTexture->serial() : 0);
    header.add(command.blend);
    header.add(command.clipped);
    header.add(command.clip);
    // Kept apart from the full hash. If only the full hash differs, the texture, blending and clip
    // are unchanged, and the pieces can be compared one by one.
    command.headerHash = header.value;
    Hash hash = header;
    // Works on copies, leaving the batch's own pieces as they were. The bounds are clipped before
    // `placeCopy`, which may then replace them with an exact rectangle.
    for (DrawPiece piece : m_batchPieces) {
        piece.bounds = intersect(piece.bounds, command.clipped ? command.clip : target);
        // From here the piece's indices are found by their place in the frame, while `firstVertex`
        // stays relative to the batch; the index values themselves also still count from the
        // batch's start.
        piece.firstIndex += command.firstIndex;
        placeCopy(piece, command);
        command.copiesItself =
            command.copiesItself || piece.stretched || piece.blendedCopy || piece.plainCopy || piece.opaqueFill;
        command.bounds = unite(command.bounds, piece.bounds);
        hash.add(piece.hash);
        m_frame.pieces.push_back(piece);
    }
    command.hash = hash.value;
    m_frame.commands.push_back(command);
}

// Compares hashes from both ends towards the middle and adds the bounds of what differs, old place
// and new. If A B C D becomes A X C D, one command matches at the start and two at the end, which
// leaves only B and X.
void Renderer::findChangedRegion(PixelRegion& region) const {
    region.clear();
    const std::vector<DrawCommand>& now = m_frame.commands;
    const std::vector<DrawCommand>& before = m_previousFrame.commands;
    // The draws both frames begin and end with alike are left alone; what
    // lies between changed, in the old frame and in the new one.
    size_t same = 0;
    while (same < now.size() && same < before.size() && now[same].hash == before[same].hash) ++same;
    size_t sameAtEnd = 0;
    // The tail may not reach into the part already matched at the start. When A A becomes A, the
    // start takes the only A there is now, the tail takes none, and the second old A is left over
    // as changed.
    while (sameAtEnd < now.size() - same && sameAtEnd < before.size() - same &&
           now[now.size() - 1 - sameAtEnd].hash == before[before.size() - 1 - sameAtEnd].hash)
        ++sameAtEnd;
    const size_t nowEnd = now.size() - sameAtEnd, beforeEnd = before.size() - sameAtEnd;
    if (nowEnd - same == beforeEnd - same) {
        // The same batches in the same order: within each, only the draws
        // that differ (a sprite that moved) count, where it was and where it is.
        for (size_t i = same; i < nowEnd; ++i) {
            const DrawCommand& a = now[i];
            const DrawCommand& b = before[i];
            // With a different texture, blending, clip or number of draws, pieces no longer pair
            // up by position, so both batches count in full.
            if (a.headerHash != b.headerHash || a.pieceCount != b.pieceCount) {
                region.add(a.bounds);
                region.add(b.bounds);
                continue;
            }
            for (size_t k = 0; k < a.pieceCount; ++k) {
                const DrawPiece& p = m_frame.pieces[a.firstPiece + k];
                const DrawPiece& q = m_previousFrame.pieces[b.firstPiece + k];
                if (p.hash == q.hash) continue;
                region.add(p.bounds);
                region.add(q.bounds);
            }
        }
    } else {
        // The number of batches changed, so there is no telling which belongs to which: all
        // between the equal ends counts, in both frames.
        for (size_t i = same; i < nowEnd; ++i) region.add(now[i].bounds);
        for (size_t i = same; i < beforeEnd; ++i) region.add(before[i].bounds);
    }
    // A draw that a clip would not cut exactly (scaled, turned) is redrawn
    // whole wherever it reaches into a box: the box grows to hold it (and
    // merges with any box it then overlaps), so no box cuts it.
    for (bool grown = !region.empty(); grown;) {
        grown = false;
        for (const DrawPiece& piece : m_frame.pieces) {
            if (piece.clipExact) continue;
            for (const PixelBox& box : region.boxes()) {
                if (!overlaps(box, piece.bounds) || contains(box, piece.bounds)) continue;
                region.add(piece.bounds);
                grown = true;
                // Adding may merge and move the boxes being looped over, so the loop over them
                // ends here and the outer one starts again with the new boxes. It comes to rest
                // because a piece held by a box adds nothing more.
                break;
            }
        }
    }
}

void Renderer::endRecordedFrame() {
    Hash setup;
    // These values shape the frame without being part of any draw. The clear colour, for example,
    // shows wherever nothing is drawn, so a change in one of them means a whole redraw.
    setup.add(m_clearColor);
    setup.add(m_pixelWidth);
    setup.add(m_pixelHeight);
    setup.add(m_offsetX);
    setup.add(m_offsetY);
    m_frame.setupHash = setup.value;
    const PixelBox target{0, 0, m_pixelWidth, m_pixelHeight};
    const bool whole = m_wholeFrameNext || m_frame.setupHash != m_previousFrame.setupHash || m_stretchesNewTexture;
    if (whole) {
        m_redrawn.clear();
        m_redrawn.add(target);
    } else {
        findChangedRegion(m_redrawn);
        // Cut only after the boxes have finished growing. Recorded bounds already end at the
        // target's edge, so this does not cut through a draw that must stay whole.
        m_redrawn.clipTo(target);
    }
    m_wholeFrameNext = false;
    m_lastRedrawnPixels = m_redrawn.area();
    // Two equal frames end up here with an empty region: nothing is drawn, copied or presented,
    // and the old picture stays up.
    if (!m_redrawn.empty()) {
        for (const PixelBox& box : m_redrawn.boxes()) drawRecordedBox(box, whole);
        SDL_RenderSetClipRect(m_backend->renderer, nullptr);
        // SDL may still hold the draws in a queue. They must reach the surface, because
        // screenshots and pixel reads look at its memory directly.
        if (m_target == RenderTarget::Offscreen) SDL_RenderFlush(m_backend->renderer);
        if (m_target == RenderTarget::Window && m_keepFrameCopy) {
            if (whole)
                keepFrameCopy(nullptr);
            else
                for (const PixelBox& box : m_redrawn.boxes()) keepFrameCopy(&box);
        }
        if (m_target == RenderTarget::Window) presentRegion(m_redrawn, whole);
    }
    m_backend->stretches.endFrame();
    m_frameFinished = true;
    // The references go back before the swap, so the record kept for comparison holds only hashes
    // and bounds and does not keep any texture alive.
    releaseRecordedTextures();
    std::swap(m_frame, m_previousFrame);
    m_frame.clear();
}

// Does for one box what `clearTargets` does for the whole target, and likewise leaves blending on
// afterwards.
void Renderer::clearBox(const PixelBox& box) {
    // The letterbox and the clear colour, inside the box only.
    SDL_Renderer* renderer = m_backend->renderer;
    const SDL_Rect area = sdlRect(box);
    SDL_RenderSetClipRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &area);
    const int x = static_cast<int>(std::lround(m_offsetX)), y = static_cast<int>(std::lround(m_offsetY));
    const PixelBox design = intersect(PixelBox{x, y, m_pixelWidth - x, m_pixelHeight - y}, box);
    SDL_SetRenderDrawColor(renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    if (!design.empty()) {
        const SDL_Rect fill = sdlRect(design);
        SDL_RenderFillRect(renderer, &fill);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Renderer::drawRecordedBox(const PixelBox& box, bool whole) {
    // The last unblended copy that covers the box hides the clear and every
    // draw before it there: drawing starts with it. (A frame drawn whole
    // draws everything, in case a draw it would skip changes SDL's state.)
    size_t firstCommand = 0, firstPiece = 0;
    bool covered = false;
    // Walks from the topmost draw down and stops at the first one that hides the box. If the box
    // lies wholly under an opaque panel in command 5, commands 0 to 4 are skipped and so is the
    // clear.
    for (size_t i = m_frame.commands.size(); !whole && i-- > 0 && !covered;) {
        const DrawCommand& command = m_frame.commands[i];
        // A quick refusal: a piece cannot cover the box if its whole command does not reach around
        // it.
        if (!contains(command.bounds, box)) continue;
        for (size_t k = command.pieceCount; k-- > 0;) {
            if (!contains(m_frame.pieces[command.firstPiece + k].covers, box)) continue;
            firstCommand = i;
            firstPiece = k;
            covered = true;
            break;
        }
    }
    if (!covered) {
        if (whole)
            clearTargets(m_clearColor);
        else
            clearBox(box);
    }
    for (size_t i = firstCommand; i < m_frame.commands.size(); ++i) {
        const DrawCommand& command = m_frame.commands[i];
        if (intersect(command.bounds, box).empty()) continue;
        // Only the command holding the covering draw starts in its middle; the later ones are
        // replayed from their first piece.
        drawRecordedCommand(command, i == firstCommand ? firstPiece : 0, box, whole);
    }
}

void Renderer::drawRecordedCommand(const DrawCommand& command, size_t firstPiece, const PixelBox& box, bool whole) {
    SDL_Renderer* renderer = m_backend->renderer;
    PixelBox clip{0, 0, m_pixelWidth, m_pixelHeight};
    // In a whole frame an unclipped command needs no clip at all. Otherwise the box always limits
    // the drawing, together with the command's own clip if it has one, so pixels outside the box
    // keep last frame's values.
    if (whole && !command.clipped) {
        SDL_RenderSetClipRect(renderer, nullptr);
    } else {
        clip = whole ? command.clip : intersect(command.clipped ? command.clip : box, box);
        const SDL_Rect rect = sdlRect(clip);
        SDL_RenderSetClipRect(renderer, &rect);
    }
    SDL_Texture* texture = nullptr;
    if (command.texture) {
        Texture::Backend& backend = Texture::Backend::of(*command.texture);
        texture = backend.upload(command.texture->name());
        backend.setBlending(command.blend);
    }
    // SDL checks every vertex it is handed: a few draws of a large batch
    // hand over only the vertices they use (their indices counted from the
    // first of them, which leaves the triangles as they were).
    auto drawTriangles = [&](int* indices, size_t indexCount, bool rebase) {
        if (indexCount == 0) return;
        int first = 0, last = static_cast<int>(command.vertexCount) - 1;
        // Indices 8, 9, 10, 10, 9, 11 become 0, 1, 2, 2, 1, 3 with four vertices handed over. The
        // shift is written into the array itself, so it is asked for only with the scratch list
        // and not with the frame's own indices.
        if (rebase) {
            first = *std::min_element(indices, indices + indexCount);
            last = *std::max_element(indices, indices + indexCount);
            for (size_t i = 0; i < indexCount; ++i) indices[i] -= first;
        }
        const size_t vertex = command.firstVertex + static_cast<size_t>(first);
        SDL_RenderGeometryRaw(renderer, texture, m_frame.xy.data() + 2 * vertex, 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(m_frame.colors.data() + vertex), sizeof(SDL_Color),
                              m_frame.uv.data() + 2 * vertex, 2 * sizeof(float), last - first + 1, indices,
                              static_cast<int>(indexCount), sizeof(int));
    };
    // The cheap case: nothing in the batch needs a copy or fill of its own, so it goes to SDL in a
    // single call, just as it was collected.
    if (whole && firstPiece == 0 && !command.copiesItself) {
        drawTriangles(m_frame.indices.data() + command.firstIndex, command.indexCount, false);
        return;
    }
    // Only the draws that reach into the box, each with its triangles
    // together, in their order; stretched pictures between them.
    m_replayIndices.clear();
    auto drawReplayed = [&] {
        drawTriangles(m_replayIndices.data(), m_replayIndices.size(), true);
        m_replayIndices.clear();
    };
    for (size_t k = firstPiece; k < command.pieceCount; ++k) {
        const DrawPiece& piece = m_frame.pieces[command.firstPiece + k];
        if (!whole && intersect(piece.bounds, box).empty()) continue;
        if ((piece.stretched || piece.blendedCopy || piece.plainCopy) && texture) {
            // Triangles gathered so far lie beneath this copy, so they go out first; otherwise
            // they would be painted over it.
            drawReplayed();
            // If the direct copy is not possible, the piece falls through and is drawn as ordinary
            // triangles.
            if (drawCopiedPiece(command, piece, clip)) continue;
        }
        if (piece.opaqueFill) {
            drawReplayed();
            drawOpaqueFill(command, piece);
            continue;
        }
        m_replayIndices.insert(m_replayIndices.end(), m_frame.indices.begin() + piece.firstIndex,
                               m_frame.indices.begin() + piece.firstIndex + piece.indexCount);
    }
    drawReplayed();
}

namespace {

// The surface SDL's software renderer draws on.
SDL_Surface* targetSurface(const Renderer::Backend& backend) {
    if (backend.surface) return backend.surface;
    // Asked for each time and not stored, because a resize invalidates the surface SDL gave out
    // before.
    return backend.window ? SDL_GetWindowSurface(backend.window) : nullptr;
}

}  // namespace

// A stretched piece from its kept picture, and the 1:1 copies SDL would
// blit: onto the target directly, once SDL has drawn what came before.
bool Renderer::drawCopiedPiece(const DrawCommand& command, const DrawPiece& piece, const PixelBox& clipBox) {
    SDL_Renderer* renderer = m_backend->renderer;
    SDL_Texture* source = Texture::Backend::of(*command.texture).uploaded;
    const SDL_Rect from = sdlRect(piece.copyFrom), to = sdlRect(piece.copyTo);
    // SDL takes the colour of the quad's third vertex for the whole copy.
    const Color4B& color = m_frame.colors[command.firstVertex + piece.firstVertex + 2];
    const SDL_Color mod{color.r, color.g, color.b, color.a};
    // The bitwise "and" of the four is 0xFF only if each one is, so this is true as soon as the
    // copy is tinted or faded.
    const bool modulated = (color.r & color.g & color.b & color.a) != 0xFF;
    const SDL_Rect clip = sdlRect(clipBox);
    SDL_Surface* picture = nullptr;
    if (piece.stretched) {
        // The picture is looked up by texture serial, source rectangle and final size. It is
        // unclipped, so the same picture serves whichever box is being redrawn.
        picture = m_backend->stretches.stretched(renderer, source, command.texture->serial(), from, to.w, to.h);
        if (!picture) return false;
    }
    // The loops below write to the target's memory behind SDL's back. Draws still queued would
    // land later and cover them.
    SDL_RenderFlush(renderer);
    SDL_Surface* target = targetSurface(*m_backend);
    if (!target) return false;
    enum class Copy { Opaque, Faded, Alpha, Sdl };
    // Chosen by what the pixels need: unblended and untinted is a plain copy, blended with a
    // colour or fade is `Faded`, blended as it is is `Alpha`. A target the fast loops do not take
    // leaves SDL's own blit.
    Copy copy = Copy::Sdl;
    if (piece.plainCopy && copiesOpaqueOnto(target))
        copy = Copy::Opaque;
    else if (command.blend && modulated && blendsFadedOnto(target))
        copy = Copy::Faded;
    else if (command.blend && !modulated && blendsAlphaOnto(target))
        copy = Copy::Alpha;
    const Mirror mirror{piece.mirrorX, piece.mirrorY};
    if (copy == Copy::Sdl) {
        // A surface blit cannot mirror and needs a picture to blit from; without that, the caller
        // draws the triangles.
        if (!picture || mirror.x || mirror.y) return false;
        // The picture is kept and used again, so its blend mode, tint and alpha are set anew for
        // each blit and not left from the last one.
        SDL_SetSurfaceBlendMode(picture, command.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(picture, color.r, color.g, color.b);
        SDL_SetSurfaceAlphaMod(picture, color.a);
        SDL_SetClipRect(target, &clip);
        // SDL writes the clipped rectangle back into the one it is given, so it gets a copy.
        SDL_Rect at = to;
        return SDL_BlitSurface(picture, nullptr, target, &at) == 0;
    }
    // The pixels copied: the kept picture whole, or the texture's own.
    const void* pixels = nullptr;
    int pitch = 0;
    SDL_Rect copied = from;
    if (picture) {
        pixels = picture->pixels;
        pitch = picture->pitch;
        copied = SDL_Rect{0, 0, to.w, to.h};
    } else {
        void* locked = nullptr;
        // With the software renderer, locking gives the address of the texture's own pixels, so
        // they can be read in place. The matching unlock is below.
        if (SDL_LockTexture(source, nullptr, &locked, &pitch) != 0) return false;
        pixels = locked;
    }
    if (copy == Copy::Opaque)
        copyOpaque(pixels, pitch, copied, target, to, clip);
    else if (copy == Copy::Faded)
        blendFaded(pixels, pitch, copied, target, to, clip, mod, mirror);
    else
        blendAlpha(pixels, pitch, copied, target, to, clip, mirror);
    if (!picture) SDL_UnlockTexture(source);
    return true;
}

// The rectangle is the full one; the clip set in `drawRecordedCommand` cuts it to the box.
void Renderer::drawOpaqueFill(const DrawCommand& command, const DrawPiece& piece) {
    SDL_Renderer* renderer = m_backend->renderer;
    const Color4B& color = m_frame.colors[command.firstVertex + piece.firstVertex];
    const SDL_Rect rect = sdlRect(piece.copyTo);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, 255);
    SDL_RenderFillRect(renderer, &rect);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Renderer::presentRegion(const PixelRegion& region, bool whole) {
    showWindowOnFirstFrame();
    SDL_Renderer* renderer = m_backend->renderer;
    float scaleX = 1, scaleY = 1;
    SDL_Rect viewport{};
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_RenderGetViewport(renderer, &viewport);
    // The boxes are in target pixels and match the window's only at scale 1 with no offset. A
    // letterboxed or whole frame is left to SDL's present.
    if (whole || scaleX != 1 || scaleY != 1 || viewport.x != 0 || viewport.y != 0) {
        SDL_RenderPresent(renderer);
        return;
    }
    // Only the rectangles that changed go to the window.
    SDL_RenderFlush(renderer);
    std::vector<SDL_Rect> rects;
    for (const PixelBox& box : region.boxes()) rects.push_back(sdlRect(box));
    // If the window refuses the partial update, the whole picture is presented.
    if (SDL_UpdateWindowSurfaceRects(m_backend->window, rects.data(), static_cast<int>(rects.size())) != 0)
        SDL_RenderPresent(renderer);
}

size_t Renderer::stretchedPicturesKept() const { return m_backend->stretches.pictures(); }

void Renderer::releaseRecordedTextures() {
    for (DrawCommand& command : m_frame.commands) {
        if (command.texture) command.texture->release();
        command.texture = nullptr;
    }
}

// --- clip and alpha -----------------------------------------------------------

void Renderer::pushClipPixels(int x, int y, int width, int height) {
    // A batch has one clip, read when it is flushed, so earlier draws must leave before the new
    // clip is pushed.
    flushBatch();
    ClipRect clip{x, y, std::max(0, width), std::max(0, height)};
    if (!m_clips.empty()) {
        const ClipRect& outer = m_clips.back();
        // A nested clip can only shrink: 80 to 130 inside 0 to 100 leaves 80 to 100, a width of
        // 20. Clips that do not meet get size 0, and `drawTriangles` then skips what is drawn
        // under them.
        int x0 = std::max(clip.x, outer.x), y0 = std::max(clip.y, outer.y);
        int x1 = std::min(clip.x + clip.w, outer.x + outer.w);
        int y1 = std::min(clip.y + clip.h, outer.y + outer.h);
        clip = ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    m_clips.push_back(clip);
    applyClip();
}

void Renderer::popClip() {
    if (m_clips.empty()) {
        log("Renderer: popClip without a clip");
        return;
    }
    // Flushed before the pop, since the batch still belongs to the clip on top of the stack.
    flushBatch();
    m_clips.pop_back();
    applyClip();
}

bool Renderer::clipIsEmpty() const { return !m_clips.empty() && (m_clips.back().w <= 0 || m_clips.back().h <= 0); }

void Renderer::applyClip() {
    // Recorded frames carry the clip in each command and set it when they are replayed.
    if (!m_backend->renderer || recordsFrames()) return;
    if (m_clips.empty() || clipIsEmpty()) {  // empty clips draw nothing at all
        SDL_RenderSetClipRect(m_backend->renderer, nullptr);
        return;
    }
    const ClipRect& c = m_clips.back();
    SDL_Rect rect{c.x, m_pixelHeight - (c.y + c.h), c.w, c.h};
    SDL_RenderSetClipRect(m_backend->renderer, &rect);
}

void Renderer::pushAlpha(float alpha) {
    // Alpha is baked into the vertices, so batches run on across changes.
    const float factor = alpha > 0 ? std::min(alpha, 1.0f) : 0.0f;  // NaN counts as 0
    // Each entry holds the product of all factors so far: 0.5 inside 0.5 stores 0.25, and popping
    // it brings 0.5 back without any division.
    m_alphas.push_back(currentAlpha() * factor);
}

void Renderer::popAlpha() {
    if (m_alphas.empty()) {
        log("Renderer: popAlpha without an alpha");
        return;
    }
    m_alphas.pop_back();
}

float Renderer::currentAlpha() const { return m_alphas.empty() ? 1.0f : m_alphas.back(); }

}  // namespace eng
