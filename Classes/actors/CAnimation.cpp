/*
 * Loads banks of sprite animations from a binary file into one shared array and draws their frames
 * part by part. Loading reads modules, frames, actions and motion in that order, since the later
 * readers check their indices against what the earlier ones stored. A damaged bank empties the
 * whole array, so callers find a complete set or none. Textures come separately, through
 * addTexture. A module is one sprite shared by the parts that use it, so drawing sets it up again
 * just before it is visited. Where it is drawn depends on the innermost DrawContext, kept in a
 * file-wide pointer.
 */
#include "actors/CAnimation.h"

#include <sstream>
#include <string>

#include "actors/CActor.h"
#include "data/CTool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "data/CCamera.h"

namespace {
// Owns the loaded banks; null before the first load and after a purge.
eng::Array* g_banks = nullptr;
const CAnimation::DrawContext* g_context = nullptr;

constexpr int MODULE_BYTES = 8;  // x, y, w, h; one more with a texture index
// A short, a byte, a float and two shorts: 2 + 1 + 4 + 2 + 2, as readFrames takes them. The size
// check there depends on this sum.
constexpr int PART_BYTES = 11;
constexpr int MOTION_SKIP_BYTES = 16;

// Bytes left between the stream's position and its end.
int64_t remaining(std::istream& stream) {
    if (!stream) return 0;
    std::streampos here = stream.tellg();
    stream.seekg(0, std::ios::end);
    std::streampos end = stream.tellg();
    stream.seekg(here);
    return static_cast<int64_t>(end - here);
}

void skip(std::istream& stream, int n) {
    for (int i = 0; i < n; ++i) CTool::readByte(stream);
}
}  // namespace

// Contexts nest as a stack: the new one remembers the one before it and its destructor restores
// that. They must therefore end in reverse order of creation, as local objects do, and the
// renderer must outlive the context.
CAnimation::DrawContext::DrawContext(eng::Renderer& r, const eng::AffineTransform& t, float o)
    : renderer(&r), transform(t), opacity(o), m_previous(g_context) {
    g_context = this;
}

CAnimation::DrawContext::~DrawContext() { g_context = m_previous; }

const CAnimation::DrawContext* CAnimation::DrawContext::current() { return g_context; }

CAnimation::CAnimation() { m_modules = new eng::Array(); }

CAnimation::~CAnimation() {
    eng::releaseAndNull(m_modules);
    eng::releaseAndNull(m_textureList);
    eng::releaseAndNull(m_texture);
}

bool CAnimation::LoadAnimations(const char* file) {
    std::vector<unsigned char> data;
    const char* name = file ? file : "";
    if (!eng::FileUtils::shared().getFileData(name, data)) {
        eng::log("CAnimation::LoadAnimations: cannot read %s", name);
        // A file that cannot be read also clears the old banks, so a failed load does not leave
        // the previous set in use.
        if (g_banks) g_banks->removeAllObjects();
        return false;
    }
    return LoadAnimationsFromData(data.data(), data.size(), name);
}

bool CAnimation::LoadAnimationsFromData(const unsigned char* data, size_t size, const char* nameForLog) {
    if (!g_banks) g_banks = new eng::Array();
    // Cleared before anything is parsed, so bank pointers obtained earlier must not be used after
    // a reload unless they were retained.
    g_banks->removeAllObjects();
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    const int count = CTool::readUnsignedShort(stream);
    // The index takes 9 bytes per bank and is checked for length, then skipped, because the banks
    // are read one after another. With 3 banks the first begins at byte 2 + 27 = 29.
    if (!stream || remaining(stream) < 9LL * count) {
        eng::log("CAnimation::LoadAnimations: %s is too short for its bank index", nameForLog);
        return false;
    }
    skip(stream, 9 * count);
    for (int id = 0; id < count; ++id) {
        // Two bytes stand before each bank; they are read to keep the position right and their
        // value is dropped.
        CTool::readUnsignedShort(stream);
        CAnimation* bank = new CAnimation();
        if (!stream || !bank->Load(stream, id)) {
            eng::log("CAnimation::LoadAnimations: bank %d of %s is damaged", id, nameForLog);
            // The new bank still holds its creation reference here, so it is freed by hand; the
            // banks already stored go with the array.
            bank->release();
            g_banks->removeAllObjects();
            return false;
        }
        g_banks->addObject(bank);
        // Gives up the creation reference, leaving the array as owner.
        bank->release();
    }
    return true;
}

bool CAnimation::Load(std::istream& stream, int id) {
    // Has to come first: the mode decides how many bytes a module record has. The next two reads
    // drop their values and just move the stream on.
    m_textureMode = CTool::readByte(stream);
    CTool::readInt(stream);
    CTool::readUnsignedShort(stream);
    m_id = id;
    // The && chain stops at the first reader that fails, since the position for the next one would
    // be wrong.
    return readModules(stream) && readFrames(stream) && readActions(stream) && readMotion(stream);
}

bool CAnimation::readModules(std::istream& stream) {
    const float scale = eng::Director::shared().getContentScaleFactor();
    const int moduleCount = CTool::readUnsignedShort(stream);
    // From mode 2 on, each module carries a texture index, so ten modules need 90 bytes instead of
    // 80. In lower modes the index table stays empty.
    const bool perModuleTexture = m_textureMode >= 2;
    const int moduleBytes = perModuleTexture ? MODULE_BYTES + 1 : MODULE_BYTES;
    if (!stream || remaining(stream) < int64_t(moduleCount) * moduleBytes) return false;
    m_moduleTextures.assign(perModuleTexture ? static_cast<size_t>(moduleCount) : 0, 0);
    m_moduleRects.clear();
    m_modules->removeAllObjects();
    for (int i = 0; i < moduleCount; ++i) {
        if (perModuleTexture) m_moduleTextures[static_cast<size_t>(i)] = static_cast<uint8_t>(CTool::readByte(stream));
        const float x = CTool::readShort(stream);
        const float y = CTool::readShort(stream);
        const float w = CTool::readShort(stream);
        const float h = CTool::readShort(stream);
        // The stored rectangle is divided by the content scale and serves the view test, while the
        // sprite keeps the file's numbers. At scale 2 a width of 64 is stored as 32.
        m_moduleRects.emplace_back(x / scale, y / scale, w / scale, h / scale);
        eng::Sprite* sprite = new eng::Sprite();
        sprite->setTextureRect(eng::Rect(x, y, w, h));
        m_modules->addObject(sprite);
        sprite->release();
    }
    return true;
}

bool CAnimation::readFrames(std::istream& stream) {
    const int frameCount = CTool::readUnsignedShort(stream);
    CTool::readUnsignedShort(stream);
    // Two bytes per frame, flags and part count, are the least a frame can take; the parts are
    // checked again once their number is known.
    if (!stream || remaining(stream) < int64_t(frameCount) * 2) return false;
    m_frames.assign(static_cast<size_t>(frameCount), Frame());
    for (Frame& frame : m_frames) {
        frame.flags = static_cast<uint8_t>(CTool::readByte(stream));
        const int parts = CTool::readByte(stream);
        if (!stream || remaining(stream) < int64_t(parts) * PART_BYTES) return false;
        frame.parts.resize(static_cast<size_t>(parts));
        for (Part& part : frame.parts) {
            // The low byte alone is kept, so parts can address modules 0 to 255.
            part.module = static_cast<uint8_t>(CTool::readShort(stream) & 0xFF);
            part.flags = static_cast<uint8_t>(CTool::readByte(stream));
            part.value = CTool::readFloat(stream);
            part.dx = CTool::readShort(stream);
            part.dy = CTool::readShort(stream);
            // Rejecting a bad index here fails the load instead of leaving a frame with a part
            // that cannot be drawn.
            if (part.module >= moduleCount()) return false;
        }
        // The boxes are present in the file just when their flag is set, with box1 first. Reading
        // one too many or too few would shift all the frames that follow.
        if (frame.flags & 0x80)
            for (int16_t& v : frame.box1) v = CTool::readShort(stream);
        if (frame.flags & 0x40)
            for (int16_t& v : frame.box2) v = CTool::readShort(stream);
    }
    return true;
}

bool CAnimation::readActions(std::istream& stream) {
    const int actionCount = CTool::readUnsignedShort(stream);
    if (!stream || remaining(stream) < int64_t(actionCount) * 2) return false;
    m_actions.assign(static_cast<size_t>(actionCount), Action());
    for (Action& action : m_actions) {
        const int steps = CTool::readByte(stream);
        // The extra byte is the motion flag after the steps: an action of 3 steps needs 7 bytes.
        if (!stream || remaining(stream) < int64_t(steps) * 2 + 1) return false;
        action.steps.resize(static_cast<size_t>(steps));
        for (Step& step : action.steps) {
            step.frame = static_cast<uint8_t>(CTool::readByte(stream));
            step.duration = static_cast<uint8_t>(CTool::readByte(stream));
            // Needs the frames to be loaded already, as frameCount is the limit.
            if (step.frame >= frameCount()) return false;
        }
        action.motionFlag = static_cast<uint8_t>(CTool::readByte(stream));
    }
    return true;
}

// The marker K: when K + 1 passes the action count, 16 bytes lie before the
// motion records. Then action 0 and every flagged action carry a record.
bool CAnimation::readMotion(std::istream& stream) {
    const int marker = CTool::readByte(stream);
    // With 4 actions, a marker of 3 skips nothing, since 3 + 1 does not pass 4, while a marker of
    // 4 skips the 16 bytes.
    if (marker + 1 > actionCount()) skip(stream, MOTION_SKIP_BYTES);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        Action& action = m_actions[i];
        if (i == 0 || action.motionFlag != 0)
            for (int32_t& v : action.motion) v = CTool::readInt(stream);
    }
    // There is no length check before the motion records; a read past the end leaves the stream
    // failed, and that fails the load here.
    return static_cast<bool>(stream);
}

// The bank is lent, not handed over: it stays owned by the array, and a reload or purge drops it.
// An unknown id gives null.
CAnimation* CAnimation::AnimationForId(int id) {
    if (id < 0 || !g_banks || id >= static_cast<int>(g_banks->count())) return nullptr;
    return g_banks->at<CAnimation>(static_cast<size_t>(id));
}

int CAnimation::bankCount() { return g_banks ? static_cast<int>(g_banks->count()) : 0; }

void CAnimation::purgeAnimations() {
    if (g_banks) g_banks->removeAllObjects();
    eng::releaseAndNull(g_banks);
}

void CAnimation::setTexture(eng::Texture* texture) { eng::assignRetained(m_texture, texture); }

// Up to mode 1 the new texture replaces the old one. Above that it is appended, and its place in
// the list is the index the modules refer to, so textures must be added in the file's order. A
// null takes no place.
void CAnimation::addTexture(eng::Texture* texture) {
    if (m_textureMode <= 1) {
        setTexture(texture);
        return;
    }
    if (!m_textureList) m_textureList = new eng::Array();
    if (texture) m_textureList->addObject(texture);
}

void CAnimation::clearTextures() {
    // Empties the list alone; m_texture still holds the texture selected last.
    if (m_textureList) m_textureList->removeAllObjects();
}

const CAnimation::Action* CAnimation::action(int index) const {
    // The pointer leads into m_actions, so it is valid just as long as the bank and its loaded
    // data.
    if (index < 0 || index >= actionCount()) return nullptr;
    return &m_actions[static_cast<size_t>(index)];
}

int CAnimation::moduleTextureIndex(int module) const {
    // A bank whose modules have no texture of their own has an empty table and gives -1 for any
    // module.
    if (module < 0 || module >= static_cast<int>(m_moduleTextures.size())) return -1;
    return m_moduleTextures[static_cast<size_t>(module)];
}

eng::Rect CAnimation::moduleRect(int module) const {
    if (module < 0 || module >= static_cast<int>(m_moduleRects.size())) return eng::Rect();
    return m_moduleRects[static_cast<size_t>(module)];
}

eng::Sprite* CAnimation::spriteById(int module) const {
    if (module < 0 || module >= moduleCount()) return nullptr;
    return m_modules->at<eng::Sprite>(static_cast<size_t>(module));
}

// Returns a copy, so changing it leaves the bank as it was; an index out of range gives a frame
// without parts.
CAnimation::Frame CAnimation::getFrame(int frame) const {
    if (frame < 0 || frame >= frameCount()) return Frame();
    return m_frames[static_cast<size_t>(frame)];
}

// With per-module textures the current texture becomes the module's entry of
// the texture list; false when that entry was never added.
bool CAnimation::selectModuleTexture(int module) {
    if (m_textureMode < 2) return true;
    const int index = moduleTextureIndex(module);
    if (!m_textureList || index < 0 || index >= static_cast<int>(m_textureList->count())) return false;
    // Selecting changes the bank's current texture, which stays in place for later calls that use
    // m_texture.
    eng::assignRetained(m_texture, m_textureList->at<eng::Texture>(static_cast<size_t>(index)));
    return true;
}

// The module sprite shows the bank's current texture; its rectangle stays.
void CAnimation::applyTexture(eng::Sprite* sprite) const {
    const eng::Rect rect = sprite->getTextureRect();
    sprite->setTexture(m_texture);
    sprite->setTextureRect(rect);
}

// Hands out the shared module sprite, so a later draw of the same module changes it. If the
// module's texture was not added, the sprite comes back with the texture it had before.
eng::Sprite* CAnimation::getFrameSprite(int frame, int part) {
    if (frame < 0 || frame >= frameCount()) return nullptr;
    const Frame& f = m_frames[static_cast<size_t>(frame)];
    if (part < 0 || part >= static_cast<int>(f.parts.size())) return nullptr;
    const int module = f.parts[static_cast<size_t>(part)].module;
    eng::Sprite* sprite = spriteById(module);
    if (sprite && selectModuleTexture(module)) applyTexture(sprite);
    return sprite;
}

void CAnimation::DrawFrame(int frame, float x, float y) { DrawFrame(frame, x, y, 0, 0, 255, 1, 1); }

void CAnimation::DrawFrame(int frame, float x, float y, float sx, float sy) {
    DrawFrame(frame, x, y, 0, 0, 255, sx, sy);
}

void CAnimation::DrawFrame(int frame, float x, float y, int opacity, float sx, float sy) {
    DrawFrame(frame, x, y, 0, 0, opacity, sx, sy);
}

void CAnimation::DrawFrame(int frame, float x, float y, float ox, float oy, float sx, float sy) {
    DrawFrame(frame, x, y, ox, oy, 255, sx, sy);
}

// The shorter overloads end here, with offset 0, opacity 255 or scale 1 filled in. The same scale
// serves the view test and the drawing, unlike the actor version.
void CAnimation::DrawFrame(int frame, float x, float y, float ox, float oy, int opacity, float sx, float sy) {
    drawParts(frame, x, y, ox, oy, opacity, eng::Point(sx, sy), eng::Point(sx, sy));
}

// The actor's own drawing transform already carries its scale, so the parts
// are laid out unscaled inside it and a scaled actor comes out scaled once;
// the view test still places them at the actor's scale.
void CAnimation::DrawFrame(CActor* actor) {
    if (!actor) return;
    drawParts(actor->m_frame, actor->getPositionX(), actor->getPositionY(), 0, 0, static_cast<int>(actor->getOpacity()),
              eng::Point(actor->getScaleX(), actor->getScaleY()), eng::Point(1, 1));
}

void CAnimation::drawParts(int frame, float x, float y, float ox, float oy, int opacity, const eng::Point& viewScale,
                           const eng::Point& drawScale) {
    // Reset before the index test, so an invalid frame reports 0 parts drawn.
    m_lastPartsDrawn = 0;
    if (frame < 0 || frame >= frameCount()) return;
    const float c = eng::Director::shared().getContentScaleFactor();
    const eng::Rect view = cameraView();
    for (const Part& part : m_frames[static_cast<size_t>(frame)].parts) {
        eng::Sprite* sprite = spriteById(part.module);
        // A part without its texture is left out and the others are still drawn.
        if (!sprite || !selectModuleTexture(part.module)) continue;
        applyTexture(sprite);
        // The anchor is the top left corner. Opacity, scale, flips and rotation are all set
        // because the sprite may still carry values from another part or caller.
        sprite->setAnchorPoint(eng::Point(0, 1));
        sprite->setOpacity(static_cast<uint8_t>(opacity));
        sprite->setScaleX(drawScale.x);
        sprite->setScaleY(drawScale.y);
        sprite->setFlipX(false);
        sprite->setFlipY(false);
        sprite->setRotation(0);
        const eng::Rect module = moduleRect(part.module);
        // Offsets are scaled and brought to points, and dy is subtracted because it runs downwards
        // in the file. At content scale 2 and view scale 1, an offset of (30, 10) gives (15, -5)
        // from ox, oy.
        const eng::Point onScreen(ox + part.dx * viewScale.x / c, oy - part.dy * viewScale.y / c);
        const eng::Rect placed(x + onScreen.x, view.size.height - (y + onScreen.y), module.size.width,
                               module.size.height);
        if (!placed.intersects(view)) continue;
        // x and y entered the view test alone; the part is placed relative to ox and oy, so the
        // position of the whole figure has to come from the context's transform. For an actor
        // drawScale is 1, which keeps its scale from being applied twice.
        sprite->setPosition(eng::Point(ox + part.dx * drawScale.x / c, oy - part.dy * drawScale.y / c));
        ++m_lastPartsDrawn;
        visitInContext(sprite);
    }
}

// The visible rectangle the parts are tested against, from the camera.
eng::Rect CAnimation::cameraView() {
    const CCamera* camera = CCamera::sharedCamera();
    // The camera's scale enlarges the rectangle, so at scale 2 it covers twice the width and
    // height.
    return eng::Rect(camera->position.x + camera->edgeLeft, camera->edgeTop - camera->position.y,
                     camera->size.width * camera->scale, camera->size.height * camera->scale);
}

// Draws in the innermost drawing context, or on the screen when none is set.
void CAnimation::visitInContext(eng::Sprite* sprite) {
    if (const DrawContext* context = DrawContext::current())
        sprite->visit(*context->renderer, context->transform, context->opacity);
    else
        sprite->visit(eng::Renderer::shared(), eng::AffineTransform::identity(), 1.0f);
}

// Uses the bank's current texture without selecting one for a module, so with per-module textures
// it is the one selected last. There is no view test, and scale, flips, rotation and opacity stay
// as the sprite has them.
void CAnimation::DrawSprite(eng::Sprite* sprite, float x, float y) {
    if (!sprite) return;
    applyTexture(sprite);
    sprite->setAnchorPoint(eng::Point(0, 1));
    sprite->setPosition(eng::Point(x, y));
    visitInContext(sprite);
}
