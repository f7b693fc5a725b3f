// Aiming and firing on the level-play screen: the touch handlers, the aim
// rules, the dotted aim line, the launch of the loaded bubble, and the
// screen's drawing order.
#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "data/CTool.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Animation.h"
#include "level/CAimLine.h"
#include "level/CGameScene.h"
#include "kit/QPLKit.h"
#include "ui/CUINodeCache.h"

namespace BG = BubbleGeometry;

namespace {

constexpr int ARROW_PHASES = 5;
constexpr int ARROW_FRAMES = 8;  // frames per phase of the thicker dots
// Tip ids from here up close with the next shot instead of advancing the tutorial.
constexpr int HELP_ONE_OFF_FIRST = 100;

eng::Point at(const BG::FieldPoint& p) { return eng::Point(static_cast<float>(p.x), static_cast<float>(p.y)); }

// Only one touch of the set is used, any one.
const eng::Touch* anyTouch(const std::set<eng::Touch*>& touches) {
    return touches.empty() ? nullptr : *touches.begin();
}

void playFatty(CActor* fattyActor) {
    if (!fattyActor || fattyActor->numberOfRunningActions() > 0) return;
    if (eng::Animation* fatty = eng::AnimationCache::shared().animationByName("fatty"))
        fattyActor->runAction(eng::Animate::create(fatty));
}

}  // namespace

void CGameScene::onTouchesBegan(const std::set<eng::Touch*>& touches) {
    eng::log("CGameScene::touch Began :  ");
    const eng::Touch* touch = anyTouch(touches);
    if (touch && speedUpFinale()) return;
    if (!touch || !isState(GAME_STATE_NORMAL)) return;
    const eng::Point p = touch->getLocation();
    if ((swapBubbleActor && swapBubbleActor->isTouched(p)) || (fattyActor && fattyActor->isTouched(p)))
        swapBubble();
    else
        moveFireArrow(p);
}

void CGameScene::onTouchesMoved(const std::set<eng::Touch*>& touches) {
    eng::log("CGameScene::touch Moved :  ");
    const eng::Touch* touch = anyTouch(touches);
    if (touch && isState(GAME_STATE_NORMAL)) moveFireArrow(touch->getLocation());
}

void CGameScene::onTouchesEnded(const std::set<eng::Touch*>& touches) {
    if (isState(GAME_STATE_NORMAL)) {
        eng::log("CGameScene::touch end : state normal");
        if (allowFire && showFireArraw && loadedBubble()) fireBubble(loadedBubble());
    } else {
        eng::log("CGameScene::touch end : state not normal");
        if (isState(GAME_STATE_ITEM)) {
            eng::log("CGameScene::touch end : state item");
            closeItemBag();
        }
    }
    showFireArraw = false;
    releaseWithheldTip();
}

// A cancelled touch (the system took it) never fires: it only hides the line.
void CGameScene::onTouchesCancelled(const std::set<eng::Touch*>&) {
    showFireArraw = false;
    releaseWithheldTip();
}

void CGameScene::moveFireArrow(const eng::Point& point) {
    // When firing is barred or no bubble is left, neither the direction nor the flag changes.
    if (!allowFire || lastBubbleNum < 1) return;
    // aimForTouch works on a copy, and only Show writes it back, so Hide and Keep leave the last
    // good direction in m_aimDir.
    eng::Point direction = m_aimDir;
    switch (CAimLine::aimForTouch(point, direction)) {
    case CAimLine::Change::Show:
        m_aimDir = direction;
        showFireArraw = true;
        // The actor is mirrored for touches in the right half of the screen and unmirrored for the
        // left half.
        if (fattyActor) fattyActor->setFlipX(point.x > winSize.width / 2);
        break;
    case CAimLine::Change::Hide:
        showFireArraw = false;
        break;
    case CAimLine::Change::Keep:
        break;
    }
}

void CGameScene::fireBubble(CActor* bubble) {
    if (!bubble || !m_shooterQueue || m_shooterQueue->empty()) return;
    if (!(bubble->getPosition() == at(BG::FIRING_POINT))) return;  // still moving up
    if (bubble->m_body) {
        bubble->m_body->SetType(b2_dynamicBody);
        bubble->m_body->SetAwake(true);
        const float speed = static_cast<float>(BG::SHOT_SPEED);
        bubble->m_body->SetLinearVelocity(b2Vec2(speed * m_aimDir.x, speed * m_aimDir.y));
        const b2Vec2 v = bubble->m_body->GetLinearVelocity();
        bubble->m_vx = v.x;
        bubble->m_vy = v.y;
    }
    bubble->retain();
    m_bubbleList->addObject(bubble);
    m_shooterQueue->removeObject(bubble);
    bubble->release();
    bubble->addStatus(STATUS_FLYING);
    CScene::sharedScene()->updateActorZ(bubble, 0);
    m_fireBubble = bubble;
    fireDelayTime = 0;
    lastBubbleNum -= 1;
    showBubbleCount();
    // The launch says it left: a soft thwip (the pulse has a sound of its
    // own, the final fire too).
    if (!isStatus(GAME_STATUS_CLEARED))
        QPLKit::playEffect(bubble->m_type == BUBBLE_PULSE ? "pulse_fire.mp3" : "bubble_fire1.mp3");
    playFatty(fattyActor);
    // A one-off tip closes with the shot; the tutorial's own tips advance.
    if (m_helpId >= HELP_ONE_OFF_FIRST)
        setHelpStep(-1);
    else if (m_tutorialIndex >= 0 && helpStep >= 0)
        helpStepNext(true);
}

void CGameScene::drawFireArrow(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) {
    // Emptied before the early return, so a frame without an aim line leaves no dots from an
    // earlier one.
    m_aimDots.clear();
    CActor* loaded = loadedBubble();
    if (!showFireArraw || !loaded || m_fireBubble) return;
    // The line is traced anew on each draw, so it follows changes in the field even when the
    // finger rests. The long-aim item changes both the number of dots and the trace's own flag.
    const CAimLine::Trace line =
        CAimLine::trace(m_field, at(BG::FIRING_POINT), m_aimDir, longAim() ? CAimLine::LONG_AIM_DOTS : CAimLine::DOTS,
                        longAim(), arrowIndex);
    CAnimation* bank = CAnimation::AnimationForId(KIND_BUBBLE);
    for (const CAimLine::Dot& dot : line.dots) {
        // Recorded before the picture check, so m_aimDots holds the whole line even when the
        // bubble has no frame to draw.
        m_aimDots.push_back(dot.at);
        if (!bank || loaded->m_frame < 0) continue;
        // A frame's parts are laid out around the origin of the context.
        eng::AffineTransform at = eng::AffineTransform::identity();
        at.tx = dot.at.x;
        at.ty = dot.at.y;
        CAnimation::DrawContext context(renderer, transform.concat(at), opacity);
        bank->DrawFrame(loaded->m_frame, dot.at.x, dot.at.y, dot.scale, dot.scale);
    }
    // The phase steps when the frame counter is a multiple of 8, so the five phases take 40
    // counts. With the line hidden this is not reached, and the phase waits where it was.
    if (frameCounter % ARROW_FRAMES == 0) arrowIndex = (arrowIndex + 1) % ARROW_PHASES;
}

void CGameScene::draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) {
    if (isState(GAME_STATE_NONE) || isState(GAME_STATE_LOAD)) return;
    CScene::sharedScene()->drawActors(renderer, transform, opacity);
    drawFireArrow(renderer, transform, opacity);
    if (!m_shooterQueue) return;
    // The next bubble over the launcher's front; a last single bubble too,
    // while more are to come.
    if (m_shooterQueue->count() == 2)
        m_shooterQueue->at<CActor>(1)->visit(renderer, transform, opacity);
    else if (m_shooterQueue->count() == 1 && lastBubbleNum > 1)
        m_shooterQueue->at<CActor>(0)->visit(renderer, transform, opacity);
}
