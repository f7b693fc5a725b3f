// Tutorial tips on the level-play screen: a framed text with a blinking
// arrow or hand pointing at what to do. Ten early levels run a row of tips
// (advanced by shots, swaps and the item bag); three tips show once per
// installation, the first time their moment comes (a top-row bubble
// removed, the first normal and the first special ninja), and stay up for
// at least a second.
#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "engine/base/Dictionary.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "level/CGameScene.h"
#include "level/TipPlacement.h"
#include "ui/LocalizedString.h"

namespace {

constexpr int POINTER_ARROW = 0, POINTER_HAND = 1;
constexpr int HELP_ITEM_USE = 5;
constexpr int HELP_FINISH_LEVEL = 100, HELP_NORMAL_NINJA = 101, HELP_SPECIAL_NINJA = 102;
constexpr int ONE_OFF_FIRST = 100;
constexpr float ONE_OFF_MIN_SECONDS = 1;
constexpr float BOB_SECONDS = 0.8f;
constexpr float BOB_DROP = 20;
constexpr float NINJA_POINTER_RISE = 60;
constexpr int TIP_Z = 40;
constexpr float TIP_FONT_SIZE = 14;
constexpr float TIP_MIN_FONT_SIZE = 10;
// Narrow enough to sit beside an upright aim line on either side of the
// launcher.
constexpr float TIP_BOX_WIDTH = 124;
constexpr float TIP_FIT_HEIGHT = 54;  // three lines: the band under the cluster is low
constexpr float TIP_FRAME_MARGIN_X = 12;
constexpr float TIP_FRAME_MARGIN_Y = 13;
constexpr float TIP_LABEL_DROP = 5;  // the text sits a little under the frame's middle
// Room kept between the tip and what it must not cover.
constexpr float TIP_CLEARANCE = 3;
constexpr float AIM_DOT_RADIUS = 6;

// A longer translation gets a smaller font until it fits the frame's box.
void fitTipText(eng::Label* label, const std::string& text) {
    label->setString(text);
    for (float size = TIP_FONT_SIZE; size > TIP_MIN_FONT_SIZE && label->getContentSize().height > TIP_FIT_HEIGHT;) {
        size -= 1;
        label->setFontSize(size);
    }
}

// The frame hugs the text: as wide as the box, as high as its lines.
void fitTipFrame(eng::Node* frame, const eng::Label* label) {
    const float height = frame->getContentSize().height;
    if (height <= 0) return;
    frame->setScaleY((label->getContentSize().height + 2 * TIP_FRAME_MARGIN_Y) / height);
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
    tipWithheld = false;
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
    if (frame->getContentSize().width > 0)
        frame->setScaleX((TIP_BOX_WIDTH + 2 * TIP_FRAME_MARGIN_X) / frame->getContentSize().width);
    label->setColor(eng::Color3B(90, 52, 24));
    label->setPosition(W / 2 + 40, H - 95);
    addChild(frame, TIP_Z);
    addChild(label, TIP_Z);
    addChild(sprite, TIP_Z);
    sprite->runAction(blinkForever());
    helpTipFrame = frame;
    helpTipLabel = label;
    helpTipSprite = sprite;
    tipPlaced = false;
    // A tip that opens in the middle of a drag would jump in front of the
    // aim: it waits for the release.
    tipWithheld = showFireArraw;
    if (tipWithheld) showHelpTip(false);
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
    const float W = winSize.width;
    if (auto* label = dynamic_cast<eng::Label*>(helpTipLabel)) {
        fitTipText(label, LocalizedText::sharedTextDict()->textForKey(tip->key, LocalizedString(tip->key)));
        fitTipFrame(helpTipFrame, label);
    }
    eng::Point pointerAt(tip->x + tip->xOfWidth * W, tip->y);
    float rotation = tip->rotation;
    if (id == HELP_FINISH_LEVEL) {
        const eng::Point p = at->getPosition();
        const bool left = p.x < W / 2;
        pointerAt = eng::Point(left ? p.x + 20 : p.x - 20, p.y - 20);
        rotation = left ? 135 : -135;
    } else if (id == HELP_NORMAL_NINJA || id == HELP_SPECIAL_NINJA) {
        helpTipSprite->stopAllActions();
        pointerAt = at->getPosition() + eng::Point(0, NINJA_POINTER_RISE);
        helpTipSprite->runAction(eng::RepeatForever::create(
            eng::Sequence::createWith(eng::MoveBy::create(BOB_SECONDS, eng::Point(0, -BOB_DROP)),
                                      eng::MoveBy::create(BOB_SECONDS, eng::Point(0, BOB_DROP)))));
    }
    helpTipSprite->setPosition(pointerAt);
    helpTipSprite->setRotation(rotation);
    placeHelpTip();
}

bool CGameScene::helpTipWithheld() const { return tipWithheld && helpTipFrame; }

void CGameScene::releaseWithheldTip() {
    if (!tipWithheld) return;
    tipWithheld = false;
    showHelpTip(true);
    placeHelpTip();
}

void CGameScene::placeHelpTip() {
    if (!helpTipFrame || !helpTipLabel) return;
    namespace BG = BubbleGeometry;
    const float radius = static_cast<float>(BG::RADIUS) + TIP_CLEARANCE;
    TipPlacement::Area area;
    area.width = winSize.width;
    area.bottom = static_cast<float>(BG::FIRING_POINT.y + BG::RADIUS) + TIP_CLEARANCE;
    area.top = static_cast<float>(BG::topLine(winSize.height));
    std::vector<TipPlacement::Obstacle> obstacles;
    if (m_bubbleList) {
        for (eng::Ref* entry : *m_bubbleList) {
            const auto* bubble = static_cast<const CActor*>(entry);
            if (bubble->isStatus(STATUS_FLYING) || bubble->isStatus(STATUS_FALLING)) continue;
            obstacles.push_back({bubble->getPosition(), radius});
            area.clusterBottom = std::min(area.clusterBottom, bubble->getPositionY() - radius);
        }
    }
    for (const eng::Point& dot : m_aimDots) obstacles.push_back({dot, AIM_DOT_RADIUS + TIP_CLEARANCE});
    if (helpTipSprite) {
        const eng::Size s = helpTipSprite->getContentSize();
        obstacles.push_back({helpTipSprite->getPosition(), std::max(s.width, s.height) / 2 + TIP_CLEARANCE});
    }
    const eng::Size frame = helpTipFrame->getContentSize();
    const eng::Size size(frame.width * helpTipFrame->getScaleX(), frame.height * helpTipFrame->getScaleY());
    const eng::Point now = helpTipFrame->getPosition();
    const eng::Point at = TipPlacement::place(area, size, obstacles, tipPlaced ? &now : nullptr);
    tipPlaced = true;
    helpTipFrame->setPosition(at);
    helpTipLabel->setPosition(at.x, at.y - TIP_LABEL_DROP);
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
