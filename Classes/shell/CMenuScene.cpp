/*
 * Shows the title screen and leaves it on the first touch. The nodes are built anew on every
 * entry, since the base class calls initScene on entering and removes all children on leaving. A
 * missing picture is logged and the screen goes on without it, as touches do not depend on any
 * picture. The shared instance lives until purgeScene.
 */
#include "shell/CMenuScene.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "map/CMapScene.h"
#include "shell/CSceneManager.h"
#include "shell/CSplashScene.h"

namespace {
// Holds the reference that came with new; purgeScene gives it back, and a later sharedScene call
// would build a fresh screen.
CMenuScene* g_menu = nullptr;
constexpr int PROMPT_TAG = 1;
}  // namespace

CMenuScene* CMenuScene::sharedScene() {
    if (!g_menu) g_menu = new CMenuScene();
    return g_menu;
}

void CMenuScene::purgeScene() { eng::releaseAndNull(g_menu); }

// Sets the position along with the file name, because the English title sits 10 points higher than
// the other two. Both "ja" and "jp" select the Japanese title, and any other code, such as "fr",
// falls back to English.
const char* CMenuScene::titleImageForLanguage(const std::string& language, eng::Point& position) {
    if (language == "zh") {
        position = eng::Point(155, 410);
        return "bubble_title_Chinese.png";
    }
    if (language == "ja" || language == "jp") {
        position = eng::Point(155, 410);
        return "bubble_title_Japanese.png";
    }
    position = eng::Point(155, 420);
    return "bubble_title_English.png";
}

void CMenuScene::initScene() {
    setTouchEnabled(true);

    eng::Node* artwork = eng::Sprite::create("menu.png");
    if (!artwork) {
        eng::log("CMenuScene: menu.png is missing, the title shows without its artwork");
        // An empty node stands in so the title below still has a parent to hang on.
        artwork = eng::Node::create();
    }
    artwork->setAnchorPoint(eng::Point(0, 0));
    artwork->setPosition(0, 0);

    eng::Point titlePos;
    const char* titleFile = titleImageForLanguage(eng::Device::getLanguage(), titlePos);
    if (eng::Sprite* title = eng::Sprite::create(titleFile)) {
        title->setPosition(titlePos);
        artwork->addChild(title);
    } else {
        eng::log("CMenuScene: %s is missing", titleFile);
    }
    addChild(artwork);

    if (eng::Sprite* prompt = eng::Sprite::create("taptoplay.png")) {
        prompt->setPosition(160, 180);
        addChild(prompt, 0, PROMPT_TAG);
        // Both loops take two seconds a round, so the prompt is largest when it is fully opaque
        // and back at its normal size when it is faintest.
        prompt->runAction(eng::RepeatForever::create(
            eng::Sequence::createWith(eng::ScaleTo::create(1, 1.05f), eng::ScaleTo::create(1, 1.0f))));
        prompt->runAction(eng::RepeatForever::create(
            eng::Sequence::createWith(eng::FadeTo::create(1, 255), eng::FadeTo::create(1, 60))));
    } else {
        eng::log("CMenuScene: taptoplay.png is missing");
    }
}

void CMenuScene::addFocusTargets(std::vector<eng::FocusTarget>& targets) {
    // The prompt pulses in size; the outline keeps to its resting box.
    const eng::Node* prompt = getChildByTag(PROMPT_TAG);
    // The prompt is absent when its picture could not be loaded; the keyboard then has no target
    // here.
    if (!prompt) return;
    const eng::Size size = prompt->getContentSize();
    const eng::Point at = prompt->getPosition();
    // The position is the prompt's centre, so half the size is taken off to get the corner: a 200
    // x 40 prompt at (160, 180) gives a box starting at (60, 160).
    targets.push_back(
        {prompt, eng::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height), true});
}

void CMenuScene::onTouchesEnded(const std::set<eng::Touch*>& touches) {
    eng::log("CMenuScene::touch end :  ");
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    // The setting is only read here. The switch itself waits for the scene manager's next update,
    // so this screen is not removed while it handles the touch.
    if (eng::UserDefault::shared().getBoolForKey("SplashSceneVisited")) {
        manager->nextScene(CMapScene::sharedScene());
    } else {
        manager->nextScene(CSplashScene::sharedScene());
    }
}
