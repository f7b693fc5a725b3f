// What every actor does once per frame, by kind and by effect: bubbles follow
// their bodies, shots keep their speed and resolve their touches, shaken
// bubbles swing out and back, rows move, ninjas finish appearing and leaving,
// the dog reacts to the streak, clouds and effect sprites go when done.
#include <cmath>
#include <vector>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "data/CTool.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "actors/CPlayField.h"
#include "kit/QPLKit.h"

namespace {

// Taken off the swing strength per frame. From 1.0 a bubble moves by 1.0 and 0.6 times its speed;
// the third step would leave -0.2, so it is dropped and the swing turns round.
constexpr float SHAKE_DECAY = 0.4f;
constexpr float ROW_STEP = BubbleGeometry::ROW_MOVE_STEP;
constexpr float ROW_DISTANCE = static_cast<float>(BubbleGeometry::ROW_PITCH);
constexpr float TOP_STAR_BELOW_CEILING = static_cast<float>(BubbleGeometry::RADIUS);
constexpr float SPIDER_LINE_BELOW_TOP = static_cast<float>(BubbleGeometry::TOP_MARGIN);
constexpr int FOG_SHOTS = 5;
constexpr float FOG_FADE = 2.0f;
constexpr int DOG_THRESHOLD = 3;
constexpr double FLIGHT_SECONDS = 4.0;
constexpr float FLIGHT_FADE = 1.0f;
constexpr int PARTICLE_Z = 10;
constexpr int HELP_NORMAL_NINJA = 101;
constexpr int HELP_SPECIAL_NINJA = 102;

// Once the field is cleared the remaining bubbles fly freely (the final fire).
bool fieldCleared(const CPlayField* field) { return field && field->m_cleared; }

bool idle(const CActor* a) { return a->numberOfRunningActions() == 0; }

// After this call the actor belongs to the scene again, so the callers here return or do nothing
// more with it.
void handBack(CActor* a) { CScene::sharedScene()->DeallocActor(a); }

// A particle effect on the level-play screen that removes itself when done.
eng::ParticleSystem* addParticles(const char* file, const eng::Point& at) {
    // Returns null without a play field, an effect layer or the effect file, so a caller that uses
    // the result has to test it.
    CPlayField* field = CActor::playField();
    if (!field || !field->m_effectLayer) return nullptr;
    eng::ParticleSystem* p = eng::ParticleSystem::create(file);
    if (!p) {
        eng::log("CActor: particle effect %s is missing", file);
        return nullptr;
    }
    p->setAutoRemoveOnFinish(true);
    p->setPosition(at);
    field->m_effectLayer->addChild(p, PARTICLE_Z);
    return p;
}

// Guards the virus look, which is found by adding an offset to a plain colour's number.
bool isColour(int type) { return type >= 0 && type < BUBBLE_COLOURS; }

}  // namespace

void CActor::updateFreeze() {
    // Box2D refuses a change of body type while its world is stepping, so the request waits in
    // this flag and has to be carried out between steps. Clearing it makes the change happen once.
    if (!isStatus(STATUS_FREEZE)) return;
    if (m_body) m_body->SetType(b2_staticBody);
    removeStatus(STATUS_FREEZE);
}

// The coin, one-shot, ninja and fog branches return true right after handing the actor back, which
// tells the caller to stop using it.
bool CActor::updateKind(float /*dt*/) {
    switch (m_kind) {
    case KIND_BUBBLE:
        bubbleUpdate();
        return false;
    case KIND_NINJA:
        return ninjaUpdate();
    case KIND_COIN:
        if (!idle(this)) return false;
        // The particles borrow the coin's own texture and rectangle, so they are set up before the
        // coin is handed back.
        if (eng::ParticleSystem* p = addParticles("break.plist", getPosition()))
            if (m_texture) p->setTexture(m_texture, getTextureRect());
        QPLKit::playEffect("coin_break.mp3");
        handBack(this);
        return true;
    case KIND_TOP_STAR:
        // Set again per frame, so the star follows the play rectangle when its origin moves.
        if (playField())
            setPositionNoBody(eng::Point(getPositionX(), playField()->m_playRect.origin.y - TOP_STAR_BELOW_CEILING));
        return false;
    case KIND_FOG:
        return fogUpdate();
    case KIND_DOG:
        dogUpdate();
        return false;
    case KIND_ONE_SHOT:
        if (!idle(this)) return false;
        handBack(this);
        return true;
    case 4:
    case 7:
    case 8:
        return mapItemUpdate();
    default:
        return false;
    }
}

void CActor::updateEffect(float dt) {
    switch (m_effect) {
    case 0:
    case 1:
    case 2: {
        // These effects last as long as the actions of their first child, not their own; with no
        // child the actor goes at once. The next group of effects waits for its own actions
        // instead.
        eng::Node* number = getChildrenCount() > 0 ? getChildren().front() : nullptr;
        if (!number || number->numberOfRunningActions() == 0) handBack(this);
        break;
    }
    case 3:
    case 5:
    case 6:
    case 8:
        if (idle(this)) handBack(this);
        break;
    case 7:
        flightUpdate(dt);
        break;
    default:
        break;
    }
}

// --- bubbles ---------------------------------------------------------------------------------

void CActor::bubbleUpdate() {
    // The match and support searches skip marked bubbles, so marks kept from an earlier frame
    // would cut the next search short.
    removeStatus(STATUS_MATCH_VISITED | STATUS_DROP_VISITED | STATUS_HIT);
    setPositionWithBody();
    CPlayField* screen = playField();
    if (!screen) return;
    // Resetting the velocity every frame keeps the shot's speed whatever the
    // solver did; a side wall negated m_vx, so a bounce is a clean reflection.
    if (m_body && isStatus(STATUS_FLYING) && !fieldCleared(screen)) m_body->SetLinearVelocity(b2Vec2(m_vx, m_vy));
    resolveCollideList();

    // A finished shot with a combo of 0 removed nothing, and that lets a spider below the line
    // infect a neighbour. The break limits it to one per update, and neighbours that already carry
    // the virus are passed over.
    if (m_type == BUBBLE_SPIDER && getPositionY() < screen->screenHeight() - SPIDER_LINE_BELOW_TOP &&
        screen->m_shotFinished && screen->m_combo == 0 && m_contactList) {
        for (eng::Ref* r : *m_contactList) {
            CActor* n = static_cast<CActor*>(r);
            if (!isColour(n->m_type) || n->isStatus(STATUS_VIRUS)) continue;
            n->changeAction(n->m_type + BUBBLE_VIRUS_LOOK);
            n->addStatus(STATUS_VIRUS);
            addParticles("virus_appear.plist", n->getPosition());
            QPLKit::playEffect("spider_virus.mp3");
            break;
        }
    }

    // The moving states share the same four fields: a shake uses m_vx and m_vy as direction and
    // m_ax and m_ay as strength, while a row move uses m_vy as the distance covered. They must be
    // set up afresh when a state begins.
    switch (m_state) {
    case BUBBLE_STATE_SHAKE_OUT:
    case BUBBLE_STATE_SHAKE_BACK: {
        const float sign = m_state == BUBBLE_STATE_SHAKE_OUT ? 1.0f : -1.0f;
        const eng::Point next(getPositionX() + sign * m_vx * m_ax, getPositionY() + sign * m_vy * m_ay);
        m_ax -= SHAKE_DECAY;
        m_ay -= SHAKE_DECAY;
        if (m_ax > 0 || m_ay > 0) {
            setPosition(next);
        } else if (m_state == BUBBLE_STATE_SHAKE_OUT) {
            // The way back starts from the saved strength, so with the same starting values it
            // repeats the outward steps with the opposite sign.
            m_ax = m_savedAx;
            m_ay = m_savedAy;
            m_state = BUBBLE_STATE_SHAKE_BACK;
        } else {
            m_ax = m_ay = 0;
            adjustBubblePosition();
            m_state = BUBBLE_STATE_REST;
        }
        break;
    }
    case BUBBLE_STATE_ROW_UP:
    case BUBBLE_STATE_ROW_DOWN:
        // The distance is raised before the test, so the step that would reach the row pitch is
        // replaced by the final adjustment. With a step of 4 and a pitch of 10, the bubble moves
        // at 4 and 8 and is adjusted at 12.
        m_vy += ROW_STEP;
        if (m_vy < ROW_DISTANCE) {
            const float step = m_state == BUBBLE_STATE_ROW_UP ? ROW_STEP : -ROW_STEP;
            setPosition(eng::Point(getPositionX(), getPositionY() + step));
        } else {
            adjustBubblePosition();
            m_state = BUBBLE_STATE_REST;
            // A leftover distance would shorten the next row move, which counts up from m_vy.
            m_vx = m_vy = m_ax = m_ay = 0;
        }
        break;
    default:
        break;
    }
}

// --- ninjas, clouds, the dog -----------------------------------------------------------------------

bool CActor::ninjaUpdate() {
    // State 2 is appearing, 1 is present and 3 is leaving; a change waits until the running action
    // has ended. The body is created on leaving state 2, not while the ninja is still appearing.
    if (!idle(this)) return false;
    if (isState(3)) {
        handBack(this);
        return true;
    }
    if (!isState(2)) return false;
    createBody();
    setState(1);
    const bool normal = m_grade == 1;
    if (!normal && m_grade != 2) return false;
    const char* key = normal ? "NORMAL_NINJA_APPEAR" : "SPECIAL_NINJA_APPEAR";
    eng::UserDefault& store = eng::UserDefault::shared();
    CPlayField* field = playField();
    // A tip is shown once per grade, remembered in the user defaults. If another tip is open the
    // key stays unset, so a later ninja can still show it.
    if (!field || store.getBoolForKey(key, false) || field->m_helpId != -1) return false;
    const int tip = normal ? HELP_NORMAL_NINJA : HELP_SPECIAL_NINJA;
    if (field->m_listener)
        field->m_listener->showNinjaTip(tip, this);
    else
        field->m_helpId = tip;
    store.setBoolForKey(key, true);
    store.flush();
    return false;
}

bool CActor::fogUpdate() {
    if (playField() && playField()->m_shotFinished) m_timer += 1;
    // m_timer counts finished shots. Moving it from 5 to 6 here starts the fade once, and the idle
    // test below then holds the fog until the fade has ended.
    if (m_timer == FOG_SHOTS) {
        runAction(eng::FadeOut::create(FOG_FADE));
        m_timer += 1;
    }
    if (m_timer > FOG_SHOTS && idle(this)) {
        handBack(this);
        return true;
    }
    return false;
}

void CActor::dogUpdate() {
    CPlayField* screen = playField();
    if (!screen) return;
    if (screen->m_shotFinished && !fieldCleared(screen)) {
        // m_timer is a signed streak, up for hits and down for misses, and a shot that breaks it
        // resets it to 0. After two hits, misses give 0, -1, -2, -3, so the dog turns sad on the
        // fourth.
        if (m_timer <= 0 && screen->m_combo == 0)
            m_timer -= 1;
        else if (m_timer >= 0 && screen->m_combo != 0)
            m_timer += 1;
        else
            m_timer = 0;
        // Kept as a status because the streak may be reset before the dog is idle and able to
        // react.
        if (m_timer <= -DOG_THRESHOLD) addStatus(STATUS_DOG_SAD);
    }
    if (!idle(this)) return;
    eng::AnimationCache& cache = eng::AnimationCache::shared();
    if (isState(0)) {
        // The hidden dog comes out after three hits in a row or when sad. State 2 then waits for a
        // reaction, 3 lets it finish, and 0 hides the dog again.
        if (m_timer < DOG_THRESHOLD && !isStatus(STATUS_DOG_SAD)) return;
        if (eng::Animation* appear = cache.animationByName("dog_appear")) runAction(eng::Animate::create(appear));
        setState(2);
        m_timer = 0;
    } else if (isState(2)) {
        eng::Animation* reaction = nullptr;
        if (isStatus(STATUS_DOG_SAD)) {
            reaction = cache.animationByName("dog_sad");
            QPLKit::playEffect("dog_sad.mp3");
            removeStatus(STATUS_DOG_SAD);
        } else if (screen->m_combo >= DOG_THRESHOLD) {
            reaction = cache.animationByName("dog_happy");
            QPLKit::playEffect("dog_happy.mp3");
        } else {
            return;
        }
        if (reaction) runAction(eng::Repeat::create(eng::Animate::create(reaction), 2));
        setState(3);
    } else if (isState(3)) {
        // Set before the leaving animation starts, so this is the original frame that animation is
        // told to restore.
        if (eng::SpriteFrame* sad = eng::SpriteFrameCache::shared().spriteFrameByName("dog_sad.png"))
            setDisplayFrame(sad);
        if (eng::Animation* leave = cache.animationByName("dog_disappear")) {
            leave->setRestoreOriginalFrame(true);
            runAction(eng::Animate::create(leave));
        }
        setState(0);
    }
}

// --- flights -----------------------------------------------------------------------------------------

void CActor::flightUpdate(float dt) {
    // m_timer is the fraction of the path flown: 1.0 is reached after 4 seconds, and a frame of
    // 1/60 second adds about 0.004.
    m_timer = static_cast<float>(static_cast<double>(m_timer) + static_cast<double>(dt) / FLIGHT_SECONDS);
    const BezierVertex v = bezierVertex(m_timer, m_bezier);
    setPositionNoBody(eng::Point(v.x, v.y));
    // Radians become degrees with the sign turned: a quarter turn of pi/2 gives -90.
    setRotation(-(v.angle * 180.0f / static_cast<float>(M_PI)));
    // The window is 0.04 seconds wide and may catch several frames; the running fade raises the
    // action count to 2 and stops a second one. The fade takes a second from about 3.6, so it
    // outlasts the path, and the actor is handed back at about 4.6 seconds.
    if (m_timer > 0.9f && m_timer < 0.91f && numberOfRunningActions() == 1)
        runAction(eng::FadeOut::create(FLIGHT_FADE));
    if (m_timer > 1.0f && numberOfRunningActions() == 1) handBack(this);
}
