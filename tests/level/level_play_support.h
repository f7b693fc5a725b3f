#pragma once
// Helpers for end-to-end tests of the level-play screen: start a level as
// the level start dialog hands it over, wait for play, and press the
// buttons of its documents where the player sees them.
#include <string>

#include "engine/nodes/Node.h"
#include "level/CGameScene.h"
#include "record/CRecordManager.h"
#include "shell/CSceneManager.h"
#include "support/TestHost.h"
#include "ui/CUINodeCache.h"

namespace playtest {

inline CGameScene* game() { return CGameScene::sharedScene(); }
inline CRecordManager* record() { return CRecordManager::sharedRecord(); }
inline eng::Node* node(const char* name) { return CUINodeCache::sharedUINodeCache()->UINodeByName(name); }

inline TestHost::Options options(bool pixels = false, const char* lang = "en") {
    TestHost::Options o;
    o.pixels = pixels;
    o.lang = lang;
    return o;
}

// Steps until the screen is in `state` (at most `frames` frames); true when it got there.
inline bool stepUntilState(TestHost& host, int state, int frames = 900) {
    for (int i = 0; i < frames && !game()->isState(state); ++i) host.step();
    return game()->isState(state);
}

// Level `curLevel` with `bubbles` and `target`, the items of `itemCount`
// (by id, -1 = not chosen) in the bag slots `bagSlot`, up to the first
// frame of play.
inline bool startLevel(TestHost& host, int curLevel, int bubbles, int target, const int* itemCount = nullptr,
                       const int* bagSlot = nullptr) {
    game()->setLevel(curLevel, bubbles, target);
    game()->setItems(itemCount, bagSlot);
    CSceneManager::sharedSceneManager()->nextScene(game());
    return stepUntilState(host, CGameScene::GAME_STATE_NORMAL);
}

// Where the child `tag` of `parent` shows on the screen, in design units.
inline eng::Point onScreen(eng::Node* parent, int tag) {
    eng::Node* child = parent ? parent->getChildByTag(tag) : nullptr;
    if (!child) return eng::Point(-100, -100);
    return child->getParent()->convertToWorldSpace(child->getPosition());
}

inline void press(TestHost& host, eng::Node* parent, int tag) {
    const eng::Point at = onScreen(parent, tag);
    host.tap(at.x, at.y);
}

// A tap and the 0.2 seconds the buttons stay locked after it.
inline void pressAndWait(TestHost& host, eng::Node* parent, int tag) {
    press(host, parent, tag);
    host.stepSeconds(0.3f);
}

inline eng::Node* topBar() { return gameTopLayer; }
inline eng::Node* bagPanel() { return node("item_bag") ? node("item_bag")->getChildByTag(1) : nullptr; }

}  // namespace playtest
