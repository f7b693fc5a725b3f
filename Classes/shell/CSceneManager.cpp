#include "shell/CSceneManager.h"

#include <cstdint>

#include "actors/CAnimation.h"
#include "actors/CScene.h"
#include "engine/director/Director.h"
#include "engine/input/BackKey.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/UserDefault.h"
#include "engine/base/Log.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "platform/CAppFlurry.h"
#include "record/CRecordManager.h"
#include "shell/CMenuScene.h"
#include "ui/CSceneNode.h"
#include "shell/CSplashScene.h"
#include "data/CCamera.h"
#include "ui/CUINodeCache.h"
#include "ui/LevelHandOver.h"
#include "ui/LocalizedString.h"

namespace {
CSceneManager* g_manager = nullptr;
constexpr float STORY_FADE_SECONDS = 0.5f;

// The hand-over between the world map and the level screen, which know
// nothing of each other.
LevelHandOver::Receivers handOverReceivers() {
    LevelHandOver::Receivers to;
    to.levelChosen = [](int bubbleCount, int targetScore) {
        CGameScene* game = CGameScene::sharedScene();
        game->m_targetScore = targetScore;
        game->m_bubbleCount = bubbleCount;
    };
    to.startLevel = [](int level, const int* itemCount, const int* bagSlot) {
        CGameScene* game = CGameScene::sharedScene();
        game->setLevel(level, game->m_bubbleCount, game->m_targetScore);
        game->setItems(itemCount, bagSlot);
        CSceneNode::showNext(game);
    };
    to.mapBuilding = [] {
        CGameScene* game = CGameScene::sharedScene();
        if (game->m_stars > 2) game->m_stars = 0;
    };
    to.backToMap = [] { CSceneNode::showNext(CMapScene::sharedScene()); };
    to.openOnArrival = [](int level) { CMapScene::sharedScene()->openOnArrival(level); };
    to.rememberStageAward = [](int stage) { CMapScene::rememberStageAward(stage); };
    return to;
}
}  // namespace

CSceneManager* CSceneManager::sharedSceneManager() {
    if (!g_manager) {
        g_manager = new CSceneManager();
        // The manager is never part of a scene, so it marks itself running.
        g_manager->onEnter();
        g_manager->initSceneManager();
        CSceneNode::setShownScreenSource([] { return g_manager ? g_manager->currentScreen : nullptr; });
        CSceneNode::setScreenSwitch([](CSceneNode* screen) { sharedSceneManager()->nextScene(screen); });
        LevelHandOver::setReceivers(handOverReceivers());
    }
    return g_manager;
}

void CSceneManager::initSceneManager() {
    scheduleUpdate();
    schedule([this](float) { scheduleTimer(); }, "scheduleTimer", 1.0f, -1, 0.0f);
    eng::BackKey::shared().setHandler([this] { keyBackClicked(); });
}

void CSceneManager::keyBackClicked() {
    if (CUINodeCache::sharedUINodeCache()->closeTopmostPanel()) return;
    if (currentScreen && !pendingScreen) currentScreen->keyBackClicked();
}

void CSceneManager::nextScene(CSceneNode* screen) {
    pendingScreen = screen;
    if (!currentScreen) changeScene();
}

void CSceneManager::update(float dt) {
    if (currentScreen) currentScreen->updateScene(dt);
    if (pendingScreen) changeScene();
    tellIfProgressUnreadable();
    m_focus.update(pendingScreen ? nullptr : currentScreen);
}

void CSceneManager::tellIfProgressUnreadable() {
    if (m_toldProgressUnreadable || !currentScreen || !currentScreen->getParent()) return;
    if (!CRecordManager::sharedRecord()->fileUnreadable() && !eng::UserDefault::shared().unreadable()) return;
    m_toldProgressUnreadable = true;
    eng::log("CSceneManager: the saved progress cannot be loaded; the player is told");
    CUINodeCache::sharedUINodeCache()->addAlertViewFromFile(
        ALERT_ERROR, nullptr, LocalizedString("PROGRESS_UNREADABLE"), currentScreen, nullptr, "ProgressAlert");
}

void CSceneManager::changeScene() {
    if (!pendingScreen) return;
    CUINodeCache::sharedUINodeCache()->removeAllNodes();
    eng::Director& director = eng::Director::shared();
    // The textures the old screen drew go once it has left, not now while
    // it still holds them.
    director.purgeCachedDataAfterSceneChange();
    CAnimation::purgeAnimations();

    CSceneNode* screen = pendingScreen;
    // A screen asked for again while shown leaves its old container first.
    if (screen->getParent()) screen->removeFromParentAndCleanup(false);
    eng::Scene* container = eng::Scene::create();
    container->addChild(screen);

    if (!director.getRunningScene()) {
        director.runWithScene(container);
    } else if (screen == CSplashScene::sharedScene()) {
        director.replaceSceneWithCrossFade(container, STORY_FADE_SECONDS);
    } else {
        director.replaceScene(container);
    }
    currentScreen = screen;
    pendingScreen = nullptr;
}

void CSceneManager::scheduleTimer() {
    CRecordManager* record = CRecordManager::sharedRecord();
    // The clock follows real time while the game runs, so the next server
    // answer measures only the time the game was away.
    // A server that sent a time near the end of the 64-bit range stops it
    // there instead of wrapping it.
    if (record->serverTime > 0)
        record->serverTime = record->serverTime > INT64_MAX - 1000 ? INT64_MAX : record->serverTime + 1000;
    if (record->lives >= CRecordManager::MAX_LIVES) return;
    record->lifeCountdown -= 1;
    if (record->lifeCountdown > 0) return;
    record->lives += 1;
    record->lifeCountdown = CRecordManager::LIFE_REFILL_SECONDS;
    record->saveRecord();
    CAppFlurry::sharedAppFlurry()->logEventWithKey("FREE_LIFES");
}

eng::Dictionary* CSceneManager::sharedTextDict() { return LocalizedText::sharedTextDict(); }

void CSceneManager::purgeSceneManager() {
    // Before the map goes, which forgets the pass flag of a level still on stage.
    CGameScene::applyPassAtShutdown();
    CMapScene::purgeScene();
    CMenuScene::purgeScene();
    CSplashScene::purgeScene();
    CGameScene::purgeScene();
    CScene::purgeScene();
    CCamera::purgeCamera();
    LocalizedText::purgeTextDict();
    if (g_manager) {
        g_manager->m_focus.release();
        eng::BackKey::shared().setHandler(nullptr);
        g_manager->unscheduleUpdate();
        g_manager->unscheduleAllSelectors();
        g_manager->onExit();
        g_manager->release();
        g_manager = nullptr;
    }
}
