#pragma once
// Helpers for end-to-end tests of the level-play screen: start a level as
// the level start dialog hands it over, wait for play, and press the
// buttons of its documents where the player sees them.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../../tools/levels/LevelSource.h"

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

inline eng::Node* topBar() { return CGameScene::sharedScene()->gameTopLayer; }
inline eng::Node* bagPanel() { return node("item_bag") ? node("item_bag")->getChildByTag(1) : nullptr; }

// The saved record's big-endian int at `offset` (0 unlockedLevel, 8 lives,
// 16 coins, 20 gems, 24 totalStars, 40 + 8 i the best score of level i,
// 44 + 8 i its stars).
inline int savedInt(const std::string& dataDir, int offset) {
    std::ifstream f(dataDir + "/" + CRecordManager::RECORD_FILE_NAME, std::ios::binary);
    unsigned char b[4] = {};
    f.seekg(offset);
    f.read(reinterpret_cast<char*>(b), 4);
    return static_cast<int>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
}
inline int savedScore(const std::string& dataDir, int level) { return savedInt(dataDir, 40 + 8 * level); }
inline int savedStars(const std::string& dataDir, int level) { return savedInt(dataDir, 44 + 8 * level); }

// A level container whose every level is the level source `text`.
inline std::vector<uint8_t> containerOf(const std::string& text, int levels = 8) {
    levels::Level level;
    std::string error;
    if (!levels::parseLevel(text, level, error)) return {};
    const levels::Bytes block = levels::blockBytes(levels::levelRecords(level));
    return levels::containerBytes(std::vector<levels::Bytes>(static_cast<size_t>(levels), block));
}

// Five bubbles of the first shot's colour under the ceiling: one shot
// straight up clears the field, and the rest of the bubbles fire off.
const char* const ONE_SHOT_LEVEL = "bubbles 12\ntarget 100\nfield\n. . . 0 0 0 0 0 . .\n";

// Fires the loaded bubble straight up, as a finger dragging up from the
// launcher and letting go.
inline void fireUp(TestHost& host) {
    host.touchDown(160, 300);
    host.step();
    host.touchMove(160, 320);
    host.step();
    host.touchUp(160, 320);
    host.step();
}

}  // namespace playtest
