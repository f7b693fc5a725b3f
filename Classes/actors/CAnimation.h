#pragma once
// An animation bank of "a.bin": modules (rectangles of a texture), frames
// made of positioned modules, and actions (looping steps of frames with
// durations, plus a motion record). A bank's id is its position in the file;
// every actor kind is the id of the bank that animates it. The byte layout is
// in docs/formats.md.
//
// A damaged file (counts or indices that run past the data or past the
// tables) is refused as a whole: the bank list is left empty and a log line
// names the file.
#include <cstdint>
#include <istream>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {
class Renderer;
class Sprite;
class Texture;
}  // namespace eng

class CActor;

class CAnimation : public eng::Ref {
public:
    struct Step {
        uint8_t frame = 0;
        uint8_t duration = 0;
    };
    struct Action {
        std::vector<Step> steps;
        uint8_t motionFlag = 0;
        int32_t motion[4] = {0, 0, 0, 0};
    };
    struct Part {
        uint8_t module = 0;  // low byte of the module id in the file
        uint8_t flags = 0;
        int16_t dx = 0, dy = 0;
        float value = 0;
    };
    struct Frame {
        uint8_t flags = 0;
        std::vector<Part> parts;
        int16_t box1[4] = {0, 0, 0, 0};
        int16_t box2[4] = {0, 0, 0, 0};
    };

    // The drawing transform the parts are placed in, set by whoever draws
    // (CActor::draw uses its own transform).
    struct DrawContext {
        DrawContext(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity);
        ~DrawContext();
        DrawContext(const DrawContext&) = delete;
        DrawContext& operator=(const DrawContext&) = delete;
        // The innermost live context, null when none is set.
        static const DrawContext* current();

        eng::Renderer* renderer;
        eng::AffineTransform transform;
        // Opacity cascaded from above (0..1); the parts add their own.
        float opacity;

    private:
        const DrawContext* m_previous;
    };

    static bool LoadAnimations(const char* file);
    // Loads every bank of an "a.bin" image already in memory; `nameForLog`
    // names it in failure messages.
    static bool LoadAnimationsFromData(const unsigned char* data, size_t size, const char* nameForLog);
    static CAnimation* AnimationForId(int id);
    static int bankCount();
    static void purgeAnimations();

    // Reads one bank body. False when the stream ends early or an index runs
    // past a table.
    bool Load(std::istream& stream, int id);

    void setTexture(eng::Texture* texture);
    void addTexture(eng::Texture* texture);
    // Empties the texture list (M >= 2), so the next addTexture is index 0 again.
    void clearTextures();

    void DrawFrame(int frame, float x, float y);
    void DrawFrame(int frame, float x, float y, float sx, float sy);
    void DrawFrame(int frame, float x, float y, int opacity, float sx, float sy);
    void DrawFrame(int frame, float x, float y, float ox, float oy, float sx, float sy);
    void DrawFrame(int frame, float x, float y, float ox, float oy, int opacity, float sx, float sy);
    // The actor's current frame at its position, opacity and scale, drawn in
    // the actor's own transform (which applies the scale, once).
    void DrawFrame(CActor* actor);

    eng::Sprite* getFrameSprite(int frame, int part);
    eng::Sprite* spriteById(int module) const;
    Frame getFrame(int frame) const;
    void DrawSprite(eng::Sprite* sprite, float x, float y);

    int getId() const { return m_id; }
    int actionCount() const { return static_cast<int>(m_actions.size()); }
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int moduleCount() const { return m_modules ? static_cast<int>(m_modules->count()) : 0; }
    const Action* action(int index) const;
    int textureMode() const { return m_textureMode; }
    int moduleTextureIndex(int module) const;
    // Module rectangle in design units (file pixels / content scale).
    eng::Rect moduleRect(int module) const;
    eng::Texture* currentTexture() const { return m_texture; }
    // Parts drawn by the last DrawFrame call (after the view cull).
    int lastPartsDrawn() const { return m_lastPartsDrawn; }

    CAnimation();
    ~CAnimation() override;

private:
    bool readModules(std::istream& stream);
    bool readFrames(std::istream& stream);
    bool readActions(std::istream& stream);
    bool readMotion(std::istream& stream);
    bool selectModuleTexture(int module);
    void applyTexture(eng::Sprite* sprite) const;
    // Parts are placed by `viewScale` for the view test and sized and placed
    // by `drawScale` in the drawing transform.
    void drawParts(int frame, float x, float y, float ox, float oy, int opacity, const eng::Point& viewScale,
                   const eng::Point& drawScale);
    static eng::Rect cameraView();
    static void visitInContext(eng::Sprite* sprite);

    int m_id = 0;
    std::vector<Action> m_actions;
    std::vector<Frame> m_frames;
    std::vector<uint8_t> m_moduleTextures;
    std::vector<eng::Rect> m_moduleRects;
    eng::Array* m_modules = nullptr;
    int m_textureMode = 0;
    eng::Array* m_textureList = nullptr;
    eng::Texture* m_texture = nullptr;
    int m_lastPartsDrawn = 0;
};
