// The state machine of the level-play screen and the fixed order of work in
// every frame of play: the field's frame, the thunder and the collapse, the
// end of a shot, the play block (cleared field and final fire, the
// out-of-bubbles offer, the refill), the score display and the streak.
#include <cmath>
#include <cstdlib>
#include <string>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Animation.h"
#include "engine/text/LabelAtlas.h"
#include "level/CGameScene.h"
#include "ui/LevelHandOver.h"
#include "platform/CAppFlurry.h"
#include "kit/QPLKit.h"
#include "ui/CUINodeCache.h"

namespace BG = BubbleGeometry;

namespace {

constexpr int PREVIEW_STEP = 4;
constexpr int PREVIEW_LAST_STEP = 5;  // a rest below this is moved at once
constexpr float PREVIEW_DROP = 100;   // the intro starts this far below the top line
constexpr float SIGN_SECONDS = 0.5f;
constexpr int THUNDER_TOP_ROW = 4;  // this many top-row bubbles or fewer bring the thunder
constexpr float THUNDER_BELOW_TOP = 44.4f;
constexpr int THUNDER_REPEATS = 3;
constexpr int REFILL_DELAY_FRAMES = 30;
constexpr int FINAL_FIRE_FRAMES = 5;
constexpr int WIN_SIGN_FRAMES = 119;
constexpr float OFFER_SECONDS = 10;
constexpr float OFFER_PULSE_SCALE = 1.15f;
constexpr float OFFER_DIGITS_SCALE = 2.0f;
constexpr float OFFER_PULSE_SECONDS = 0.6f;
constexpr int OFFER_PULSE_TAG = 0;
constexpr int OFFER_TIMER_TAG = 2;
constexpr uint8_t OFFER_RING_OPACITY = 120;

eng::Point at(const BG::FieldPoint& p) { return eng::Point(static_cast<float>(p.x), static_cast<float>(p.y)); }

// The offset and the scroll back must both use this same set of kinds; a kind moved by just one of
// them would end in the wrong place.
bool previewKind(int kind) {
    return kind == KIND_BUBBLE || kind == KIND_BASKET || kind == KIND_TOP_STAR || kind == KIND_LAUNCHER;
}

// A sign in the middle of the screen that grows in and fades out.
eng::Sprite* showSign(eng::Node* screen, const eng::Size& winSize, const char* image) {
    // The sign stays a child of the screen after fading out, so the caller keeps the pointer and
    // takes the sign away with removeSign.
    eng::Sprite* sign = eng::Sprite::create(image);
    if (!sign) {
        eng::log("CGameScene: sign %s is missing", image);
        return nullptr;
    }
    sign->setPosition(winSize.width / 2, winSize.height / 2);
    sign->setScale(0);
    sign->runAction(
        eng::Sequence::createWith(eng::ScaleTo::create(SIGN_SECONDS, 1), eng::FadeOut::create(SIGN_SECONDS)));
    screen->addChild(sign);
    return sign;
}

// A null sign counts as finished, so a missing picture shortens the intro and does not hang it.
bool signRunning(const eng::Sprite* sign) { return sign && sign->numberOfRunningActions() > 0; }

// Takes the pointer by reference to clear the caller's copy along with the node.
void removeSign(eng::Sprite*& sign) {
    if (sign) sign->removeFromParentAndCleanup(true);
    sign = nullptr;
}

}  // namespace

// --- the state machine -----------------------------------------------------------------

bool CGameScene::refuseUnplayableLevel() {
    std::string refusal;
    if (!levelExists(m_curLevel, m_levelFile))
        refusal = "does not exist";
    else if (const std::string problem = levelProblem(m_curLevel, m_levelFile); !problem.empty())
        refusal = "is refused (" + problem + ")";
    if (refusal.empty()) return false;
    // Nothing to play: the cover stays up until the map replaces it.
    eng::log("CGameScene: level %d %s, back to the map", m_curLevel + 1, refusal.c_str());
    // With the state at NONE, updateScene does nothing more for this level, so the load is not
    // tried again on the next frame.
    setState(GAME_STATE_NONE);
    LevelHandOver::backToMap();
    return true;
}

bool CGameScene::updateScene(float dt) {
    const bool second = CSceneNode::updateScene(dt);
    if (finaleFast() && !inFinale()) endFastFinale();
    buttonLock().update(dt);
    // Runs before the switch, so the state returned to gets its work in this same frame. Without
    // it the screen would stay in ALERT with no alert left to answer it.
    if (isState(GAME_STATE_ALERT) && !answersAlert("MessageAlert") && !answersAlert(QUIT_ALERT)) {
        eng::log("CGameScene: the alert of state %d is gone or answers another owner, back to the dialog below", state);
        backState();
    }
    switch (state) {
    case GAME_STATE_NONE:
        break;
    case GAME_STATE_LOAD:
        // A refused level leaves before loadScene, so nothing of it is built.
        if (refuseUnplayableLevel()) break;
        loadScene();
        playStageMusic();
        previewActorPositionOffset();
        nextState(GAME_STATE_PREVIEW);
        break;
    case GAME_STATE_PREVIEW:
        // The scroll shows once the loading cover has gone.
        if (!loadingLayer && previewActorPositionUpdate()) {
            // Step -1 shows no sign; it just makes the first frame of READY start the "ready"
            // sign.
            playReady(-1);
            nextState(GAME_STATE_READY);
        }
        break;
    case GAME_STATE_READY:
        // The steps run -1, 0, 1. Each sign takes half a second to grow and half a second to fade,
        // and the next step waits until its actions have ended.
        if (readyStep == -1) {
            playReady(0);
            QPLKit::playEffect("readygo.mp3");
        } else if (readyStep == 0 && !signRunning(spriteReady)) {
            removeSign(spriteReady);
            playReady(1);
        } else if (readyStep == 1 && !signRunning(spriteGo)) {
            removeSign(spriteGo);
            nextState(GAME_STATE_NORMAL);
            ReadyInit();
        }
        break;
    case GAME_STATE_WIN:
        // The dialog comes when stateFrames reaches 120. Until then gameUpdate keeps the field
        // moving under the win sign.
        if (stateFrames > WIN_SIGN_FRAMES) {
            if (winTipSprite) winTipSprite->removeFromParentAndCleanup(true);
            winTipSprite = nullptr;
            showResult(true);
        }
        gameUpdate(dt);
        break;
    case GAME_STATE_TIMES_UP: {
        const int shown = countdownAfter(failTimesUp, dt);
        if (shown < 0) {
            CUINodeCache::sharedUINodeCache()->removeNodeByName("fail_tip", true);
            // The label is a child of the tip just removed, so the pointer must not outlive it.
            lblTimesUp = nullptr;
            showResult(false);
        } else if (auto* label = dynamic_cast<eng::LabelText*>(lblTimesUp)) {
            const std::string text = eng::format("%d", shown);
            // The text is set just when the shown number changes, not on each frame.
            if (label->getString() != text) label->setString(text);
        }
        gameUpdate(dt);
        break;
    }
    case GAME_STATE_RESULT:
        resultUpdate();
        gameUpdate(dt);
        break;
    default:  // play, menus and dialogs: the field goes on
        gameUpdate(dt);
        break;
    }
    return second;
}

int CGameScene::countdownAfter(float& timeLeft, float dt) {
    timeLeft -= dt;
    const int shown = static_cast<int>(std::ceil(timeLeft));
    return shown < 0 ? -1 : shown;
}

// The field keeps its own copies of the cleared and collapse flags. Set these bits through here,
// since a plain addStatus would leave the field's copies behind.
void CGameScene::setGameStatus(int bit) {
    addStatus(bit);
    m_field.m_cleared = isStatus(GAME_STATUS_CLEARED);
    m_field.m_collapse = isStatus(GAME_STATUS_COLLAPSE);
}

// --- the frame of play -------------------------------------------------------------------

void CGameScene::gameUpdate(float dt) {
    // Taken before the field's frame, so points won anywhere in this frame are seen by the
    // comparison further down.
    m_scoreAtFrameStart = m_levelScore;
    const FieldPassCounts counts = m_field.frame(dt);

    // Four or fewer bubbles in the top row start the thunder, and the status bit keeps it from
    // starting again on the next frame.
    if (m_field.topRowCount() <= THUNDER_TOP_ROW && !isStatus(GAME_STATUS_THUNDER)) startThunder();
    // The collapse waits for the thunder's animation to end. With no actor or no animation there
    // is nothing to wait for, and it follows in the same frame as startThunder.
    if (isStatus(GAME_STATUS_THUNDER) && !isStatus(GAME_STATUS_COLLAPSE) &&
        (!thunderActor || thunderActor->numberOfRunningActions() == 0)) {
        // The actor is given back before the pointer is cleared; in the other order it could no
        // longer be reached.
        if (thunderActor) CScene::sharedScene()->DeallocActor(thunderActor);
        thunderActor = nullptr;
        setGameStatus(GAME_STATUS_COLLAPSE);
        CAppFlurry::sharedAppFlurry()->lastBubbleCount = lastBubbleNum;
        eng::log("CGameScene: the ceiling collapses");
    }

    // Cleared at each frame, so the flag is true just for the frame in which the shot ended.
    m_shotFinished = false;
    // A shot is over when its bubble no longer flies or has popped. Dropping the pointer here is
    // also what lets the out-of-bubbles check below pass.
    if (m_fireBubble && (!m_fireBubble->isStatus(STATUS_FLYING) || m_fireBubble->isStatus(STATUS_POPPED))) {
        m_fireBubble = nullptr;
        m_shotFinished = true;
    }

    // Menus and dialogs run this method too, so the field goes on behind them, but clearing, the
    // offer and the refill wait for normal play.
    if (isState(GAME_STATE_NORMAL)) {
        if (counts.fieldWasEmpty) {
            // The status stays set while the field stays empty, so the line is logged once and not
            // on each frame.
            if (!isStatus(GAME_STATUS_CLEARED)) eng::log("CGameScene: the field is cleared");
            setGameStatus(GAME_STATUS_CLEARED);
        } else if (!isStatus(GAME_STATUS_CLEARED | GAME_STATUS_THUNDER) && !m_fireBubble && lastBubbleNum < 1) {
            showOutOfBubbles();
        }
        // Asked again because showOutOfBubbles just above may have moved the screen to the offer,
        // and then nothing may be refilled.
        if (isState(GAME_STATE_NORMAL)) {
            if (isStatus(GAME_STATUS_CLEARED)) {
                // Firing and loading take turns: a loaded bubble is fired at once, and an empty
                // launcher gets its next bubble when the frame counter is a multiple of 5.
                if (loadedBubble())
                    finalFire();
                else if (frameCounter % FINAL_FIRE_FRAMES == 0)
                    createBubble(false);
                // A virus can leave the queue holding more bubbles than the
                // counter; those are fired off too, and the count may pass 0.
                if (lastBubbleNum <= 0 && counts.fieldWasEmpty && !loadedBubble()) endLevel();
            } else {
                // Counts frames, not seconds. A new bubble is made once it passes 30, and then
                // only while the queue holds fewer than two.
                fireDelayTime += 1;
                if (fireDelayTime > REFILL_DELAY_FRAMES && m_shooterQueue && m_shooterQueue->count() < 2)
                    createBubble(true);
            }
        }
    }

    if (m_levelScore != m_scoreAtFrameStart) updateScoreDisplay();
    // Ninjas come and go by the combo just when the immortal ninja item was not chosen (-1).
    if (m_bubbleAttached && m_itemCount[ITEM_IMMORTAL_NINJA] == -1) updateNinjaAppear(m_combo);
    // Cleared after use, so one attached bubble moves the ninjas once.
    m_bubbleAttached = false;
    // A tip waiting for the finger to lift starts its time when it shows.
    if (m_helpId != -1 && !helpTipWithheld()) helpStepTime += dt;
    placeHelpTip();
}

// Stops the player's fire, then shows the thunder on a plain actor. gameUpdate watches that actor
// and brings the ceiling down when its actions end.
void CGameScene::startThunder() {
    allowFire = false;
    showFireArraw = false;
    setGameStatus(GAME_STATUS_THUNDER);
    eng::log("CGameScene: thunder, %d bubbles hang from the ceiling", m_field.topRowCount());
    thunderActor =
        CActor::AllocActor(KIND_PLAIN, -1, eng::Point(winSize.width / 2, winSize.height - THUNDER_BELOW_TOP), 1);
    if (thunderActor) {
        if (eng::Animation* thunder = eng::AnimationCache::shared().animationByName("thunder"))
            thunderActor->runAction(eng::Repeat::create(eng::Animate::create(thunder), THUNDER_REPEATS));
        else
            eng::log("CGameScene: no thunder animation, the ceiling collapses at once");
    }
    QPLKit::playEffect("thunder.mp3");
}

// Needs a loaded bubble, which gameUpdate checks before the call. What is set after fireBubble
// (place, falling status, scale and speed) has the last word over whatever the normal shot set.
void CGameScene::finalFire() {
    CActor* bubble = loadedBubble();
    bubble->stopAllActions();
    bubble->setPosition(at(BG::FIRING_POINT));
    fireBubble(bubble);
    QPLKit::playEffect("final_fire.mp3");
    bubble->setPosition(at(BG::FINAL_FIRE_POINT));
    bubble->addStatus(STATUS_FALLING);
    bubble->setScale(1.0f);
    // Gives -2.0 to 2.0 in steps of 0.1. The upward part is 5 to 10 times the sideways part, or 1
    // to 10 when that is 0, so the shot is always steep and its length is never 0. With hx 0.5 and
    // a factor of 8, vy is 4, the length about 4.03 and the direction about (0.12, 0.99).
    const float hx = static_cast<float>(static_cast<int>(eng::Random::below(41)) - 20) / 10;
    const float vy = hx != 0 ? std::fabs(hx) * static_cast<float>(eng::Random::below(6) + 5)
                             : static_cast<float>(eng::Random::below(10) + 1);
    if (bubble->m_body) {
        const float length = std::sqrt(hx * hx + vy * vy);
        const float speed = static_cast<float>(BG::FINAL_FIRE_SPEED);
        // Box2D ignores a velocity set on a static body, so the type has to change first.
        bubble->m_body->SetType(b2_dynamicBody);
        bubble->m_body->SetAwake(true);
        bubble->m_body->SetLinearVelocity(b2Vec2(speed * hx / length, speed * vy / length));
        // The velocity is read back from the body, so the actor's own copy agrees with what the
        // physics holds.
        const b2Vec2 v = bubble->m_body->GetLinearVelocity();
        bubble->m_vx = v.x;
        bubble->m_vy = v.y;
    }
}

void CGameScene::endLevel() {
    // Without a star the fail dialog comes at once; the win sign and its wait are for a won level.
    if (m_stars < 1) {
        eng::log("CGameScene: the level is over, %d of %d is not enough", m_levelScore, m_targetScore);
        showResult(false);
        return;
    }
    eng::log("CGameScene: the level is won with %d stars", m_stars);
    winTipSprite = eng::Sprite::create("win_tip.png");
    if (winTipSprite) {
        winTipSprite->setPosition(winSize.width / 2, winTipSprite->getContentSize().height / 2);
        addChild(winTipSprite);
    } else {
        eng::log("CGameScene: win_tip.png is missing");
    }
    QPLKit::playEffect("game_win.mp3");
    // Entered even when the picture is missing, because the result dialog is opened from this
    // state.
    nextState(GAME_STATE_WIN);
}

void CGameScene::showResult(bool win) {
    // Set first, since initResult and later resultUpdate choose between win and fail by it.
    gameWin = win;
    // A tip left from play would cover the dialog.
    clearHelpTip();
    m_helpId = -1;
    const char* file = win ? "ccbi/game_win.ccbi" : "ccbi/game_fail.ccbi";
    eng::Node* dialog =
        CUINodeCache::sharedUINodeCache()->addUINodeFromFile(file, this, true, win ? "game_win" : "game_fail");
    // The cache may hand back a dialog that is already on the screen, and that one must not be
    // added again.
    if (dialog && !dialog->getParent())
        addChild(dialog);
    else if (!dialog)
        eng::log("CGameScene: %s is missing, the level ends without its dialog", file);
    eng::log("CGameScene: level result: %s", win ? "won" : "failed");
    // Called even with a null dialog, because it also writes the record. It must come before the
    // RESULT state, whose count-up starts from the values it resets.
    initResult(dialog);
    nextState(GAME_STATE_RESULT);
}

void CGameScene::showOutOfBubbles() {
    eng::log("CGameScene: out of bubbles");
    // The time is set before the state changes, since updateScene counts it down from the first
    // frame of TIMES_UP.
    failTimesUp = OFFER_SECONDS;
    eng::Node* tip = CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/fail_tip.ccbi", this, true, "fail_tip");
    if (!tip) {
        // Without its layout the countdown still runs and ends the level.
        eng::log("CGameScene: ccbi/fail_tip.ccbi is missing, the offer shows only its countdown");
        tip = eng::Node::create();
        tip->setPosition(winSize.width / 2, winSize.height / 2);
        // Stored under the same name as the real layout, so that the removal by name at the end of
        // the countdown finds it too.
        CUINodeCache::sharedUINodeCache()->addUINode(tip, "fail_tip");
    }
    if (eng::Node* pulse = tip->getChildByTag(OFFER_PULSE_TAG))
        pulse->runAction(eng::RepeatForever::create(
            eng::Sequence::createWith(eng::ScaleTo::create(OFFER_PULSE_SECONDS, OFFER_PULSE_SCALE),
                                      eng::ScaleTo::create(OFFER_PULSE_SECONDS, 1))));
    eng::Node* place = tip->getChildByTag(OFFER_TIMER_TAG);
    // Without the marker child, the ring, sweep and digits all sit at the tip's own origin.
    const eng::Point timerAt = place ? place->getPosition() : eng::Point(0, 0);
    // The ring stands whole; the sweep over it marks the second.
    if (eng::Sprite* ring = eng::Sprite::create("times_up.png")) {
        ring->setPosition(timerAt);
        ring->setOpacity(OFFER_RING_OPACITY);
        tip->addChild(ring, 0, OFFER_RING_TAG);
    }
    if (eng::Sprite* picture = eng::Sprite::create("times_up.png")) {
        eng::ProgressTimer* timer = eng::ProgressTimer::create(picture);
        timer->setType(eng::ProgressTimer::Type::Radial);
        timer->setPosition(timerAt);
        // One sweep from 0 to 100 percent takes a second and then starts over. It is decoration:
        // the time itself is kept in failTimesUp.
        timer->runAction(eng::RepeatForever::create(eng::ProgressFromTo::create(1, 0, 100)));
        tip->addChild(timer);
    }
    eng::LabelAtlas* label =
        eng::LabelAtlas::create(eng::format("%d", static_cast<int>(OFFER_SECONDS)), "number0.png", 12, 17, '.');
    if (label) {
        label->setAnchorPoint(eng::Point(0.5f, 0.5f));
        label->setPosition(timerAt);
        // The basket's small digits, drawn large enough to fill the timer's ring.
        label->setScale(OFFER_DIGITS_SCALE);
        tip->addChild(label);
    }
    // Kept for updateScene, which rewrites the digits. It may be null; the countdown then still
    // ends the level.
    lblTimesUp = label;
    // A tip over the field would cover the offer's title.
    showHelpTip(false);
    if (!tip->getParent()) addChild(tip);
    nextState(GAME_STATE_TIMES_UP);
}

// --- the intro and the signs -----------------------------------------------------------------

void CGameScene::previewActorPositionOffset() {
    // The distance the field is lowered before the intro: the gap between the play area's bottom
    // and the top line, plus 100. It is cut to a whole number because the scroll back counts in
    // whole steps.
    offsetY = static_cast<int>(m_playRect.origin.y - static_cast<float>(BG::topLine(winSize.height)) + PREVIEW_DROP);
    offsetMoveY = 0;
    for (eng::Ref* r : *CScene::sharedScene()->actorList()) {
        CActor* actor = static_cast<CActor*>(r);
        if (previewKind(actor->m_kind))
            actor->setPosition(actor->getPosition() - eng::Point(0, static_cast<float>(offsetY)));
    }
}

bool CGameScene::previewActorPositionUpdate() {
    const int rest = offsetY - offsetMoveY;
    // The steps add up to exactly offsetY. With 102 there are 25 calls of 4 and a last one of 2.
    // An offset of 0 or less is made good in the first call.
    const int move = rest < PREVIEW_LAST_STEP ? rest : PREVIEW_STEP;
    for (eng::Ref* r : *CScene::sharedScene()->actorList()) {
        CActor* actor = static_cast<CActor*>(r);
        if (previewKind(actor->m_kind))
            actor->setPosition(actor->getPosition() + eng::Point(0, static_cast<float>(move)));
    }
    // Grows by the full step even when the last move was shorter, so it may pass offsetY; the end
    // test therefore uses >=.
    offsetMoveY += PREVIEW_STEP;
    return offsetMoveY >= offsetY;
}

void CGameScene::playReady(int step) {
    readyStep = step;
    if (step == 0) spriteReady = showSign(this, winSize, "play_ready.png");
    if (step == 1) spriteGo = showSign(this, winSize, "play_go.png");
}
