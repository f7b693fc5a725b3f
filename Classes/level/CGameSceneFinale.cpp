// The finale of a level at the player's pace: from the thunder through the
// final fire, the win sign and the result's count-up, a tap (or Enter)
// fast-forwards the game. It runs the very same update steps, several to a
// drawn frame, so the score, the stars and the record come out as they
// would at normal speed; the speed is normal again once the result waits
// for its buttons.
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "level/CGameScene.h"

namespace {
constexpr int FAST_FINALE_UPDATES = 8;
}  // namespace

bool CGameScene::inFinale() const {
    if (isState(GAME_STATE_WIN) || isState(GAME_STATE_RESULT)) return true;
    return isState(GAME_STATE_NORMAL) && isStatus(GAME_STATUS_CLEARED | GAME_STATUS_THUNDER | GAME_STATUS_COLLAPSE);
}

bool CGameScene::finaleFast() const { return fastFinale; }

bool CGameScene::speedUpFinale() {
    if (!inFinale()) return false;
    if (!fastFinale) eng::log("CGameScene: the finale fast-forwards");
    fastFinale = true;
    eng::Director::shared().setUpdatesPerFrame(FAST_FINALE_UPDATES);
    return true;
}

void CGameScene::endFastFinale() {
    if (!fastFinale) return;
    fastFinale = false;
    eng::Director::shared().setUpdatesPerFrame(1);
}

bool CGameScene::takeEnterKey() { return speedUpFinale(); }
