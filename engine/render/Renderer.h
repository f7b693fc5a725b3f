#pragma once
// The one renderer of the engine. It draws textured triangles in design
// coordinates; the view transform (letterbox scale and offsets) maps them to
// pixels. Three targets share it:
//   Window    - a real window, made once and hidden, shown when its first
//               frame is presented; drawn by the renderer chosen with
//               `setRendererChoice` (see RendererChoice.h);
//   Offscreen - the backend's software renderer on an off-screen surface, so
//               a screenshot shows exactly what the window would;
//   Null      - no pixels at all, for fast logic tests.
// Consecutive draws with the same texture are batched into one geometry call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/PixelRegion.h"
#include "engine/render/RendererChoice.h"

namespace eng {

class Texture;

struct Vertex {
    Point position;  // design units
    Point texCoord;  // 0..1
    Color4B color;   // multiplied into the texel; alpha carries opacity
};

enum class RenderTarget { Window, Offscreen, Null };

class Renderer {
public:
    static Renderer& shared();

    // The renderer a window target takes at the next `init` (default Auto).
    void setRendererChoice(RendererChoice choice) { m_choice = choice; }
    // Tells `Auto` the GL_RENDERER name of the GL a window would get, found
    // outside this process (empty: unknown). A GL that rasterises in software
    // is then never loaded here; without a probe, or when it knows nothing,
    // the window's own GL renderer is tried and its name read.
    void setGlProbe(std::function<std::string()> probe) { m_glProbe = std::move(probe); }
    // What a probe runs: the GL_RENDERER name of a hidden GL window made and
    // closed again (empty when there is none).
    static std::string probeGlRendererName();
    // What a window draws with, as logged at start: "software" or
    // "accelerated (<driver>)"; empty for the other targets.
    const std::string& rendererTaken() const { return m_rendererTaken; }
    // Fullscreen on the desktop's own mode (kept for the next window when
    // there is none yet). The logical size stays, so the picture keeps its
    // letterbox.
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const { return m_fullscreen; }
    // The window has been shown (its first frame was presented).
    bool windowShown() const { return m_windowShown; }

    // False (with a log line) when the target cannot be made; drawing then
    // goes to the null target. A window may report a larger drawable size.
    bool init(RenderTarget target, int pixelWidth, int pixelHeight, const std::string& title);
    // Frees the backend (and every texture's uploaded copy with it).
    void shutdown();
    RenderTarget target() const { return m_target; }
    bool isNull() const { return m_target == RenderTarget::Null; }
    // Textures keep their decoded pixels (to upload them, now or after a
    // backend change) unless the null target was chosen on purpose. Before
    // the first `init` and after `shutdown` they keep them, so textures made
    // then still show once a target is set up.
    bool keepsTexturePixels() const { return !m_nullChosen; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    // The window was resized by the user: the drawable size changes.
    void resize(int pixelWidth, int pixelHeight);
    // A window keeps drawing at this size whatever its own becomes: the
    // backend letterboxes the frame into it, and window positions arrive in
    // these pixels. No effect on the other targets.
    void setLogicalSize(int pixelWidth, int pixelHeight);

    // design -> pixels: px = offsetX + x * scale, py from the top of the
    // target = pixelHeight - (offsetY + y * scale). The letterbox is taken as
    // centred: the design area spans offsetX..pixelWidth - offsetX and
    // offsetY..pixelHeight - offsetY; beginFrame clears the borders black.
    void setViewTransform(float scale, float offsetX, float offsetY);
    float viewScale() const { return m_scale; }
    float viewOffsetX() const { return m_offsetX; }
    float viewOffsetY() const { return m_offsetY; }

    void beginFrame(const Color4B& clear);
    void endFrame();  // flushes; presents in a window

    // Texture may be null for untextured (coloured) triangles.
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    // Four corners in design space: bottom-left, bottom-right, top-left,
    // top-right, with the texture rectangle in pixels of `texture` (origin at
    // the top left of the image, y down, as image files store it).
    void drawQuad(Texture* texture, const Point corners[4], const Rect& texRectPixels, const Color4B& color,
                  bool flipX = false, bool flipY = false);
    // The same four corners with their own texture coordinates (0..1), for
    // pieces stored turned in an atlas.
    void drawQuadUV(Texture* texture, const Point corners[4], const Point texCoords[4], const Color4B& color);
    void drawSolidRect(const Point corners[4], const Color4B& color);

    // Clip rectangles in pixels from the lower left of the target (as the
    // letterbox values give them); nested clips intersect.
    void pushClipPixels(int x, int y, int width, int height);
    void popClip();

    // Multiplies every drawn alpha (used by cross-fades).
    void pushAlpha(float alpha);
    void popAlpha();
    float currentAlpha() const;

    // Writes the last finished frame as a PNG. False in the null target and
    // before the first finished frame.
    bool saveScreenshot(const std::string& path);
    // One pixel of the last finished frame, x and y counted from the top
    // left. False outside the target or when there is no frame.
    bool readLastFramePixel(int x, int yFromTop, Color4B& out) const;
    // A window keeps a copy of each finished frame (read back before it is
    // presented) so screenshots always see a whole frame; hosts that never
    // take screenshots may switch the read-back off. (The off-screen target
    // is drawn only as a frame ends, so it is its own copy.)
    void setKeepFrameCopy(bool keep) { m_keepFrameCopy = keep; }

    // Bumped whenever the backend renderer is created or destroyed; textures
    // use it to notice that their uploaded copy went with the old backend.
    unsigned generation() const { return m_generation; }

    // Draw calls issued to the backend in the last frame (after batching).
    int lastFrameDrawCalls() const { return m_lastDrawCalls; }
    // The software targets keep the last frame's draws and redraw (and show)
    // only the rectangles where this frame's draws differ from them: pixels
    // drawn again in the last frame, the whole target for a frame drawn whole
    // (the first, or after `redrawWholeFrame`), 0 for a frame that changed
    // nothing.
    long lastFrameRedrawnPixels() const { return m_lastRedrawnPixels; }
    // The rectangles redrawn in the last frame (one, the whole target, for a
    // frame drawn whole).
    const std::vector<PixelBox>& lastFrameRedrawnBoxes() const { return m_redrawn.boxes(); }
    // Pictures the software targets keep stretched (see sdl/StretchCache.h).
    size_t stretchedPicturesKept() const;
    // The next frame is drawn and shown whole (the window was uncovered or
    // resized; tests compare it with a frame drawn in part).
    void redrawWholeFrame() { m_wholeFrameNext = true; }

    bool hasWindow() const;

    // The backend's window, renderer and surfaces; only the render backend's
    // own sources see inside.
    struct Backend;

private:
    Renderer();
    ~Renderer();
    bool createBackend(RenderTarget target, int pixelWidth, int pixelHeight, const std::string& title);
    bool createWindow(int pixelWidth, int pixelHeight, const std::string& title);
    bool createWindowRenderer();
    void showWindowOnFirstFrame();
    bool createOffscreen(int pixelWidth, int pixelHeight);
    void destroyBackend();
    void clearTargets(const Color4B& clear);
    void keepFrameCopy(const PixelBox* changed);  // null: the whole frame
    void applyClip();
    bool clipIsEmpty() const;
    void startBatch(Texture* texture);
    void flushBatch();
    // The software targets' frame record (see lastFrameRedrawnPixels).
    struct DrawCommand {
        Texture* texture = nullptr;  // retained until the frame is drawn
        bool blend = true;
        bool clipped = false;
        PixelBox clip;
        PixelBox bounds;  // what it can touch, inside its clip and the target
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        size_t firstPiece = 0, pieceCount = 0;
        bool copiesItself = false;  // some piece is drawn by the renderer itself (a copy, a fill)
        uint64_t headerHash = 0;    // texture, blending and clip
        uint64_t hash = 0;          // all of it
    };
    // One draw handed to the renderer (a sprite, a glyph run), within its batch.
    struct DrawPiece {
        PixelBox bounds;
        bool clipExact = false;  // clipping cuts its pixels exactly (1:1 copies, solid rectangles)
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        uint64_t hash = 0;
        // A copy SDL makes of `copyFrom` (texture pixels) to `copyTo`. A
        // stretched one is drawn from the picture of `copyFrom` stretched to
        // the size of `copyTo`, a blended one through the renderer's own
        // blends, a plain one onto a window by the opaque copy.
        bool stretched = false;
        bool blendedCopy = false;
        bool plainCopy = false;                 // unblended and untinted
        bool mirrorX = false, mirrorY = false;  // a blended copy mirrored left for right, top for bottom
        PixelBox copyFrom, copyTo;
        // An opaque solid rectangle, filled without blending (SDL would
        // blend it, to the same pixels): `copyTo`.
        bool opaqueFill = false;
        PixelBox covers;  // pixels it overwrites whatever was under them (an unblended copy, an opaque fill)
    };
    struct FrameRecord {
        std::vector<DrawCommand> commands;
        std::vector<DrawPiece> pieces;
        std::vector<float> xy, uv;
        std::vector<Color4B> colors;
        std::vector<int> indices;
        uint64_t setupHash = 0;  // clear colour, sizes and view
        void clear();
    };
    bool recordsFrames() const;
    void recordBatch();
    void placeCopy(DrawPiece& piece, const DrawCommand& command);
    void placeFill(DrawPiece& piece, const DrawCommand& command);
    void findChangedRegion(PixelRegion& region) const;
    void drawRecordedBox(const PixelBox& box, bool whole);
    void clearBox(const PixelBox& box);
    void drawRecordedCommand(const DrawCommand& command, size_t firstPiece, const PixelBox& box, bool whole);
    bool drawCopiedPiece(const DrawCommand& command, const DrawPiece& piece, const PixelBox& clip);
    void drawOpaqueFill(const DrawCommand& command, const DrawPiece& piece);
    void releaseRecordedTextures();
    void recordPiece(size_t firstVertex, size_t firstIndex, bool clipExact);
    void presentRegion(const PixelRegion& region, bool whole);
    void endRecordedFrame();
    void dropBatch();  // empties the batch without drawing it

    RenderTarget m_target = RenderTarget::Null;
    int m_pixelWidth = 0, m_pixelHeight = 0;
    float m_scale = 1, m_offsetX = 0, m_offsetY = 0;
    std::unique_ptr<Backend> m_backend;
    bool m_keepFrameCopy = true;
    RendererChoice m_choice = RendererChoice::Auto;
    std::function<std::string()> m_glProbe;
    std::string m_softwareGl;  // the probe found only this GL, which rasterises in software
    std::string m_rendererTaken;
    bool m_fullscreen = false;
    int m_windowedWidth = 0, m_windowedHeight = 0;  // the window's size before fullscreen
    bool m_windowShown = false;
    bool m_nullChosen = false;  // init(Null) was called
    unsigned m_generation = 1;
    bool m_batchOpen = false;
    Texture* m_batchTexture = nullptr;
    bool m_batchFullAlpha = true;  // no vertex of the batch lowers the alpha
    std::vector<float> m_batchXY;
    std::vector<Color4B> m_batchColors;  // laid out as the backend's colours
    std::vector<float> m_batchUV;
    std::vector<int> m_batchIndices;
    struct ClipRect {
        int x, y, w, h;
    };
    std::vector<ClipRect> m_clips;
    std::vector<float> m_alphas;
    int m_drawCalls = 0;
    int m_lastDrawCalls = 0;
    Color4B m_clearColor;
    bool m_nextDrawClipExact = false;      // set by drawQuadUV for the draw it hands on
    std::vector<DrawPiece> m_batchPieces;  // recorded frames: the batch's draws
    std::vector<int> m_replayIndices;
    FrameRecord m_frame, m_previousFrame;
    bool m_wholeFrameNext = true;
    bool m_frameFinished = false;        // a recorded frame has been drawn on this target
    bool m_placesCopies = false;         // drawn at a render scale of 1: scaled copies are placed as SDL places them
    bool m_stretchesNewTexture = false;  // this frame stretches a texture SDL never stretched before
    PixelRegion m_redrawn;
    long m_lastRedrawnPixels = 0;
};

}  // namespace eng
