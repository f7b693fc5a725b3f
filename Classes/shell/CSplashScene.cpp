/*
 * Scrolls the story text and then hands over to the map. initScene moves the label out of the
 * layout document into a clip layer, and updateScene lifts it step by step. The end of the scroll,
 * a button press and a missing document all lead to finishStory, which stores the visit; the
 * m_leaving flag it sets keeps the scroll from asking for the map again.
 */
#include "shell/CSplashScene.h"

#include "engine/base/Log.h"
#include "engine/controls/Button.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/LabelText.h"
#include "map/CMapScene.h"
#include "shell/CSceneManager.h"
#include "kit/QPLKit.h"
#include "ui/CRectLayer.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {
CSplashScene* g_splash = nullptr;
constexpr int STORY_LABEL_TAG = 0;
constexpr float LABEL_START_Y = 350;
constexpr float LABEL_END_Y = 630;
constexpr float WINDOW_TOP_GAP = 150;
constexpr float WINDOW_HEIGHT = 100;
}  // namespace

CSplashScene* CSplashScene::sharedScene() {
    if (!g_splash) g_splash = new CSplashScene();
    return g_splash;
}

// The pointer is nulled as well, so a later sharedScene builds a new screen.
void CSplashScene::purgeScene() { eng::releaseAndNull(g_splash); }

void CSplashScene::initScene() {
    m_label = nullptr;
    m_clip = nullptr;
    m_leaving = false;
    eng::Node* root = CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/story.ccbi", this, false, "story");
    if (!root) {
        eng::log("CSplashScene: the story document is missing, going on to the map");
        finishStory();
        return;
    }
    eng::Node* label = root->getChildByTag(STORY_LABEL_TAG);
    if (label) {
        // This reference keeps the label alive between its old parent and the clip layer; it is
        // given back once the clip layer holds the label.
        label->retain();
        label->setVisible(false);
        if (auto* text = dynamic_cast<eng::LabelText*>(label)) text->setString(LocalizedString("Story"));
        label->removeFromParentAndCleanup(false);

        float winHeight = eng::Director::shared().getWinSize().height;
        CRectLayer* clip = CRectLayer::create();
        clip->setRect(
            eng::Rect(label->getPositionX(), winHeight - WINDOW_TOP_GAP, label->getContentSize().width, WINDOW_HEIGHT));
        label->setPosition(label->getPositionX(), LABEL_START_Y);
        clip->addChild(label);
        label->release();
        root->addChild(clip, 0, 0);
        m_label = label;
        m_clip = clip;
    } else {
        eng::log("CSplashScene: ccbi/story.ccbi has no story label (tag 0)");
    }
    addChild(root, 0, 0);
}

void CSplashScene::releaseScene() {
    // Only the pointers are dropped: the node tree owns both nodes, since initScene gave back its
    // own reference to the label.
    m_label = nullptr;
    m_clip = nullptr;
    CSceneNode::releaseScene();
}

bool CSplashScene::updateScene(float dt) {
    bool second = CSceneNode::updateScene(dt);
    // One unit every fifth frame: from 350 the label needs 281 steps, about 1405 frames, to pass
    // 630, unless the text leaves the window earlier.
    if (m_label && !m_leaving && frameCounter % 5 == 0) {
        m_label->setPositionY(m_label->getPositionY() + 1);
        m_label->setVisible(true);
        if (m_label->getPositionY() > LABEL_END_Y || textHasLeftWindow()) finishStory();
    }
    return second;
}

bool CSplashScene::textHasLeftWindow() const {
    if (!m_label || !m_clip) return false;
    // The position marks the anchor, not the lower edge: at y 600 with anchor 0.5 and height 200,
    // the bottom is 500.
    const float bottom = m_label->getPositionY() - m_label->getAnchorPoint().y * m_label->getContentSize().height;
    return bottom > m_clip->getRect().maxY();
}

void CSplashScene::handleButton(eng::Ref* sender, int event) {
    if (event == eng::CONTROL_EVENT_TOUCH_DOWN) {
        QPLKit::playEffect("button.mp3");
    } else if (event == eng::CONTROL_EVENT_TOUCH_UP_INSIDE) {
        finishStory();
    }
}

void CSplashScene::finishStory() {
    m_leaving = true;
    eng::UserDefault::shared().setBoolForKey("SplashSceneVisited", true);
    eng::UserDefault::shared().flush();
    CSceneManager::sharedSceneManager()->nextScene(CMapScene::sharedScene());
}
