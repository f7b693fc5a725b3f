// The keys on the level-play screen: the phone's back key, and whether the
// arrows aim or move the keyboard's focus.
#include "level/CGameScene.h"
#include "ui/CUINodeCache.h"

namespace {
constexpr int PAUSE_BUTTON_TAG = 5;   // in the top bar "game_top"
constexpr int RESUME_BUTTON_TAG = 3;  // in "pause_menu"
constexpr int MAP_BUTTON_TAG = 4;     // in "game_win" and "game_fail"
}  // namespace

bool CGameScene::aimsWithKeys() const { return isState(GAME_STATE_NORMAL); }

void CGameScene::keyBackClicked() {
    CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
    if (isState(GAME_STATE_NORMAL))
        CUINodeCache::pressButton(cache->UINodeByName("game_top"), PAUSE_BUTTON_TAG);
    else if (isState(GAME_STATE_PAUSE))
        CUINodeCache::pressButton(cache->UINodeByName("pause_menu"), RESUME_BUTTON_TAG);
    else if (isState(GAME_STATE_ITEM))
        closeItemBag();
    else if (isState(GAME_STATE_WIN_RESULT))
        CUINodeCache::pressButton(cache->UINodeByName("game_win"), MAP_BUTTON_TAG);
    else if (isState(GAME_STATE_FAIL_RESULT))
        CUINodeCache::pressButton(cache->UINodeByName("game_fail"), MAP_BUTTON_TAG);
}
