// Tutorial tips on the level-play screen: a framed text with a blinking
// arrow or hand pointing at what to do. Ten early levels run a row of tips
// (advanced by shots, swaps and the item bag); three tips show once per
// installation, the first time their moment comes (a top-row bubble
// removed, the first normal and the first special ninja), and stay up for
// at least a second.
#include "actors/CActor.h"
#include "engine/base/Dictionary.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "level/CGameScene.h"
#include "ui/LocalizedString.h"

namespace {

constexpr int POINTER_ARROW = 0, POINTER_HAND = 1;
constexpr int HELP_ITEM_USE = 5;
constexpr int HELP_ADD_BUBBLE = 11;
constexpr int HELP_FINISH_LEVEL = 100, HELP_NORMAL_NINJA = 101, HELP_SPECIAL_NINJA = 102;
constexpr int ONE_OFF_FIRST = 100;
constexpr float ONE_OFF_MIN_SECONDS = 1;
constexpr float BOB_SECONDS = 0.8f;
constexpr float BOB_DROP = 20;
constexpr float NINJA_POINTER_RISE = 60;
constexpr int TIP_Z = 40;
constexpr float TIP_FONT_SIZE = 14;
constexpr float TIP_MIN_FONT_SIZE = 10;
constexpr float TIP_BOX_WIDTH = 170;
constexpr float TIP_FIT_HEIGHT = 64;  // inside the frame's border
// The frame's panel is a little narrower than the text box; widened, it
// leaves a margin on both sides of the longest line.
constexpr float TIP_FRAME_SCALE_X = 1.15f;

// A longer translation gets a smaller font until it fits the frame's box.
void fitTipText(eng::Label* label, const std::string& text) {
    label->setString(text);
    for (float size = TIP_FONT_SIZE; size > TIP_MIN_FONT_SIZE && label->getContentSize().height > TIP_FIT_HEIGHT;) {
        size -= 1;
        label->setFontSize(size);
    }
}

// Normal levels (0-based) that open with a tutorial, by tutorial row, and
// each row's tips in order, ended by -1.
const int TUTORIAL_LEVELS[] = {0, 1, 3, 6, 8, 16, 24, 48, 56, 64};
constexpr int TUTORIAL_ROWS = sizeof TUTORIAL_LEVELS / sizeof TUTORIAL_LEVELS[0];
const int HELP_STEPS[TUTORIAL_ROWS][5] = {{1, -1}, {2, -1}, {3, -1}, {4, 5, -1}, {6, -1},
                                          {7, -1}, {8, -1}, {9, -1}, {10, -1},   {11, -1}};

// A tip of the tutorial rows: its text, pointer, where the pointer goes (as a
// function of the screen's width and height) and its rotation.
struct Tip {
    int id;
    const char* key;
    int pointer;
    float x, xOfWidth;  // pointer x = x + xOfWidth * W
    float y;
    float rotation;
};
const Tip TIPS[] = {
    {1, "HELP_FIRE_BUBBLE", POINTER_HAND, 160, 0, 300, 0},
    {2, "HELP_SWAP_BUBBLE", POINTER_ARROW, 210, 0, 100, 90},
    {3, "HELP_BOUNCE_WALL", POINTER_ARROW, 50, 0, 220, 90},
    {4, "HELP_ITEM_BAG", POINTER_ARROW, -70, 1, 180, -90},
    {5, "HELP_ITEM_USE", POINTER_HAND, 0, 0.5f, 100, 0},
    {6, "HELP_BLOCK_BUBBLE", POINTER_ARROW, -50, 1, 290, -135},
    {7, "HELP_ICE_BUBBLE", POINTER_ARROW, -70, 1, 280, 180},
    {8, "HELP_VIRUS_BUBBLE", POINTER_ARROW, -70, 1, 240, 180},
    {9, "HELP_SPIDER_BUBBLE", POINTER_ARROW, 70, 0, 285, 135},
    {10, "HELP_WATER_BUBBLE", POINTER_ARROW, 30, 0.5f, 320, 135},
    {11, "HELP_ADD_BUBBLE", POINTER_ARROW, -90, 1, 330, 225},
    {HELP_FINISH_LEVEL, "HELP_FINISH_LEVEL", POINTER_ARROW, 0, 0, 0, 0},
    {HELP_NORMAL_NINJA, "HELP_NORMAL_NINJA", POINTER_ARROW, 0, 0, 0, 0},
    {HELP_SPECIAL_NINJA, "HELP_SPECIAL_NINJA", POINTER_ARROW, 0, 0, 0, 0},
};

const Tip* tipFor(int id) {
    for (const Tip& tip : TIPS)
        if (tip.id == id) return &tip;
    return nullptr;
}

}  // namespace

int CGameScene::tutorialRow(int curLevel) {
    if (curLevel >= MONTHLY_BASE) return -1;
    for (int row = 0; row < TUTORIAL_ROWS; ++row)
        if (TUTORIAL_LEVELS[row] == curLevel) return row;
    return -1;
}

int CGameScene::tutorialStep(int row, int step) {
    if (row < 0 || row >= TUTORIAL_ROWS || step < 0) return -1;
    for (int i = 0; i <= step && i < 5; ++i)
        if (HELP_STEPS[row][i] == -1) return -1;
    return step < 5 ? HELP_STEPS[row][step] : -1;
}

void CGameScene::startTutorial() {
    helpStep = -1;
    m_helpId = -1;
    m_tutorialIndex = tutorialRow(m_curLevel);
    if (m_tutorialIndex < 0) return;
    helpStep = 0;
    helpStepNext(false);
}

void CGameScene::clearHelpTip() {
    for (eng::Node** node : {&helpTipFrame, &helpTipLabel, &helpTipSprite}) {
        if (*node) (*node)->removeFromParentAndCleanup(true);
        *node = nullptr;
    }
}

void CGameScene::showHelpTip(bool visible) {
    for (eng::Node* node : {helpTipFrame, helpTipLabel, helpTipSprite})
        if (node) node->setVisible(visible);
}

void CGameScene::initHelpStep(int pointer) {
    clearHelpTip();
    helpPause = false;
    const float W = winSize.width, H = winSize.height;
    eng::Sprite* frame = eng::Sprite::create("alert_frame1.png");
    // The box grows with the text, so that a long text can be fitted (below).
    eng::Label* label = eng::Label::create("", "MarkerFelt-Wide.ttf", TIP_FONT_SIZE, eng::Size(TIP_BOX_WIDTH, 0),
                                           eng::TextHAlign::Center, eng::TextVAlign::Center);
    eng::Sprite* sprite = eng::Sprite::create(pointer == POINTER_HAND ? "help_hand.png" : "help_arrow.png");
    if (!frame || !label || !sprite) {
        eng::log("CGameScene: the tip's pictures are missing, no tip");
        return;
    }
    frame->setPosition(W / 2, H - 90);
    frame->setScaleX(TIP_FRAME_SCALE_X);
    label->setColor(eng::Color3B(90, 52, 24));
    label->setPosition(W / 2 + 40, H - 95);
    addChild(frame, TIP_Z);
    addChild(label, TIP_Z);
    addChild(sprite, TIP_Z);
    sprite->runAction(blinkForever());
    helpTipFrame = frame;
    helpTipLabel = label;
    helpTipSprite = sprite;
}

void CGameScene::setHelpStep(int id, CActor* at) {
    if (m_helpId >= ONE_OFF_FIRST && helpStepTime < ONE_OFF_MIN_SECONDS) return;
    helpStepTime = 0;
    if (id != m_helpId) eng::log("CGameScene: help tip %d", id);
    m_helpId = id;
    const Tip* tip = tipFor(id);
    if (!tip || (id >= ONE_OFF_FIRST && !at)) {
        clearHelpTip();
        return;
    }
    if (id == HELP_ITEM_USE && !isState(GAME_STATE_ITEM)) {
        // Shown once the bag is open; the tutorial waits for it.
        helpPause = true;
        clearHelpTip();
        return;
    }
    initHelpStep(tip->pointer);
    if (!helpTipSprite) return;
    const float W = winSize.width, H = winSize.height;
    if (auto* label = dynamic_cast<eng::Label*>(helpTipLabel))
        fitTipText(label, LocalizedText::sharedTextDict()->textForKey(tip->key, LocalizedString(tip->key)));
    eng::Point pointerAt(tip->x + tip->xOfWidth * W, tip->y);
    float rotation = tip->rotation;
    if (id == HELP_ADD_BUBBLE) {
        helpTipFrame->setPosition(W / 2, H - 200);
        helpTipLabel->setPosition(W / 2 + 40, H - 205);
    } else if (id == HELP_FINISH_LEVEL) {
        const eng::Point p = at->getPosition();
        const bool left = p.x < W / 2;
        pointerAt = eng::Point(left ? p.x + 20 : p.x - 20, p.y - 20);
        rotation = left ? 135 : -135;
        helpTipFrame->setPosition(helpTipFrame->getPositionX(), H - 140);
        helpTipLabel->setPosition(helpTipLabel->getPositionX(), H - 145);
    } else if (id == HELP_NORMAL_NINJA || id == HELP_SPECIAL_NINJA) {
        helpTipSprite->stopAllActions();
        pointerAt = at->getPosition() + eng::Point(0, NINJA_POINTER_RISE);
        helpTipSprite->runAction(eng::RepeatForever::create(
            eng::Sequence::createWith(eng::MoveBy::create(BOB_SECONDS, eng::Point(0, -BOB_DROP)),
                                      eng::MoveBy::create(BOB_SECONDS, eng::Point(0, BOB_DROP)))));
        helpTipFrame->setPosition(W / 2, 285);
        helpTipLabel->setPosition(W / 2 + 40, 280);
    }
    // The frame's picture holds the text box in its middle.
    helpTipLabel->setPosition(helpTipFrame->getPositionX(), helpTipLabel->getPositionY());
    helpTipSprite->setPosition(pointerAt);
    helpTipSprite->setRotation(rotation);
}

void CGameScene::helpStepNext(bool advance) {
    if (m_tutorialIndex < 0 || helpStep < 0) return;
    // Past the end of the row nothing advances further.
    if (advance && !helpPause && tutorialStep(m_tutorialIndex, helpStep) != -1) helpStep += 1;
    setHelpStep(tutorialStep(m_tutorialIndex, helpStep));
}

void CGameScene::showNinjaTip(int helpId, CActor* ninja) { setHelpStep(helpId, ninja); }

eng::Action* CGameScene::blinkForever() {
    constexpr float BLINK_SECONDS = 0.5f;
    return eng::RepeatForever::create(
        eng::Sequence::createWith(eng::FadeOut::create(BLINK_SECONDS), eng::FadeIn::create(BLINK_SECONDS)));
}
