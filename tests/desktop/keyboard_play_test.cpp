// Playing a level from the keyboard: the touches the keys make, and a level
// won with nothing but keys.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "desktop/KeyboardAim.h"
#include "engine/controls/Button.h"
#include "level/CAimLine.h"
#include "level/CGameScene.h"
#include "shell/CSceneManager.h"
#include "support/TestHost.h"
#include "ui/CUINodeCache.h"

namespace {

struct Emitted {
    TouchPhase phase;
    eng::Point at;
};

struct Recorder {
    std::vector<Emitted> touches;
    KeyboardAim aim{[this](TouchPhase phase, const eng::Point& p) { touches.push_back({phase, p}); }};
};

double aimDegrees(const eng::Point& direction) { return std::atan2(direction.y, direction.x) * 180.0 / M_PI; }

const eng::Point kFiringPoint(160, 170);
const eng::Point kSwapPicture(159, 55);

}  // namespace

TEST(KeyboardAim, TurnsHoldAFingerOnTheAimAndFireLiftsIt) {
    Recorder r;
    r.aim.turn(1);
    r.aim.turn(-5);
    r.aim.fire();
    r.aim.fire();  // again, with no finger down: a tap along the same aim
    const std::vector<TouchPhase> phases = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Began,
                                            TouchPhase::Ended};
    ASSERT_EQ(r.touches.size(), phases.size());
    for (size_t i = 0; i < phases.size(); ++i) EXPECT_EQ(r.touches[i].phase, phases[i]) << i;
    EXPECT_EQ(r.aim.angle(), 86);
    EXPECT_NEAR(aimDegrees(r.touches[0].at - kFiringPoint), 91, 1e-3);
    for (size_t i = 1; i < phases.size(); ++i) EXPECT_NEAR(aimDegrees(r.touches[i].at - kFiringPoint), 86, 1e-3);
    EXPECT_FALSE(r.aim.fingerDown());
}

TEST(KeyboardAim, TabSlidesAHeldFingerBelowTheLauncherThenTapsTheSwapPicture) {
    Recorder r;
    r.aim.turn(5);
    r.touches.clear();
    r.aim.swap();
    ASSERT_EQ(r.touches.size(), 4u);
    EXPECT_EQ(r.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(r.touches[1].phase, TouchPhase::Ended);
    EXPECT_LT(r.touches[1].at.y, kFiringPoint.y - 30) << "lifted where it fires nothing";
    EXPECT_EQ(r.touches[2].phase, TouchPhase::Began);
    EXPECT_EQ(r.touches[3].phase, TouchPhase::Ended);
    EXPECT_EQ(r.touches[2].at, kSwapPicture);
    EXPECT_EQ(r.aim.angle(), 95) << "the aim is kept for the next turn";

    r.touches.clear();
    r.aim.swap();  // no finger down: only the tap
    EXPECT_EQ(r.touches.size(), 2u);
    r.aim.turn(1);
    r.touches.clear();
    r.aim.reset();
    ASSERT_EQ(r.touches.size(), 1u);
    EXPECT_EQ(r.touches[0].phase, TouchPhase::Cancelled);
    EXPECT_EQ(r.aim.angle(), KeyboardAim::kStartAngle);
}

// Every aim the keys can reach obeys the level's own rule (steeper than 15
// degrees, shown, along the key's angle); turning further stops at the limit.
TEST(KeyboardAim, EveryReachableAimPassesTheLevelsAimRule) {
    for (int degrees = KeyboardAim::kMinAngle; degrees <= KeyboardAim::kMaxAngle; ++degrees) {
        eng::Point direction(0, 1);
        ASSERT_EQ(CAimLine::aimForTouch(KeyboardAim::aimPoint(degrees), direction), CAimLine::Change::Show) << degrees;
        EXPECT_NEAR(aimDegrees(direction), degrees, 1e-3);
    }
    struct Case {
        int turn;
        int presses;
        int angle;
    } cases[] = {{-5, 40, KeyboardAim::kMinAngle}, {5, 40, KeyboardAim::kMaxAngle}, {-1, 3, 87}, {1, 200, 164}};
    for (const Case& c : cases) {
        Recorder r;
        for (int i = 0; i < c.presses; ++i) r.aim.turn(c.turn);
        EXPECT_EQ(r.aim.angle(), c.angle) << c.turn << " x " << c.presses;
        eng::Point direction(0, 1);
        EXPECT_EQ(CAimLine::aimForTouch(r.touches.back().at, direction), CAimLine::Change::Show);
    }
}

namespace {

bool inField(const CActor* b) {
    return !b->isStatus(STATUS_FLYING) && !b->isStatus(STATUS_FALLING) && !b->isStatus(STATUS_POPPED);
}

// What a player sees: the bubbles hanging in the field.
std::vector<CActor*> hanging(CGameScene* screen) {
    std::vector<CActor*> out;
    for (eng::Ref* r : *screen->m_bubbleList)
        if (inField(static_cast<CActor*>(r))) out.push_back(static_cast<CActor*>(r));
    return out;
}

// The first bubble a straight shot towards `target` would touch.
const CActor* firstTouched(const std::vector<CActor*>& field, const CActor* target) {
    const eng::Point to = target->getPosition() - kFiringPoint;
    const float length = std::sqrt(to.x * to.x + to.y * to.y);
    const eng::Point along(to.x / length, to.y / length);
    const CActor* first = nullptr;
    float firstAt = 1e9f;
    for (const CActor* b : field) {
        const eng::Point rel = b->getPosition() - kFiringPoint;
        const float t = rel.x * along.x + rel.y * along.y;
        const float off = std::fabs(rel.x * along.y - rel.y * along.x);
        if (t <= 0 || off >= 28.8f) continue;
        const float contact = t - std::sqrt(28.8f * 28.8f - off * off);
        if (contact < firstAt) {
            firstAt = contact;
            first = b;
        }
    }
    return first;
}

// The lowest bubble whose straight shot first touches one of the colour
// (any colour when none is given).
CActor* lowestInSight(const std::vector<CActor*>& field, int colour) {
    CActor* best = nullptr;
    for (CActor* b : field) {
        if (colour >= 0 && b->m_type != colour) continue;
        const CActor* first = firstTouched(field, b);
        if (!first || (colour >= 0 && first->m_type != colour)) continue;
        if (!best || b->getPositionY() < best->getPositionY()) best = b;
    }
    return best;
}

int degreesTo(const CActor* b) {
    const eng::Point to = b->getPosition() - kFiringPoint;
    return static_cast<int>(std::lround(std::atan2(to.y, to.x) * 180.0 / M_PI));
}

}  // namespace

// A player who only has a keyboard: turns the aim to the lowest bubble of
// the loaded colour they can see (swapping when there is none), fires, and
// waits for the shot to settle, until the level is won.
TEST(KeyboardPlay, ALevelIsWonByKeysAlone) {
    TestHost::Options options;
    options.pixels = false;
    TestHost host(options);
    host.step(2);
    CGameScene::startDebugLevel(5);  // four colours in a mixed cluster: many shots, swaps among them
    CGameScene* screen = CGameScene::sharedScene();
    DesktopHost& desktop = host.host();
    for (int i = 0; i < 60 * 20 && !screen->isState(CGameScene::GAME_STATE_NORMAL); ++i) host.step();
    ASSERT_TRUE(screen->isState(CGameScene::GAME_STATE_NORMAL));

    int shots = 0, swaps = 0;
    for (int frame = 0; frame < 60 * 240 && !CGameScene::sharedScene()->gameWin; ++frame) {
        CActor* loaded = screen->loadedBubble();
        const bool ready = screen->isState(CGameScene::GAME_STATE_NORMAL) && !CGameScene::sharedScene()->m_fireBubble &&
                           loaded && loaded->getPosition() == kFiringPoint && CGameScene::sharedScene()->allowFire;
        if (!ready) {
            host.step();
            continue;
        }
        const std::vector<CActor*> field = hanging(screen);
        CActor* target = lowestInSight(field, loaded->m_type);
        if (!target && shots % 2 == 0) {
            desktop.keyDown(HostKey::Tab);
            ++swaps;
            host.step(12);
            target = lowestInSight(hanging(screen), screen->loadedBubble()->m_type);
        }
        if (!target) target = lowestInSight(field, -1);
        ASSERT_NE(target, nullptr) << "nothing in sight after " << shots << " shots";
        const int want = std::clamp(degreesTo(target), KeyboardAim::kMinAngle, KeyboardAim::kMaxAngle);
        for (int guard = 0; guard < 400 && desktop.keyboardAim().angle() != want; ++guard) {
            const int left = want - desktop.keyboardAim().angle();
            desktop.keyDown(left > 0 ? HostKey::Left : HostKey::Right, std::abs(left) >= 5, guard > 0);
            host.step();
        }
        desktop.keyDown(shots % 2 ? HostKey::Enter : HostKey::Space);
        ++shots;
        host.step();
    }
    EXPECT_TRUE(CGameScene::sharedScene()->gameWin) << "after " << shots << " shots";
    EXPECT_GE(shots, 5);
    EXPECT_GE(swaps, 1);
    EXPECT_GE(screen->m_stars, 1);
    EXPECT_TRUE(host.logContains("the level is won"));
}

// In play the back key presses the top bar's pause button, as a tap would.
TEST(KeyboardPlay, EscPressesThePauseButtonInPlay) {
    TestHost::Options options;
    options.pixels = false;
    TestHost host(options);
    host.step(2);
    CGameScene::startDebugLevel(1);
    CGameScene* screen = CGameScene::sharedScene();
    for (int i = 0; i < 60 * 20 && !screen->isState(CGameScene::GAME_STATE_NORMAL); ++i) host.step();
    ASSERT_TRUE(screen->isState(CGameScene::GAME_STATE_NORMAL));
    eng::Node* top = CUINodeCache::sharedUINodeCache()->UINodeByName("game_top");
    auto* pause = top ? dynamic_cast<eng::Button*>(top->getChildByTag(5)) : nullptr;
    ASSERT_NE(pause, nullptr);
    std::vector<int> events;
    pause->addHandler([&](eng::Ref*, int event) { events.push_back(event); },
                      eng::CONTROL_EVENT_TOUCH_DOWN | eng::CONTROL_EVENT_TOUCH_UP_INSIDE);
    host.host().keyDown(HostKey::Escape);
    host.step();
    EXPECT_EQ(events, (std::vector<int>{eng::CONTROL_EVENT_TOUCH_DOWN, eng::CONTROL_EVENT_TOUCH_UP_INSIDE}));
}
