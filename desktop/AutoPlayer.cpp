#include "desktop/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "desktop/DesktopHost.h"
#include "engine/base/Log.h"
#include "level/CGameScene.h"
#include "level/CShotPlanner.h"
#include "shell/CSceneManager.h"

namespace BG = BubbleGeometry;

namespace {

// The next bubble's shot must beat the loaded one's by this much to swap.
constexpr float SWAP_GAIN = 0.5f;
// The aim touch: this far along the ray, kept inside this margin.
constexpr float AIM_REACH = 160, SIDE_MARGIN = 30, TOP_CLEAR = 90;

// Nothing in flight and the cluster not moving a row (a spider and shaken
// bubbles have states of their own but stay in their cells).
bool fieldStill(const CPlayField& field) {
    // Without a bubble list the field counts as moving, so the bot waits.
    if (!field.m_bubbleList) return false;
    for (eng::Ref* r : *field.m_bubbleList) {
        const auto* b = static_cast<const CActor*>(r);
        if (b->isStatus(STATUS_FLYING)) return false;
        // Skipped before the state check, so bubbles on their way out do not hold up the next
        // shot.
        if (b->isStatus(STATUS_FALLING | STATUS_POPPED)) continue;
        if (b->m_state == BUBBLE_STATE_SHOT || b->m_state == BUBBLE_STATE_ROW_UP || b->m_state == BUBBLE_STATE_ROW_DOWN)
            return false;
    }
    return true;
}

}  // namespace

// The firing point is taken as the middle of the width. With it at x = 160, direction (1, 0) is
// cut to a reach of 130, while (0.8, 0.6) allows 162.5 sideways and keeps the full 160.
eng::Point AutoPlayer::aimTouch(const eng::Point& direction, float screenHeight) {
    const eng::Point from(static_cast<float>(BG::FIRING_POINT.x), static_cast<float>(BG::FIRING_POINT.y));
    float reach = AIM_REACH;
    const float width = static_cast<float>(BG::FIRING_POINT.x) * 2;
    if (direction.x > 0) reach = std::min(reach, (width - SIDE_MARGIN - from.x) / direction.x);
    // Both sides of the division are negative here, so the reach stays positive. A zero component
    // skips its test and never divides.
    if (direction.x < 0) reach = std::min(reach, (SIDE_MARGIN - from.x) / direction.x);
    if (direction.y > 0) reach = std::min(reach, (screenHeight - TOP_CLEAR - from.y) / direction.y);
    return from + direction * reach;
}

bool AutoPlayer::ready(const CGameScene& screen) const {
    if (!screen.isState(CGameScene::GAME_STATE_NORMAL) || !screen.allowFire || screen.m_fireBubble ||
        screen.lastBubbleNum < 1)
        return false;
    if (screen.isStatus(CGameScene::GAME_STATUS_CLEARED | CGameScene::GAME_STATUS_THUNDER)) return false;
    const CActor* loaded = screen.loadedBubble();
    const eng::Point firing(static_cast<float>(BG::FIRING_POINT.x), static_cast<float>(BG::FIRING_POINT.y));
    if (!loaded || !(loaded->getPosition() == firing) || loaded->numberOfRunningActions() > 0) return false;
    return fieldStill(const_cast<CGameScene&>(screen).field());
}

void AutoPlayer::chooseShot(DesktopHost& host, CGameScene& screen) {
    const CPlayField& field = screen.field();
    const CActor* loaded = screen.loadedBubble();
    const ShotPlan shot = CShotPlanner::best(field, loaded->m_type);
    if (!m_swappedForShot && screen.m_shooterQueue->count() == 2 && screen.swapBubbleActor) {
        const CActor* next = screen.m_shooterQueue->at<CActor>(1);
        const ShotPlan other = CShotPlanner::best(field, next->m_type);
        if (other.valid && (!shot.valid || other.value > shot.value + SWAP_GAIN)) {
            m_touchAt = screen.swapBubbleActor->getPosition();
            host.touchBegan(m_touchAt);
            m_step = Step::LiftSwap;
            m_swappedForShot = true;
            ++m_swaps;
            return;
        }
    }
    const eng::Point direction = shot.valid ? shot.direction : eng::Point(0, 1);
    m_touchAt = aimTouch(direction, field.screenHeight());
    host.touchBegan(m_touchAt);
    m_step = Step::LiftAim;
    m_swappedForShot = false;
    ++m_shots;
}

void AutoPlayer::frame(DesktopHost& host) {
    auto* screen = dynamic_cast<CGameScene*>(CSceneManager::sharedSceneManager()->currentScreen);
    if (m_step != Step::Wait) {
        host.touchEnded(m_touchAt);
        m_step = Step::Wait;
        m_readyFrames = 0;
        return;
    }
    if (!screen) return;
    // A won level counts its score in the result state; a lost one passes
    // through it to the fail dialog's own state at once.
    if (screen->isState(CGameScene::GAME_STATE_RESULT) || screen->isState(CGameScene::GAME_STATE_FAIL_RESULT)) {
        ++m_resultFrames;
        return;
    }
    if (!ready(*screen)) {
        m_readyFrames = 0;
        return;
    }
    if (++m_readyFrames < READY_FRAMES) return;
    chooseShot(host, *screen);
}
