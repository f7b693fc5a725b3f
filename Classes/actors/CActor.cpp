/*
 * Gives a pooled sprite its animation, physics body, neighbour lists and score numbers. Factories
 * take an actor from the shared scene; the kind and action chosen there pick an animation bank,
 * whose steps set the frame and whose motion values set speed and acceleration. After that, update
 * runs the kind's behaviour while draw paints the frame and advances the animation. Positions
 * cross between sprite and body in both directions, so the choice of setter decides which one
 * leads. Leaving the scene runs releaseActor, which undoes the body, lists and link before the
 * base class exits.
 */
#include "actors/CActor.h"

#include <cmath>

#include "actors/Cb2Body.h"
#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "data/CTool.h"
#include "data/Cb2ShapeCache.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "actors/CPlayField.h"

namespace {
constexpr int STATE_TIME_LIMIT = 9999;
// One field shared by all actors. It is a plain pointer that takes no reference, and it is null
// until setPlayField is called, so users must check it.
CPlayField* g_field = nullptr;
}  // namespace

void CActor::setPlayField(CPlayField* field) { g_field = field; }

CPlayField* CActor::playField() { return g_field; }

CActor::CActor() = default;

CActor::~CActor() {
    // Normally done by the exit handling; kept here so that an actor dropped
    // without it frees what it owns.
    delete[] m_recordParams;
    eng::releaseAndNull(m_collideList);
    eng::releaseAndNull(m_contactList);
}

// --- factories -----------------------------------------------------------------

CActor* CActor::allocOnDemand(int kind, int z) {
    CActor* actor = CScene::sharedScene()->AllocActor(-1, z, false);
    if (!actor) return nullptr;
    actor->m_kind = kind;
    actor->m_state = -1;
    actor->m_effect = -1;
    return actor;
}

CActor* CActor::actorWithFile(int kind, int z, const char* image) {
    return actorWithTexture(kind, z, image ? eng::TextureCache::shared().addImage(image) : nullptr);
}

CActor* CActor::actorWithTexture(int kind, int z, eng::Texture* texture) {
    CActor* actor = allocOnDemand(kind, z);
    if (!actor) return nullptr;
    // Without a texture the actor is still returned, only with no picture, so a null result here
    // means the scene gave no actor.
    if (texture) {
        actor->setTexture(texture);
        actor->setTextureRect(eng::Rect(0, 0, float(texture->pixelsWide()), float(texture->pixelsHigh())));
    }
    return actor;
}

CActor* CActor::actorWithFrame(int kind, int z, eng::SpriteFrame* frame) {
    CActor* actor = allocOnDemand(kind, z);
    if (!actor) return nullptr;
    if (frame) actor->setDisplayFrame(frame);
    return actor;
}

CActor* CActor::AllocActor(int kind, int action, const eng::Point& position, int z) {
    CActor* actor = CScene::sharedScene()->AllocActor(-1, z, false);
    if (!actor) return nullptr;
    actor->setPosition(position);
    // The animation must be set before ActiveInit, which picks the body by kind and takes a
    // bubble's type from the action.
    actor->setAnimation(kind, action);
    actor->ActiveInit();
    return actor;
}

CActor* CActor::AllocActor(int kind, int action, const eng::Point& position) {
    return AllocActor(kind, action, position, 0);
}

CActor* CActor::AllocActor(int kind, int action, int dx, int dy) {
    return AllocActor(kind, action, getPosition() + eng::Point(float(dx), float(dy)), getZOrder());
}

// --- loading and start-up ----------------------------------------------------------

void CActor::LoadActor(int index) {
    CScene* scene = CScene::sharedScene();
    const int offset = scene->recordOffset(index);
    // The id is stored before the offset check, so an actor without a record still knows its index
    // but keeps its other values.
    m_id = index;
    if (offset < 0) return;
    const unsigned char* record = scene->blockData() + offset;
    m_kind = CTool::readByte(record, CScene::RECORD_TYPE);
    m_anim = CAnimation::AnimationForId(m_kind);
    m_action = CTool::readByte(record, CScene::RECORD_ACTION);
    const int32_t flags = CTool::readInt(record, CScene::RECORD_FLAGS);
    // The flips have to be in place before changeAction below, because InitMech mirrors the
    // horizontal motion of a flipped actor.
    setFlipX((flags & 1) != 0);
    setFlipY((flags & 2) != 0);
    setRotation(CTool::readFloat(record, CScene::RECORD_ROTATION));
    setActorZ(CTool::readByte(record, CScene::RECORD_Z));
    const int paramCount = CTool::readByte(record, CScene::RECORD_PARAM_LENGTH) / 2;
    delete[] m_recordParams;
    m_recordParams = paramCount > 0 ? new int32_t[paramCount] : nullptr;
    m_recordParamCount = paramCount;
    setPosition(eng::Point(CTool::readShort(record, CScene::RECORD_X), CTool::readShort(record, CScene::RECORD_Y)));
    for (int i = 0; i < paramCount; ++i) m_recordParams[i] = CTool::readInt(record, CScene::RECORD_PARAMS + 4 * i);
    if (m_anim) changeAction(m_action);
}

void CActor::ActiveInit() {
    m_effect = -1;
    createBody();
    switch (m_kind) {
    case KIND_BUBBLE:
        if (!m_collideList) m_collideList = new eng::Array();
        if (!m_contactList) m_contactList = new eng::Array();
        // A bubble's action number doubles as its type; setType keeps the two in step later on.
        m_type = m_action;
        m_score = g_field ? static_cast<int>(g_field->param(0)) : 0;
        break;
    case 5:
    case 6: {
        const int steps = stepCount();
        if (steps > 0) {
            // Starts at a random step, 0 to steps - 1, so that actors of these kinds made together
            // need not animate in unison.
            m_step = static_cast<int>(eng::Random::below(static_cast<uint32_t>(steps)));
            nextFrame();
        }
        break;
    }
    case 8:
        setState(0);
        break;
    default:
        break;
    }
}

// --- animation -----------------------------------------------------------------------

void CActor::setAnimation(int kind, int action) {
    m_kind = kind;
    m_anim = CAnimation::AnimationForId(kind);
    if (m_anim) changeAction(action);
}

// Restarts the action from step 0, even when it is already the current one. A negative action
// stops here and leaves the last frame and speeds in place.
void CActor::changeAction(int action) {
    m_actionEnd = false;
    m_action = action;
    m_step = 0;
    m_tick = 0;
    if (action < 0) return;
    getFrameInfo();
    InitMech();
}

int CActor::stepCount() const {
    const CAnimation::Action* action = m_anim ? m_anim->action(m_action) : nullptr;
    return action ? static_cast<int>(action->steps.size()) : 0;
}

void CActor::getFrameInfo() {
    if (!m_anim) return;
    const CAnimation::Action* action = m_anim->action(m_action);
    if (!action || m_step < 0 || m_step >= static_cast<int>(action->steps.size())) {
        // An action the bank does not have shows nothing.
        m_frame = -1;
        // With a step time of 0, nextFrame no longer waits and looks the action up again on each
        // call.
        m_stepTime = 0;
        return;
    }
    m_frame = action->steps[static_cast<size_t>(m_step)].frame;
    m_stepTime = action->steps[static_cast<size_t>(m_step)].duration;
}

// Overwrites all four motion values when the action exists. Bubbles keep their shake direction and
// amplitude in the same fields, so changing a bubble's type during a shake replaces those too.
void CActor::InitMech() {
    const CAnimation::Action* action = m_anim ? m_anim->action(m_action) : nullptr;
    if (!action) return;
    m_vx = static_cast<float>(action->motion[0]);
    m_vy = static_cast<float>(action->motion[1]);
    m_ax = static_cast<float>(action->motion[2]);
    m_ay = static_cast<float>(action->motion[3]);
    if (isFlipX()) {
        m_vx = -m_vx;
        m_ax = -m_ax;
    }
}

// Advances by one tick and moves to the next step when the current one has lasted its duration.
// The last step runs twice, the second time with m_actionEnd set, before the action starts over.
// With durations 3 and 2, calls 1 and 2 stay on step 0, call 3 enters step 1, call 5 sets
// m_actionEnd, and call 7 returns to step 0.
int CActor::nextFrame() {
    // A negative tick is not counted up, which holds the current frame for as long as the step
    // time is not negative.
    if (m_tick >= 0) ++m_tick;
    if (m_tick < m_stepTime) return m_frame;
    ++m_step;
    if (m_actionEnd) {
        m_step = 0;
        m_actionEnd = false;
    }
    const int count = stepCount();
    if (m_step >= count) {
        m_step = count > 0 ? count - 1 : 0;
        m_actionEnd = true;
    }
    m_tick = 0;
    getFrameInfo();
    return m_frame;
}

// --- node overrides ----------------------------------------------------------------------

void CActor::update(float dt) {
    updateFreeze();
    // True means the actor went back to the container, so its effect must not run any more.
    if (!updateKind(dt)) updateEffect(dt);
    // Counts updates since the last setState and wraps to 0 after 9999, so a longer wait cannot be
    // measured with it.
    m_stateTime = m_stateTime + 1 > STATE_TIME_LIMIT ? 0 : m_stateTime + 1;
}

// Moves the body along with the sprite and keeps its angle. Box2D does not allow SetTransform
// during a world step, so an actor with a body must not be placed from a contact callback.
void CActor::setPosition(const eng::Point& p) {
    if (m_body) m_body->SetTransform(CTool::toMeters(p), m_body->GetAngle());
    eng::Sprite::setPosition(p);
}

void CActor::onExit() {
    releaseActor();
    removeAllChildrenWithCleanup(true);
    eng::Sprite::onExit();
}

void CActor::draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) {
    if (m_texture) eng::Sprite::draw(renderer, transform, opacity);
    if (m_anim && m_kind >= 0) {
        // The parts carry the actor's own opacity; what is cascaded from
        // above the actor reaches them through the context.
        const float own = getOpacity() / 255.0f;
        // Divides the actor's own opacity out again so that it is not applied twice: with own 0.5
        // and a passed opacity of 0.25, the parts get 0.5. A fully transparent actor gets 0
        // instead of a division by zero.
        CAnimation::DrawContext context(renderer, transform, own > 0 ? opacity / own : 0.0f);
        m_anim->DrawFrame(this);
        // The animation is driven by drawing, not by update: an actor that is not drawn stands
        // still, and one drawn twice in a frame runs at double speed.
        nextFrame();
    }
}

// --- position ------------------------------------------------------------------------------

void CActor::setPositionNoBody(const eng::Point& p) { eng::Sprite::setPosition(p); }

void CActor::setPositionWithBody() {
    // The body is the truth: only the sprite follows it. Writing the place
    // back would move the body in the broad phase again every frame.
    if (m_body) eng::Sprite::setPosition(CTool::toPixels(m_body->GetPosition()));
}

// --- flags ----------------------------------------------------------------------------------

void CActor::setState(int s) {
    // Setting the state it already has still restarts the state time.
    m_state = s;
    m_stateTime = 0;
}

void CActor::addStatus(uint32_t bits) {
    if (!(m_status & bits)) m_status |= bits;
}

void CActor::removeStatus(uint32_t bits) {
    if (m_status & bits) m_status &= ~bits;
}

void CActor::setType(int t) {
    m_type = t;
    if (m_kind == KIND_BUBBLE) changeAction(t);
}

// --- bodies ----------------------------------------------------------------------------------

void CActor::createBody() {
    if (m_body) return;
    b2Body* body = nullptr;
    // The type is part of the shape name, so type 2 asks for "basket02". It must be set before
    // this call, since an existing body is not rebuilt when the type changes later.
    if (m_kind == KIND_BASKET)
        body = Cb2Body::createBodyWithShapeName(this, eng::format("basket0%d", m_type).c_str());
    else if (m_kind == KIND_NINJA)
        body = Cb2Body::createBodyWithShapeName(this, "ninja");
    else if (m_kind == KIND_BUBBLE)
        body = Cb2Body::createBubble(this);
    if (body) m_body = body;
}

// Swaps all fixtures of the body for those of the named shape. The loop takes the head of the list
// each time because destroying a fixture shortens it. A null name leaves the body with no
// fixtures, so it touches nothing.
void CActor::setBodyShape(const char* name) {
    if (!m_body) return;
    while (b2Fixture* fixture = m_body->GetFixtureList()) m_body->DestroyFixture(fixture);
    if (!name) return;
    Cb2ShapeCache* cache = Cb2ShapeCache::sharedShapeCache();
    cache->addFixturesToBody(m_body, name);
    // The shape brings its own anchor, which keeps picture and fixtures aligned.
    setAnchorPoint(cache->anchorPointForShape(name));
}

void CActor::removeBody() {
    // Makes a second call harmless. Box2D forbids destroying a body during a world step, so this
    // must run between steps.
    if (!m_body) return;
    // The world owns its bodies; once it is gone so is the body.
    if (b2World* world = Cb2Body::b2world()) world->DestroyBody(m_body);
    m_body = nullptr;
}

// --- touch and geometry ------------------------------------------------------------------------

bool CActor::isTouched(const eng::Point& p) const {
    // Works from content size and anchor alone, in the parent's coordinates; scale and rotation
    // are not taken into account.
    const eng::Size size = getContentSize();
    const eng::Point anchor = getAnchorPoint();
    const eng::Rect rect(getPositionX() - anchor.x * size.width, getPositionY() - anchor.y * size.height, size.width,
                         size.height);
    return rect.containsPoint(p);
}

bool CActor::isTouchInside(const eng::Point& viewLocation) const {
    eng::Point p = eng::Director::shared().convertToDesign(viewLocation);
    if (getParent()) p = getParent()->convertToNodeSpace(p);
    return boundingBox().containsPoint(p);
}

// Evaluates a quadratic curve that starts at control1, is pulled towards control2 and finishes at
// end; t runs from 0 to 1. With control1 (0, 0), control2 (10, 20) and end (20, 0), t = 0.5 gives
// the point (10, 10) and angle 0.
BezierVertex CActor::bezierVertex(float t, const BezierConfig& c) {
    const float u = 1.0f - t;
    const float ex = c.control1.x * u + c.control2.x * t;
    const float fx = c.control2.x * u + c.end.x * t;
    const float ey = c.control1.y * u + c.control2.y * t;
    const float fy = c.control2.y * u + c.end.y * t;
    BezierVertex v;
    v.x = u * ex + t * fx;
    v.y = u * ey + t * fy;
    v.angle = std::atan2(fy - ey, fx - ex);
    return v;
}

// --- links, neighbours and release ----------------------------------------------------------------

void CActor::linkActor(CActor* other) {
    if (m_link) m_link->m_link = nullptr;
    if (other && other->m_link) other->m_link->m_link = nullptr;
    m_link = other;
    if (other) other->m_link = this;
}

void CActor::addCollideBubble(CActor* other) {
    // Only bubbles get a collide list, in ActiveInit; a touch recorded on another kind is dropped.
    if (!other || !m_collideList) return;
    if (isStatus(STATUS_POPPED) || other->isStatus(STATUS_POPPED)) return;
    if (!m_collideList->containsObject(other)) m_collideList->addObject(other);
}

// One-sided: the other actor's list is left alone, so a mutual link takes a call on each side.
void CActor::addContact(CActor* other) {
    if (!other || other == this) return;
    if (!m_contactList) m_contactList = new eng::Array();
    if (!m_contactList->containsObject(other)) m_contactList->addObject(other);
}

void CActor::removeContact() {
    if (!m_contactList) return;
    while (!m_contactList->empty()) {
        CActor* neighbour = m_contactList->at<CActor>(0);
        // Held until both lists have let go of it, so that the neighbour cannot be freed while
        // still in use here.
        neighbour->retain();
        if (neighbour->m_contactList) neighbour->m_contactList->removeObject(this);
        m_contactList->removeObject(neighbour);
        neighbour->release();
    }
}

namespace {

// The first character fixes which texts a digit strip can show. '+' comes before '.' in ASCII but
// after '*', so the basket style, starting at '.', has no plus sign and scoreEffectText gives it
// none.
struct ScoreLook {
    const char* atlas;
    int width, height;
    char first;
    eng::Point anchor;
};

constexpr float CATCH_RISE = 40;
constexpr uint32_t CATCH_RISE_SPREAD = 21;  // 0..20 more
constexpr float CATCH_SECONDS = 1;
// The pop and basket numbers are pale on the sky: a dark rim of the same
// digits, one unit out all round, keeps them readable.
const eng::Color3B SCORE_RIM(78, 44, 20);
constexpr float SCORE_RIM_WIDTH = 1;

const ScoreLook* scoreLook(int style) {
    static const ScoreLook looks[3] = {
        {"number0.png", 12, 17, '.', {0.5f, 0.5f}},  // basket catch
        {"number3.png", 10, 13, '*', {0.5f, 0.5f}},  // removed bubble
        {"number5.png", 20, 35, '*', {0.0f, 0.5f}},  // large number
    };
    return style >= 0 && style < 3 ? &looks[style] : nullptr;
}

}  // namespace

std::string CActor::scoreEffectText(int style, int value) {
    switch (style) {
    case 0:
        return eng::format("%d", value);
    case 1:
        return eng::format("+%d", value);
    case 2:
        // Zero and negative values go without the plus: 0 shows "0", 5 shows "+5".
        return value < 1 ? eng::format("%d", value) : eng::format("+%d", value);
    default:
        return "";
    }
}

void CActor::createScoreEffect(int style, int value) {
    // Set before any early return, so the effect number stays on the actor even when no label
    // could be made.
    m_effect = style;
    const ScoreLook* look = scoreLook(style);
    if (!look) return;
    eng::LabelAtlas* label =
        eng::LabelAtlas::create(scoreEffectText(style, value), look->atlas, look->width, look->height, look->first);
    if (!label) {
        eng::log("CActor: no digits %s for a score effect", look->atlas);
        return;
    }
    label->setAnchorPoint(look->anchor);
    label->setPosition(0, 0);
    if (style != 2) {
        // The rim fades and rises with the digits: it is their child.
        label->setCascadeOpacityEnabled(true);
        const std::string text = scoreEffectText(style, value);
        // Eight copies surround the digits; the centre is skipped because the label itself sits
        // there.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                eng::LabelAtlas* rim =
                    eng::LabelAtlas::create(text, look->atlas, look->width, look->height, look->first);
                if (!rim) continue;
                rim->setAnchorPoint(eng::Point(0, 0));
                rim->setPosition(dx * SCORE_RIM_WIDTH, dy * SCORE_RIM_WIDTH);
                rim->setColor(SCORE_RIM);
                label->addChild(rim, -1);
            }
        }
    }
    addChild(label, 0);
    eng::FiniteTimeAction* show = nullptr;
    if (style == 0) {
        const float rise = CATCH_RISE + static_cast<float>(eng::Random::below(CATCH_RISE_SPREAD));
        // The two parts run one after the other: one second rising by 40 to 60 units, then one
        // second fading, so the number lasts two seconds.
        show = eng::Sequence::createWith(eng::MoveTo::create(CATCH_SECONDS, eng::Point(0, rise)),
                                         eng::FadeOut::create(CATCH_SECONDS));
    } else if (style == 1) {
        show = eng::FadeOut::create(1.5f);
    } else {
        // Only style 2 gets here, since scoreLook has already turned unknown styles away.
        show = eng::FadeOut::create(value < 1 ? 2.0f : 5.0f);
    }
    label->runAction(show);
}

// Clears each field it frees, so a second call finds nothing left to do.
void CActor::releaseActor() {
    removeBody();
    delete[] m_recordParams;
    m_recordParams = nullptr;
    m_recordParamCount = 0;
    if (m_collideList) {
        m_collideList->removeAllObjects();
        eng::releaseAndNull(m_collideList);
    }
    if (m_contactList) {
        // Has to come before the list is released, because it is the list that tells which
        // neighbours still refer to this actor.
        removeContact();
        eng::releaseAndNull(m_contactList);
    }
    if (m_link) {
        m_link->m_link = nullptr;
        m_link = nullptr;
    }
}
