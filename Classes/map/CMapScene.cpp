#include "map/CMapScene.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "shell/QPLKit.h"
#include "ui/LocalizedString.h"

namespace {
CMapScene* g_map = nullptr;

// The translation of key, or the English text while the strings file has none.
const char* textOr(const char* key, const char* english) {
    const char* text = LocalizedString(key);
    return std::strcmp(text, key) == 0 ? english : text;
}
}  // namespace

CMapScene* CMapScene::sharedScene() {
    if (!g_map) g_map = new CMapScene();
    return g_map;
}

void CMapScene::purgeScene() {
    eng::releaseAndNull(g_map);
}

void CMapScene::initScene() {
    eng::Size win = eng::Director::shared().getWinSize();
    // Sky above a meadow: the first stage's colours.
    addChild(eng::ColorLayer::create(eng::Color4B(126, 200, 240, 255), win.width, win.height), -2);
    eng::ColorLayer* meadow = eng::ColorLayer::create(eng::Color4B(122, 190, 92, 255), win.width, win.height * 0.35f);
    addChild(meadow, -1);
    // The first stage's scenery, where it has been drawn.
    if (eng::Sprite* scenery = eng::Sprite::create("game_bg0.jpg")) {
        scenery->setAnchorPoint(eng::Point(0, 0));
        scenery->setPosition(0, 0);
        addChild(scenery, -1);
    }
    if (eng::Sprite* island = eng::Sprite::create("smallMap0.png")) {
        island->setPosition(win.width / 2, win.height * 0.5f);
        addChild(island);
    }
    if (eng::Label* caption = eng::Label::create(textOr("MAP_CAPTION", "World Map"), "MarkerFelt-Wide.ttf", 30)) {
        caption->setPosition(win.width / 2, win.height - 70);
        caption->setColor(eng::Color3B(255, 255, 255));
        caption->enableOutline(eng::Color3B(138, 75, 31), 2);
        caption->enableShadow(eng::Color4B(0, 0, 0, 80), eng::Point(1.5f, -2));
        addChild(caption, 1);
    }
    QPLKit::playBackgroundMusic("map_bg.mp3", true);
}

void CMapScene::updateLabelInfo() {
    // The placeholder map has no top bar yet; its counters read the record
    // when they are built.
    eng::log("CMapScene::updateLabelInfo");
}
