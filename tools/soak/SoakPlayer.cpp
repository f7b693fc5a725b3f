#include "soak/SoakPlayer.h"

#include <cmath>

#include "actors/CActor.h"
#include "actors/CScene.h"
#include "desktop/AutoPlayer.h"
#include "desktop/DesktopHost.h"
#include "engine/base/Log.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "shell/CSceneManager.h"
#include "data/CCamera.h"
#include "ui/CUINodeCache.h"

namespace {

constexpr long kFramesPerSecond = 60;
// The map is looked at from its second frame on (and once its loading
// picture has gone).
constexpr long kMapSettleFrames = 2;
// Past the button lock (0.2 s after a release) before the next press.
constexpr long kButtonLockFrames = 20;
// A level in which nothing ends for ten game minutes is left.
constexpr long kLevelStallFrames = 10 * 60 * kFramesPerSecond;
constexpr long kResultShownFrames = 2 * kFramesPerSecond;
constexpr int kMarkerKind = 4;
constexpr int kReadyPlayTag = 15;
constexpr int kResultMapTag = 4;  // in "game_win" and "game_fail"

CSceneNode* currentScreen() {
    const CSceneManager* manager = CSceneManager::sharedSceneManager();
    return manager->pendingScreen ? nullptr : manager->currentScreen;
}

CActor* markerOf(int id) {
    CScene* scene = CScene::sharedScene();
    if (!scene->actorList() || !scene->deadList()) return nullptr;
    for (eng::Ref* r : *scene->actorList()) {
        auto* actor = static_cast<CActor*>(r);
        if (actor->m_kind == kMarkerKind && actor->m_recordParamCount > 0 && actor->m_recordParams[0] == id &&
            !scene->deadList()->containsObject(actor))
            return actor;
    }
    return nullptr;
}

// Where a point of the map shows on the screen.
eng::Point onScreen(const eng::Point& p) {
    const CCamera* camera = CCamera::sharedCamera();
    const float zoom = CMapScene::sharedScene()->getScale();
    return eng::Point(p.x * zoom - camera->position.x, p.y * zoom - camera->position.y);
}

}  // namespace

bool SoakPlayer::markerOnScreen(int level, eng::Point& at) {
    const CActor* marker = markerOf(level);
    if (!marker) return false;
    at = onScreen(marker->getPosition());
    return true;
}

bool SoakPlayer::playOnScreen(eng::Point& at) {
    eng::Node* ready = CUINodeCache::sharedUINodeCache()->UINodeByName("ready");
    eng::Node* play = ready ? ready->getChildByTag(kReadyPlayTag) : nullptr;
    if (!play || !play->getParent()) return false;
    at = play->getParent()->convertToWorldSpace(play->getPosition());
    return true;
}

void SoakPlayer::enter(Where where) {
    m_where = where;
    m_frames = 0;
    m_mapStep = 0;
}

bool SoakPlayer::closeMessage() {
    if (m_allFrames - m_lastCloseFrame < kButtonLockFrames) return true;  // the last one is still leaving
    if (!CUINodeCache::sharedUINodeCache()->closeTopmostPanel()) return false;
    m_lastCloseFrame = m_allFrames;
    ++m_messagesClosed;
    return true;
}

void SoakPlayer::tap(const eng::Point& at) {
    m_host.touchBegan(at);
    m_host.stepFrame();
    m_host.touchEnded(at);
}

void SoakPlayer::act() {
    ++m_frames;
    ++m_allFrames;
    switch (m_where) {
    case Where::Title:
        return actOnTitle();
    case Where::Map:
        return actOnMap();
    case Where::Level:
        return actInLevel();
    case Where::Result:
        return actOnResult();
    }
}

void SoakPlayer::actOnTitle() {
    // A tap starts; the story (shown once) scrolls out by itself.
    if (m_frames == 3) tap(eng::Point(160, 240));
    if (currentScreen() == CMapScene::sharedScene()) enter(Where::Map);
}

void SoakPlayer::actOnMap() {
    CMapScene* map = CMapScene::sharedScene();
    if (currentScreen() == CGameScene::sharedScene()) {
        ++m_levelsPlayed;
        return enter(Where::Level);
    }
    if (currentScreen() != map) return;
    if (m_mapStep == 0) {
        if (m_frames < kMapSettleFrames || map->loadingLayer) return;
        // A message over the map (a free gift credited, say) is closed
        // first, with its own button, as the player would.
        if (closeMessage()) return;
        if (!map->isState(CMapScene::STATE_BROWSE)) {
            if (m_frames % (60 * kFramesPerSecond) == 0)
                eng::log("soak: the map is not browsing (state %d)", map->state);
            return;
        }
        if (m_onMapVisit) m_onMapVisit();
        m_mapStep = 1;
        m_frames = 0;
        return;
    }
    if (m_mapStep == 1 && !m_needsLives) {
        CActor* marker = markerOf(m_level > 0 ? m_level : CRecordManager::sharedRecord()->currentLevel + 1);
        if (!marker) {
            eng::log("soak: no marker for the level on the map, starting level 1");
            marker = markerOf(1);
        }
        if (marker) tap(onScreen(marker->getPosition()));
        m_mapStep = 2;
        m_frames = 0;
        return;
    }
    if (m_mapStep == 2 && m_frames > kButtonLockFrames) {
        eng::Point play;
        if (map->isState(CMapScene::STATE_READY) && playOnScreen(play)) {
            tap(play);
            m_mapStep = 3;
        } else if (map->isState(CMapScene::STATE_LIVES)) {
            m_needsLives = true;  // the run gives a break for lives to come back
            m_mapStep = 1;
        } else {
            m_mapStep = 1;  // the tap opened nothing: try again
        }
        m_frames = 0;
        return;
    }
    if (m_mapStep == 3 && m_frames > 10 * kFramesPerSecond) {
        eng::log("soak: the level did not start, back to the marker");
        m_mapStep = 1;
        m_frames = 0;
    }
}

void SoakPlayer::actInLevel() {
    CGameScene* game = CGameScene::sharedScene();
    if (currentScreen() == CMapScene::sharedScene()) return leaveLevel(Where::Map);  // the level sent us back
    if (currentScreen() != game) return;
    if (game->isState(CGameScene::GAME_STATE_WIN_RESULT) || game->isState(CGameScene::GAME_STATE_FAIL_RESULT)) {
        if (game->isState(CGameScene::GAME_STATE_WIN_RESULT)) ++m_levelsWon;
        return leaveLevel(Where::Result);
    }
    if (m_frames > kLevelStallFrames) {
        eng::log("soak: nothing ended the level in ten minutes, leaving it");
        ++m_stalled;
        CSceneManager::sharedSceneManager()->nextScene(CMapScene::sharedScene());
        return leaveLevel(Where::Map);
    }
    // A message over the play (a free gift credited, say) is closed with
    // its own button before the next shot.
    if (game->isState(CGameScene::GAME_STATE_NORMAL) && closeMessage()) return;
    if (!m_bot) m_bot = std::make_unique<AutoPlayer>();
    m_bot->frame(m_host);
}

void SoakPlayer::leaveLevel(Where where) {
    if (m_bot) m_shots += m_bot->shotsFired();
    m_bot.reset();
    enter(where);
}

void SoakPlayer::actOnResult() {
    if (currentScreen() == CMapScene::sharedScene()) return enter(Where::Map);
    if (m_frames < kResultShownFrames) return;
    // The result's map button, once the dialog has come in.
    if (m_frames == kResultShownFrames) {
        CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
        eng::Node* dialog = cache->UINodeByName("game_win");
        if (!dialog) dialog = cache->UINodeByName("game_fail");
        eng::Node* button = dialog ? dialog->getChildByTag(kResultMapTag) : nullptr;
        if (button && button->getParent())
            tap(button->getParent()->convertToWorldSpace(button->getPosition()));
        else
            eng::log("soak: the level's result has no map button");
        return;
    }
    if (m_frames > kResultShownFrames + 10 * kFramesPerSecond) {
        // Still here: leave as the button would.
        eng::log("soak: the map button of the result did not lead to the map");
        CSceneManager::sharedSceneManager()->nextScene(CMapScene::sharedScene());
        m_frames = kResultShownFrames + 1;
    }
}
