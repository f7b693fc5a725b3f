// The world map's top-bar counters, its sliding settings panel and the
// decoration crossing the map (birds and clouds on the first map, sand gusts
// on the second).
#include <algorithm>

#include "actors/CActor.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/controls/Button.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Animation.h"
#include "engine/render/Texture.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "kit/QPLKit.h"
#include "platform/CNetworkKit.h"
#include "data/CCamera.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

constexpr float PANEL_CLOSED_X = 305;
// Open, the panel's picture ends at the window's right edge (at 210 its
// rounded edge was cut off).
constexpr float PANEL_OPEN_X = 195;
constexpr float PANEL_SLIDE_SECONDS = 0.2f;
// The lives count has no place of its own in the bar's document: it is set this far left of the
// timer's place, tag 4.
constexpr float LIVES_LEFT_OF_TIMER = 43;
constexpr int DECORATION_Z = 8;
constexpr int BIRD_EFFECT = 7;
constexpr int CLOUD_EFFECT = 8;
// The word shown in the countdown's place while the lives are full.
constexpr int LIVES_FULL_TAG = 40;
constexpr float LIVES_FULL_FONT_SIZE = 12;
constexpr float LIVES_FULL_WIDTH = 58;

// Gives null when the atlas cannot be made, and the label members then hold that null, so code
// that writes to them tests first, as setDigits() does. The atlas begins at '.' and runs in ASCII
// order: '0' is cell 2 and ':' is cell 12.
eng::LabelAtlas* digits(const char* atlas, int w, int h, const char* text, const eng::Point& at, eng::Node* parent) {
    eng::LabelAtlas* label = eng::LabelAtlas::create(text, atlas, w, h, '.');
    if (!label) return nullptr;
    label->setAnchorPoint(eng::Point(0.5f, 0.5f));
    label->setPosition(at);
    parent->addChild(label, 5);
    return label;
}

void setDigits(eng::LabelAtlas* label, int value) {
    if (label) label->setString(eng::format("%d", value));
}

// The visible rectangle of the map, truncated as the flyers use it.
struct View {
    int x, y, w, h;
};
// Size times scale is the stretch of map on screen: a camera 320 wide at scale 1.5 shows 480 map
// units.
View cameraView() {
    const CCamera* c = CCamera::sharedCamera();
    return {static_cast<int>(c->position.x), static_cast<int>(c->position.y),
            static_cast<int>(c->size.width * c->scale), static_cast<int>(c->size.height * c->scale)};
}

// Both ends count: a base of 100 and a span of 20 give 100 to 120. A negative span is taken as
// zero, so below() gets at least 1 and the result is the base.
int randomIn(int base, int span) {
    return base + static_cast<int>(eng::Random::below(static_cast<uint32_t>(std::max(0, span) + 1)));
}

}  // namespace

void CMapScene::initMapTopBottom() {
    eng::Node* top = nodeNamed("map_top");
    if (!top) return;
    // The tagged children serve as place marks for the labels. A missing one puts its label at the
    // bar's origin instead of stopping the rest of the set-up.
    auto positionOf = [top](int tag) {
        eng::Node* child = top->getChildByTag(tag);
        return child ? child->getPosition() : eng::Point(0, 0);
    };
    m_gemsLabel = digits("number1.png", 10, 11, "0", positionOf(0), top);
    m_coinsLabel = digits("number1.png", 10, 11, "0", positionOf(2), top);
    m_livesLabel = digits("number1.png", 10, 11, "0", positionOf(4) - eng::Point(LIVES_LEFT_OF_TIMER, 0), top);
    // The labels are new, so the remembered values must go too; otherwise updateCountdown() would
    // see no change and leave the dots and the 0 standing.
    m_shownCountdown = -1;
    m_shownLives = -1;
    m_lifeTimerLabel = digits("number2.png", 9, 9, "...", positionOf(4), top);
    if (eng::Label* full =
            eng::Label::create(LocalizedString("UI_LIVES_FULL"), "Quicksand-Bold.ttf", LIVES_FULL_FONT_SIZE)) {
        full->setAnchorPoint(eng::Point(0.5f, 0.5f));
        full->setPosition(positionOf(4));
        full->setColor(eng::Color3B(255, 240, 200));
        full->enableOutline(eng::Color3B(90, 52, 24), 1.5f);
        // A long translation is shrunk to fit: a word 87 wide gets the scale 58 / 87, about 0.67.
        if (full->getContentSize().width > LIVES_FULL_WIDTH)
            full->setScale(LIVES_FULL_WIDTH / full->getContentSize().width);
        full->setVisible(false);
        top->addChild(full, 5, LIVES_FULL_TAG);
    }
    // Cleared first, so that a bar without the holder leaves null here and updateLabelInfo() skips
    // the star count.
    m_starsLabel = nullptr;
    if (eng::Node* holder = top->getChildByTag(6)) m_starsLabel = dynamic_cast<eng::Label*>(holder->getChildByTag(1));
    // Both targets are absolute and taken from the scale the node has now: a node at 0.5 swings
    // between 0.6 and 0.5, one second each way.
    if (eng::Node* change = top->getChildByTag(7))
        change->runAction(eng::RepeatForever::create(eng::Sequence::createWith(
            eng::ScaleTo::create(1.0f, 1.2f * change->getScaleX(), 1.2f * change->getScaleY()),
            eng::ScaleTo::create(1.0f, change->getScaleX(), change->getScaleY()))));
    updateLabelInfo();
}

void CMapScene::updateLabelInfo() {
    const CRecordManager* record = CRecordManager::sharedRecord();
    setDigits(m_gemsLabel, record->gems);
    setDigits(m_coinsLabel, record->coins);
    setDigits(m_livesLabel, record->lives);
    if (!m_starsLabel) return;
    // The monthly total takes three stars a level and drops the first thousand ids: an
    // m_maxLevelId of 1030 gives 3090 - 3000 = 90.
    if (m_monthly)
        m_starsLabel->setString(eng::format(
            "%d / %d", eng::UserDefault::shared().getIntegerForKey("myMonthlyTotalStar"), m_maxLevelId * 3 - 3000));
    else
        m_starsLabel->setString(eng::format("%d / %d", record->totalStars, NORMAL_STAR_TOTAL));
}

void CMapScene::updateCountdown() {
    CRecordManager* record = CRecordManager::sharedRecord();
    // Full lives have no countdown to show: the bar says they are full.
    const bool full = record->lives >= CRecordManager::MAX_LIVES;
    if (m_lifeTimerLabel) m_lifeTimerLabel->setVisible(!full);
    if (eng::Node* top = nodeNamed("map_top"))
        if (eng::Node* word = top->getChildByTag(LIVES_FULL_TAG)) word->setVisible(full);
    // The text is rebuilt just when the countdown differs from the one last shown, so this can be
    // called often at little cost.
    if (record->lifeCountdown != m_shownCountdown) {
        // With full lives a changed countdown is put back to the whole refill time, so the next
        // life lost starts a full wait.
        if (record->lives > CRecordManager::MAX_LIVES - 1) record->lifeCountdown = CRecordManager::LIFE_REFILL_SECONDS;
        // A correction may leave the countdown below zero for up to a second.
        const int shown = std::max(0, record->lifeCountdown);
        if (m_lifeTimerLabel) m_lifeTimerLabel->setString(eng::format("%02d:%02d", shown / 60, shown % 60));
        // The record's own value is remembered, not the one raised to zero; with a countdown of -1
        // a remembered 0 would differ at each call and rewrite the label.
        m_shownCountdown = record->lifeCountdown;
    }
    if (record->lives != m_shownLives) {
        setDigits(m_livesLabel, record->lives);
        m_shownLives = record->lives;
    }
}

// --- the settings panel -----------------------------------------------------------------------

void CMapScene::initMapSet() {
    eng::Node* panel = nodeNamed("map_setting");
    if (!panel) return;
    eng::UserDefault& settings = eng::UserDefault::shared();
    // Both pictures are read from the stored settings, so a toggle must store its new value before
    // it calls this.
    if (auto* sound = dynamic_cast<eng::Button*>(panel->getChildByTag(5)))
        sound->setBackgroundImageForState(settings.getBoolForKey("MySoundOn") ? "sound_on.png" : "sound_off.png",
                                          eng::ControlState::Normal);
    if (auto* music = dynamic_cast<eng::Button*>(panel->getChildByTag(6)))
        music->setBackgroundImageForState(settings.getBoolForKey("MyMusicOn") ? "music_on.png" : "music_off.png",
                                          eng::ControlState::Normal);
}

void CMapScene::handleSettingButton(eng::Node* panel, int tag) {
    eng::UserDefault& settings = eng::UserDefault::shared();
    switch (tag) {
    case 0: {
        initMapSet();
        const int moving = panel->numberOfRunningActions();
        eng::log("parentNode->numberOfRunningActions(): %d", moving);
        // A tap during the slide is dropped: a second MoveTo would pull the panel the other way
        // while the first still runs.
        if (moving != 0) break;
        const float x = m_settingsOpen ? PANEL_CLOSED_X : PANEL_OPEN_X;
        panel->runAction(eng::MoveTo::create(PANEL_SLIDE_SECONDS, eng::Point(x, panel->getPositionY())));
        // Flipped as the slide starts, so the flag tells where the panel is heading, and the count
        // of running actions tells whether it has arrived.
        m_settingsOpen = !m_settingsOpen;
        break;
    }
    case 4:
        CNetworkKit::getFree("free_gems", true);
        break;
    case 5:
        settings.setBoolForKey("MySoundOn", !settings.getBoolForKey("MySoundOn"));
        settings.flush();
        initMapSet();
        break;
    case 6: {
        const bool on = !settings.getBoolForKey("MyMusicOn");
        settings.setBoolForKey("MyMusicOn", on);
        // The stored flag alone would leave the current track as it is, so the music is also
        // started or stopped here.
        if (on)
            QPLKit::playBackgroundMusic("map_bg.mp3", true);
        else
            QPLKit::stopBackgroundMusic();
        settings.flush();
        initMapSet();
        break;
    }
    default:
        break;
    }
}

// --- decoration -----------------------------------------------------------------------------------

void CMapScene::updateDecoration(bool secondPassed) {
    // Without secondPassed the tests on seconds below would hold for each frame of a matching
    // second and flood the map with flyers.
    if (m_monthly || !secondPassed) return;
    if (m_mapVariant == 0) {
        // Four of the six values from 0 to 5 pass, so one or two birds come at about two of three
        // tenth seconds. The clouds below have no such draw.
        if (seconds % 10 == 0 && eng::Random::below(6) <= 3) {
            const int birds = 1 + static_cast<int>(eng::Random::below(2));
            for (int i = 0; i < birds; ++i) FlyBird();
        }
        if (seconds % 20 == 0) {
            const int clouds = 1 + static_cast<int>(eng::Random::below(2));
            for (int i = 0; i < clouds; ++i) FlyColud();
        }
        return;
    }
    if (seconds % 5 != 0) return;
    eng::Animation* sand = eng::AnimationCache::shared().animationByName("sand");
    CActor* gust = CActor::AllocActor(KIND_SAND, -1, eng::Point(620, 20), DECORATION_Z);
    if (!gust) return;
    // The anchor is the lower right corner, so the picture reaches left and up from (620, 20).
    gust->setAnchorPoint(eng::Point(1, 0));
    if (sand) gust->runAction(eng::Animate::create(sand));
}

void CMapScene::FlyBird() {
    const View v = cameraView();
    eng::Point p[3];
    for (eng::Point& point : p) {
        point.x = float(randomIn(v.x, v.w));
        point.y = float(randomIn(v.y, v.h));
    }
    CActor* bird = CActor::AllocActor(KIND_FLYER, -1, p[0], DECORATION_Z);
    if (!bird) return;
    bird->m_effect = BIRD_EFFECT;
    bird->m_timer = 0;
    // The first control point repeats the start, so three random points fill a curve that takes
    // four.
    bird->m_bezier.control1 = p[0];
    bird->m_bezier.control2 = p[1];
    bird->m_bezier.end = p[2];
    // The start lies inside the view, so the bird fades in rather than popping up.
    bird->setOpacity(0);
    bird->runAction(eng::FadeIn::create(2.0f));
    if (eng::Animation* flap = eng::AnimationCache::shared().animationByName("birdFly"))
        bird->runAction(eng::Repeat::create(eng::Animate::create(flap), 999));
}

void CMapScene::FlyColud() {
    const char* image = eng::Random::next() % 2 == 0 ? "colud1.png" : "colud2.png";
    CActor* cloud = CActor::actorWithFile(KIND_FLYER, DECORATION_Z, image);
    if (!cloud) return;
    cloud->m_effect = CLOUD_EFFECT;
    const View v = cameraView();
    const eng::Size size = cloud->getContentSize();
    const int cw = static_cast<int>(size.width), ch = static_cast<int>(size.height);
    eng::Point from, to;
    // Two separate draws choose the sideways and the up or down heading, which makes four
    // diagonals. A cloud going left starts just past the view: with v.x 100, v.w 320 and cw 80 it
    // runs from 500 to -80. One going right starts beyond the map's left edge instead.
    if (eng::Random::next() % 2 == 1) {
        from.x = float(-cw);
        to.x = float(cw + NORMAL_WIDTH);
    } else {
        from.x = float(v.x + v.w + cw);
        to.x = float(-cw);
    }
    if (eng::Random::next() % 2 == 1) {
        from.y = float(v.y + v.h + ch);
        to.y = float(-ch);
    } else {
        from.y = float(v.y - ch);
        to.y = float(ch + NORMAL_HEIGHT);
    }
    cloud->setPosition(from);
    // The crossing takes 40 to 50 whole seconds whatever its length, so clouds on longer ways move
    // faster.
    cloud->runAction(eng::MoveTo::create(float(40 + eng::Random::below(11)), to));
}

void CMapScene::closeSettingsPanel() {
    eng::Node* panel = nodeNamed("map_setting");
    // Unlike the panel's own button this never opens it: a closed or sliding panel is left alone,
    // so a call during a slide has no effect and is not made up for later.
    if (!panel || !m_settingsOpen || panel->numberOfRunningActions() != 0) return;
    panel->runAction(eng::MoveTo::create(PANEL_SLIDE_SECONDS, eng::Point(PANEL_CLOSED_X, panel->getPositionY())));
    m_settingsOpen = false;
}
