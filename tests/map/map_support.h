#pragma once
// Shared steps of the world-map tests: a game booted headless that has seen
// the story, taken to the map with a tap on the title, and the map's state.
#include <string>

#include "engine/platform/UserDefault.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "shell/CSceneManager.h"
#include "support/TestHost.h"
#include "data/CCamera.h"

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

#include <algorithm>
#include <vector>

#include "actors/CActor.h"
#include "engine/text/Label.h"
#include "actors/CScene.h"
#include "level/CGameScene.h"
#include "ui/CUINodeCache.h"

namespace maptest {

inline std::vector<CActor*> actorsOfKind(int kind) {
    std::vector<CActor*> found;
    CScene* scene = CScene::sharedScene();
    for (eng::Ref* r : *scene->actorList()) {
        auto* a = static_cast<CActor*>(r);
        if (a->m_kind == kind && !scene->deadList()->containsObject(a)) found.push_back(a);
    }
    return found;
}

inline CActor* marker(int id) {
    for (CActor* a : actorsOfKind(4))
        if (a->m_recordParamCount > 0 && a->m_recordParams[0] == id) return a;
    return nullptr;
}

inline CActor* cover(int stage) {
    for (CActor* a : actorsOfKind(8))
        if (a->m_recordParamCount > 0 && a->m_recordParams[0] == stage) return a;
    return nullptr;
}

// The dots of the path that leaves marker `id`, in order.
inline std::vector<CActor*> pathOf(int id) {
    std::vector<CActor*> dots;
    CActor* m = marker(id);
    if (!m || m->m_recordParamCount < 2) return dots;
    for (CActor* d = CScene::sharedScene()->getActorByID(m->m_recordParams[1], false); d && d->m_kind == 7;
         d = CScene::sharedScene()->getActorByID(d->m_recordParams[0], false))
        dots.push_back(d);
    return dots;
}

inline int visibleCount(const std::vector<CActor*>& actors) {
    int n = 0;
    for (CActor* a : actors) n += a->isVisible() ? 1 : 0;
    return n;
}

// Where a point of the map shows on the screen.
inline eng::Point onScreen(const eng::Point& p) {
    const CCamera* camera = CCamera::sharedCamera();
    const float zoom = map()->getScale();
    return eng::Point(p.x * zoom - camera->position.x, p.y * zoom - camera->position.y);
}

inline void tapMarker(TestHost& host, int id) {
    const eng::Point at = onScreen(marker(id)->getPosition());
    host.tap(at.x, at.y);
}

inline eng::Node* node(const char* name) { return CUINodeCache::sharedUINodeCache()->UINodeByName(name); }

// Where a child of a named document shows on the screen.
inline eng::Point childOnScreen(const char* document, int tag) {
    eng::Node* child = node(document)->getChildByTag(tag);
    return child->getParent()->convertToWorldSpace(child->getPosition());
}

inline void tapChild(TestHost& host, const char* document, int tag) {
    const eng::Point at = childOnScreen(document, tag);
    host.tap(at.x, at.y);
}

// A player part of the way through: `passed` levels won with 1..3 stars,
// the current level `current`.
inline void progress(int passed, int current) {
    CRecordManager* r = record();
    for (int i = 0; i < passed; ++i) r->levelStars[i] = 1 + i % 3;
    r->totalStars = 0;
    for (int i = 0; i < passed; ++i) r->totalStars += r->levelStars[i];
    r->unlockedLevel = passed;
    r->currentLevel = current;
    r->saveRecord();
}

// The record as a level result leaves it after a first win of `index` with
// `stars`: scores, stars and the total saved, the frontier still at `index`.
inline void prepareWin(int index, int stars, bool monthly = false) {
    CRecordManager* r = record();
    if (monthly) {
        r->unlockedMonthly = CRecordManager::MONTHLY_LEVEL_BASE + index;
        r->currentLevel = r->unlockedMonthly;
        r->monthlyStars[index] = stars;
        r->monthlyScores[index] = 1000;
    } else {
        for (int i = 0; i < index; ++i) r->levelStars[i] = r->levelStars[i] > 0 ? r->levelStars[i] : 1;
        r->unlockedLevel = index;
        r->currentLevel = index;
        r->levelStars[index] = stars;
        r->levelScores[index] = 1000;
    }
    r->saveRecord();
}

// Goes into a level from the map, then leaves things as a first win of
// level `index` with `stars` does (record saved, the map's pass flag set)
// and shows the map again as leaving the level does. `steps` frames run
// after the switch back. (Level 1 is the one entered: most levels have no
// design yet, and the level screen refuses those.)
inline void winAndReturn(TestHost& host, int index, int stars, int steps = 3) {
    CGameScene* game = CGameScene::sharedScene();
    game->setLevel(0, 30, 1000);
    CSceneManager::sharedSceneManager()->nextScene(game);
    host.step(2);
    prepareWin(index, stars);
    map()->m_levelPassed = true;
    CSceneManager::sharedSceneManager()->nextScene(map());
    host.step(steps);
}

// --- the economy dialogs, through touches ----------------------------------------------

inline TestHost::Options onlineOptions(HostOptions::Answer store = HostOptions::Answer::Ok, bool online = true,
                                       bool pixels = false, const std::string& lang = "en") {
    TestHost::Options o = options(pixels, lang);
    o.online = online;
    o.store = store;
    return o;
}

// A fresh player with these counters, on the map.
inline void openMapWith(TestHost& host, int coins, int gems, int lives, int unlocked = 0) {
    host.step(2);
    record()->coins = coins;
    record()->gems = gems;
    record()->lives = lives;
    record()->unlockedLevel = unlocked;
    record()->currentLevel = unlocked;
    record()->saveRecord();
    openMap(host);
}

// The marker's dialog, shown as a marker carrying item code `code` opens it.
inline void openReady(TestHost& host, int id, int code) {
    tapMarker(host, id);
    host.step(2);
    ASSERT_NE(node("ready"), nullptr);
    map()->m_levelItems = code;
    map()->initReady();
}

inline std::string labelText(eng::Node* node) {
    auto* label = dynamic_cast<eng::Label*>(node);
    return label ? label->getString() : "<none>";
}

// A button of a row of a shop (row tag, then the button's tag).
inline void tapRowButton(TestHost& host, const char* shop, int row, int tag) {
    eng::Node* button = node(shop)->getChildByTag(row)->getChildByTag(tag);
    const eng::Point at = button->getParent()->convertToWorldSpace(button->getPosition());
    host.tap(at.x, at.y);
    host.stepSeconds(0.3f);
}

inline int eventCount(TestHost& host, const std::string& name) {
    const auto& events = host.platform().events;
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const DesktopPlatform::Event& e) { return e.name == name; }));
}

// A tap on a button of a document; the buttons stay locked for 0.2 s after.
inline void press(TestHost& host, const char* document, int tag) {
    tapChild(host, document, tag);
    host.stepSeconds(0.3f);
}

inline bool onGame() { return CSceneManager::sharedSceneManager()->currentScreen == CGameScene::sharedScene(); }

}  // namespace maptest
