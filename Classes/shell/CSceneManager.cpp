#include "shell/CSceneManager.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "shell/CSceneNode.h"

#include "ui/CUINodeCache.h"
#include "data/CAnimation.h"
#include "data/CScene.h"
#include "ui/CCamera.h"
#include "shell/CSplashScene.h"
#include "shell/CMenuScene.h"
#include "map/CMapScene.h"
#include "level/CGameScene.h"
#include "ui/LocalizedString.h"

namespace {
CSceneManager* g_manager = nullptr;
eng::Dictionary* g_textDict = nullptr;
constexpr float kStoryFadeSeconds = 0.5f;
}  // namespace

CSceneManager* CSceneManager::sharedSceneManager() {
    if (!g_manager) {
        g_manager = new CSceneManager();
        // The manager is never part of a scene, so it marks itself running.
        g_manager->onEnter();
        g_manager->initSceneManager();
    }
    return g_manager;
}

bool CSceneManager::hasSceneManager() { return g_manager != nullptr; }

void CSceneManager::initSceneManager() {
    scheduleUpdate();
    schedule([this](float) { scheduleTimer(); }, "scheduleTimer", 1.0f, -1, 0.0f);
}

void CSceneManager::nextScene(CSceneNode* screen) {
    pendingScreen = screen;
    if (!currentScreen) changeScene();
}

void CSceneManager::update(float dt) {
    if (currentScreen) currentScreen->updateScene(dt);
    if (pendingScreen) changeScene();
}

void CSceneManager::changeScene() {
    if (!pendingScreen) return;
    CUINodeCache::sharedUINodeCache()->removeAllNodes();
    eng::Director& director = eng::Director::shared();
    director.purgeCachedData();
    CAnimation::purgeAnimations();

    CSceneNode* screen = pendingScreen;
    // A screen asked for again while shown leaves its old container first.
    if (screen->getParent()) screen->removeFromParentAndCleanup(false);
    eng::Scene* container = eng::Scene::create();
    container->addChild(screen);

    bool intoStory = false;
    intoStory = screen == CSplashScene::sharedScene();
    if (!director.getRunningScene()) {
        director.runWithScene(container);
    } else if (intoStory) {
        director.replaceSceneWithCrossFade(container, kStoryFadeSeconds);
    } else {
        director.replaceScene(container);
    }
    currentScreen = screen;
    pendingScreen = nullptr;
}

void CSceneManager::scheduleTimer() {
    // The server clock and the life refill advance here once they exist.
}

eng::Dictionary* CSceneManager::sharedTextDict() {
    if (!g_textDict) {
        g_textDict = LocalizedText::loadTextDictionary();
        if (g_textDict) g_textDict->retain();
    }
    if (!g_textDict) g_textDict = new eng::Dictionary();
    return g_textDict;
}

void CSceneManager::purgeSceneManager() {
    CMapScene::purgeScene();
    CMenuScene::purgeScene();
    CSplashScene::purgeScene();
    CGameScene::purgeScene();
    CScene::purgeScene();
    CCamera::purgeCamera();
    eng::releaseAndNull(g_textDict);
    if (g_manager) {
        g_manager->unscheduleUpdate();
        g_manager->unscheduleAllSelectors();
        g_manager->onExit();
        g_manager->release();
        g_manager = nullptr;
    }
}
