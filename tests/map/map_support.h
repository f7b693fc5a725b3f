#pragma once
// Shared steps of the world-map tests: a game booted headless that has seen
// the story, taken to the map with a tap on the title, and the map's state.
#include <string>

#include "engine/platform/UserDefault.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "shell/CSceneManager.h"
#include "support/TestHost.h"
#include "ui/CCamera.h"

namespace maptest {

inline TestHost::Options options(bool pixels = false, const std::string& lang = "en") {
    TestHost::Options o;
    o.pixels = pixels;
    o.lang = lang;
    o.scriptPlatform = [](DesktopPlatform&) { eng::UserDefault::shared().setBoolForKey("SplashSceneVisited", true); };
    return o;
}

inline CMapScene* map() { return CMapScene::sharedScene(); }
inline CRecordManager* record() { return CRecordManager::sharedRecord(); }
inline bool onMap() { return CSceneManager::sharedSceneManager()->currentScreen == map(); }

// From the title to the map, loaded and browsing (the loading cover gone).
inline void openMap(TestHost& host) {
    host.step(2);
    host.tap(160, 240);
    host.step(3);
    host.stepSeconds(1.2f);
}

}  // namespace maptest
