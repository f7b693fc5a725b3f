#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/SdlBackend.h"

namespace eng {
namespace {

static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");

// A batch is flushed early past this many vertices, to keep its buffers small.
constexpr size_t kMaxBatchVertices = 65536;
constexpr int kMaxTargetSide = 16384;

uint8_t scaledAlpha(uint8_t alpha, float factor) {
    float a = static_cast<float>(alpha) * factor;
    return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 255.0f)));
}

}  // namespace

Renderer::Renderer() : m_backend(std::make_unique<Backend>()) {}

Renderer::~Renderer() = default;

Renderer& Renderer::shared() {
    // Never destroyed: textures held by caches may outlive static teardown.
    static Renderer* renderer = new Renderer();
    return *renderer;
}

bool Renderer::init(RenderTarget target, int pixelWidth, int pixelHeight, const std::string& title) {
    shutdown();
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxTargetSide || pixelHeight > kMaxTargetSide) {
        log("Renderer: invalid target size %dx%d, drawing nothing", pixelWidth, pixelHeight);
        return false;
    }
    m_pixelWidth = pixelWidth;
    m_pixelHeight = pixelHeight;
    if (createBackend(target, pixelWidth, pixelHeight, title)) return true;
    destroyBackend();
    m_target = RenderTarget::Null;
    log("Renderer: falling back to the null target");
    return false;
}

bool Renderer::createBackend(RenderTarget target, int pixelWidth, int pixelHeight, const std::string& title) {
    m_target = target;
    m_nullChosen = target == RenderTarget::Null;
    ++m_generation;
    if (target == RenderTarget::Null) return true;
    if (target == RenderTarget::Window) return createWindow(pixelWidth, pixelHeight, title);
    return createOffscreen(pixelWidth, pixelHeight);
}

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

int renderDriverIndex(const char* name) {
    SDL_RendererInfo info;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i)
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, name) == 0) return i;
    return -1;
}

// The GL_RENDERER string of the context current on this thread.
std::string currentGlRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    if (!SDL_GL_GetCurrentContext()) return "";
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

bool Renderer::createWindow(int pixelWidth, int pixelHeight, const std::string& title) {
    Backend& backend = *m_backend;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("Renderer: cannot start video (%s)", SDL_GetError());
        return false;
    }
    backend.videoStarted = true;
    // Made once, with what a GL renderer needs (SDL would otherwise build a
    // second window for it), and kept hidden until the first frame is drawn.
#ifdef __EMSCRIPTEN__
    // In a page the canvas keeps the launch size and the page letterboxes it
    // by its style (web/glimmerdrops.html); SDL scales the mouse to match.
    Uint32 flags = SDL_WINDOW_HIDDEN;
#else
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
#endif
    if (m_choice != RendererChoice::Software &&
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
    if (!m_fullscreen && SDL_GetRendererOutputSize(backend.renderer, &w, &h) == 0 && w > 0 && h > 0) {
        m_pixelWidth = w;
        m_pixelHeight = h;
    }
    return true;
}

bool Renderer::createWindowRenderer() {
    Backend& backend = *m_backend;
    std::string reason = "as asked";
    if (m_choice != RendererChoice::Software) {
        backend.renderer = SDL_CreateRenderer(backend.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        SDL_RendererInfo info;
        if (backend.renderer && SDL_GetRendererInfo(backend.renderer, &info) == 0) {
            const std::string gl = currentGlRendererName();
            if (m_choice != RendererChoice::Auto || !isSoftwareRasterizer(gl)) {
                m_rendererTaken = std::string("accelerated (") + info.name + ")";
                log("Renderer: %s renderer, vsync %s%s%s, chosen %s", m_rendererTaken.c_str(),
                    (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "on" : "off", gl.empty() ? "" : ", GL ", gl.c_str(),
                    rendererChoiceName(m_choice));
                return true;
            }
            // A GL that rasterises on the CPU costs a whole core for what
            // the software renderer draws at a tenth of it.
            reason = "the only GL, " + gl + ", rasterises in software";
        } else {
            reason = std::string("no accelerated renderer (") + SDL_GetError() + ")";
        }
        if (backend.renderer) SDL_DestroyRenderer(backend.renderer);
        backend.renderer = nullptr;
    }
    // Drawn straight into the window's framebuffer, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    backend.renderer = SDL_CreateRenderer(backend.window, renderDriverIndex("software"), SDL_RENDERER_SOFTWARE);
    if (!backend.renderer) return false;
    m_rendererTaken = "software";
    log("Renderer: software renderer, chosen %s: %s", rendererChoiceName(m_choice), reason.c_str());
    return true;
}

void Renderer::showWindowOnFirstFrame() {
    if (m_windowShown || !m_backend->window) return;
    m_windowShown = true;
    SDL_ShowWindow(m_backend->window);
}

void Renderer::setFullscreen(bool fullscreen) {
    m_fullscreen = fullscreen;
    SDL_Window* window = m_backend->window;
    if (!window) return;
    if (fullscreen && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
        SDL_GetWindowSize(window, &m_windowedWidth, &m_windowedHeight);
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("Renderer: cannot switch fullscreen %s (%s)", fullscreen ? "on" : "off", SDL_GetError());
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
    return true;
}

void Renderer::destroyBackend() {
    if (m_backend->renderer) SDL_DestroyRenderer(m_backend->renderer);  // also frees its textures
    if (m_backend->surface) SDL_FreeSurface(m_backend->surface);
    if (m_backend->lastFrame) SDL_FreeSurface(m_backend->lastFrame);
    if (m_backend->window) SDL_DestroyWindow(m_backend->window);
    if (m_backend->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_backend->renderer = nullptr;
    m_backend->surface = nullptr;
    m_backend->lastFrame = nullptr;
    m_backend->window = nullptr;
    m_backend->videoStarted = false;
    m_windowShown = false;
    m_rendererTaken.clear();
}

void Renderer::shutdown() {
    dropBatch();
    m_clips.clear();
    m_alphas.clear();
    const Backend& backend = *m_backend;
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
    flushBatch();
    if (m_target == RenderTarget::Offscreen) {
        // The surface has a fixed size: build a new one (textures re-upload).
        init(RenderTarget::Offscreen, pixelWidth, pixelHeight, "");
        return;
    }
    m_pixelWidth = pixelWidth;
    m_pixelHeight = pixelHeight;
    if (m_backend->renderer) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(m_backend->renderer, &w, &h) == 0 && w > 0 && h > 0) {
            m_pixelWidth = w;
            m_pixelHeight = h;
        }
    }
    if (m_backend->lastFrame) {
        SDL_FreeSurface(m_backend->lastFrame);
        m_backend->lastFrame = nullptr;
    }
}

void Renderer::setLogicalSize(int pixelWidth, int pixelHeight) {
    if (m_target != RenderTarget::Window || !m_backend->renderer) return;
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
    if (!m_clips.empty() || !m_alphas.empty()) {
        log("Renderer: %zu clip(s) and %zu alpha(s) were left pushed by the last frame", m_clips.size(),
            m_alphas.size());
        m_clips.clear();
        m_alphas.clear();
    }
    dropBatch();
    m_drawCalls = 0;
    if (m_backend->renderer) clearTargets(clear);
}

void Renderer::clearTargets(const Color4B& clear) {
    SDL_RenderSetClipRect(m_backend->renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_backend->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_backend->renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_backend->renderer);
    int x = static_cast<int>(std::lround(m_offsetX));
    int y = static_cast<int>(std::lround(m_offsetY));
    SDL_Rect design{x, y, m_pixelWidth - 2 * x, m_pixelHeight - 2 * y};
    SDL_SetRenderDrawColor(m_backend->renderer, clear.r, clear.g, clear.b, clear.a);
    if (design.w > 0 && design.h > 0) SDL_RenderFillRect(m_backend->renderer, &design);
    SDL_SetRenderDrawBlendMode(m_backend->renderer, SDL_BLENDMODE_BLEND);
}

void Renderer::endFrame() {
    flushBatch();
    m_lastDrawCalls = m_drawCalls;
    if (!m_backend->renderer) return;
    if (m_target == RenderTarget::Offscreen || m_keepFrameCopy) keepFrameCopy();
    if (m_target == RenderTarget::Window) {
        showWindowOnFirstFrame();
        SDL_RenderPresent(m_backend->renderer);
    }
}

void Renderer::keepFrameCopy() {
    SDL_Surface*& frame = m_backend->lastFrame;
    if (frame && (frame->w != m_pixelWidth || frame->h != m_pixelHeight)) {
        SDL_FreeSurface(frame);
        frame = nullptr;
    }
    if (!frame) frame = SDL_CreateRGBSurfaceWithFormat(0, m_pixelWidth, m_pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame) return;
    SDL_RenderSetClipRect(m_backend->renderer, nullptr);
    if (SDL_RenderReadPixels(m_backend->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch) !=
        0) {
        log("Renderer: cannot read the frame back (%s)", SDL_GetError());
        SDL_FreeSurface(frame);
        frame = nullptr;
    }
}

bool Renderer::saveScreenshot(const std::string& path) {
    if (!m_backend->lastFrame) {
        log("Renderer: no finished frame to save as %s", path.c_str());
        return false;
    }
    if (IMG_SavePNG(m_backend->lastFrame, path.c_str()) != 0) {
        log("Renderer: cannot write %s (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

bool Renderer::readLastFramePixel(int x, int yFromTop, Color4B& out) const {
    const SDL_Surface* frame = m_backend->lastFrame;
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
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            log("Renderer: index %d out of range (%d vertices), triangles skipped", indices[i], vertexCount);
            return;
        }
    }
    if (clipIsEmpty()) return;
    // A texture uploaded nowhere (made for the null target) has nothing to show.
    if (texture && m_backend->renderer && !texture->ensureUploaded()) return;
    if (!m_batchOpen || m_batchTexture != texture ||
        m_batchXY.size() / 2 + static_cast<size_t>(vertexCount) > kMaxBatchVertices)
        startBatch(texture);
    if (!m_backend->renderer) return;  // the null target only counts

    const int base = static_cast<int>(m_batchXY.size() / 2);
    const float alpha = currentAlpha();
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        m_batchXY.push_back(m_offsetX + v.position.x * m_scale);
        m_batchXY.push_back(static_cast<float>(m_pixelHeight) - (m_offsetY + v.position.y * m_scale));
        m_batchUV.push_back(v.texCoord.x);
        m_batchUV.push_back(v.texCoord.y);
        Color4B c = v.color;
        if (alpha != 1.0f) c.a = scaledAlpha(c.a, alpha);
        m_batchColors.push_back(c);
    }
    for (int i = 0; i < indexCount; ++i) m_batchIndices.push_back(base + indices[i]);
}

void Renderer::drawQuad(Texture* texture, const Point corners[4], const Rect& texRectPixels, const Color4B& color,
                        bool flipX, bool flipY) {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture && texture->pixelsWide() > 0 && texture->pixelsHigh() > 0) {
        const float w = static_cast<float>(texture->pixelsWide());
        const float h = static_cast<float>(texture->pixelsHigh());
        u0 = texRectPixels.minX() / w;
        u1 = texRectPixels.maxX() / w;
        v0 = texRectPixels.minY() / h;
        v1 = texRectPixels.maxY() / h;
    }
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
        static const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
        drawTriangles(texture, quad, 4, kQuadIndices, 6);
        return;
    }
    // SDL's software renderer turns a two-triangle quad of one colour into a
    // blit and reads turned texture coordinates as a mirror image. Four
    // triangles around the centre keep such quads on its triangle path.
    quad[4] = Vertex{(corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f,
                     (texCoords[0] + texCoords[1] + texCoords[2] + texCoords[3]) * 0.25f, color};
    static const int kFanIndices[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
    drawTriangles(texture, quad, 5, kFanIndices, 12);
}

void Renderer::drawSolidRect(const Point corners[4], const Color4B& color) {
    const Point uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    drawQuadUV(nullptr, corners, uv, color);
}

void Renderer::startBatch(Texture* texture) {
    flushBatch();
    m_batchOpen = true;
    m_batchTexture = texture;
}

void Renderer::flushBatch() {
    if (!m_batchOpen) return;
    ++m_drawCalls;
    if (m_backend->renderer && !m_batchIndices.empty()) {
        SDL_Texture* sdlTexture =
            m_batchTexture ? Texture::Backend::of(*m_batchTexture).upload(m_batchTexture->name()) : nullptr;
        SDL_RenderGeometryRaw(m_backend->renderer, sdlTexture, m_batchXY.data(), 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(m_batchColors.data()), sizeof(SDL_Color),
                              m_batchUV.data(), 2 * sizeof(float), static_cast<int>(m_batchXY.size() / 2),
                              m_batchIndices.data(), static_cast<int>(m_batchIndices.size()), sizeof(int));
    }
    dropBatch();
}

void Renderer::dropBatch() {
    m_batchOpen = false;
    m_batchTexture = nullptr;
    m_batchXY.clear();
    m_batchColors.clear();
    m_batchUV.clear();
    m_batchIndices.clear();
}

// --- clip and alpha -----------------------------------------------------------

void Renderer::pushClipPixels(int x, int y, int width, int height) {
    flushBatch();
    ClipRect clip{x, y, std::max(0, width), std::max(0, height)};
    if (!m_clips.empty()) {
        const ClipRect& outer = m_clips.back();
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
    flushBatch();
    m_clips.pop_back();
    applyClip();
}

bool Renderer::clipIsEmpty() const { return !m_clips.empty() && (m_clips.back().w <= 0 || m_clips.back().h <= 0); }

void Renderer::applyClip() {
    if (!m_backend->renderer) return;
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
