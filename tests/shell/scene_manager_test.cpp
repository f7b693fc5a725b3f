// Screen switching: when a switch happens, what it replaces, what re-entering
// a screen resets; and the manager's one-second timer.
#include <gtest/gtest.h>

#include "actors/CAnimation.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"
#include "shell/CMenuScene.h"
#include "shell/CSceneManager.h"
#include "ui/CSceneNode.h"
#include "shell/CSplashScene.h"
#include "support/TestHost.h"
#include "ui/CUINodeCache.h"

namespace {

// Follows CSceneManager from a request for a screen to the frame that carries it out, first with
// bare counting screens and then with the real game run headless. The counting screens tally the
// hooks and pass release and update on to the base, so the base's own bookkeeping still takes
// place. A request goes to nextScene, waits in pendingScreen if a screen is already showing, and
// is taken up when the director draws a frame. The last tests call the manager's one-second timer
// directly and then let the engine run it.
struct CountingScreen : CSceneNode {
    int inits = 0, releases = 0, updates = 0;
    void initScene() override { ++inits; }
    void releaseScene() override {
        ++releases;
        CSceneNode::releaseScene();
    }
    bool updateScene(float dt) override {
        ++updates;
        return CSceneNode::updateScene(dt);
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The null target lets the director draw frames without a window or pixels.
        eng::Renderer::shared().init(eng::RenderTarget::Null, 640, 960, "");
        eng::Director::shared().setFrameSize(640, 960);
        eng::Director::shared().setDesignResolutionSize(320, 480);
        a = new CountingScreen();
        b = new CountingScreen();
    }
    // The manager and the director go first, while the screens they may still point to are alive.
    // The fixture's own references from new are given up last.
    void TearDown() override {
        CSceneManager::purgeSceneManager();
        eng::Director::shared().end();
        a->release();
        b->release();
    }
    void frame() { eng::Director::shared().drawScene(1.0f / 60.0f); }

    CountingScreen* a = nullptr;
    CountingScreen* b = nullptr;
};

}  // namespace

TEST_F(SceneManagerTest, FirstRequestSwitchesAtOnceLaterOnesWaitForAFrame) {
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    // Nothing is showing yet, so the switch happens inside the call and no frame is needed.
    manager->nextScene(a);
    EXPECT_EQ(manager->currentScreen, a);
    EXPECT_EQ(manager->pendingScreen, nullptr);
    EXPECT_EQ(a->inits, 1);

    manager->nextScene(b);
    EXPECT_EQ(manager->currentScreen, a);
    EXPECT_EQ(manager->pendingScreen, b);
    frame();
    EXPECT_EQ(manager->currentScreen, b);
    EXPECT_EQ(b->inits, 1);
    EXPECT_EQ(a->releases, 1);
    EXPECT_FALSE(eng::Director::shared().isInTransition());
}

TEST_F(SceneManagerTest, TwoRequestsBeforeAFrameShowTheLastOnce) {
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    manager->nextScene(a);
    manager->nextScene(b);
    manager->nextScene(b);
    // The first frame makes the switch; the second would reveal a repeated entry, as b's init
    // count would then be 2.
    frame();
    frame();
    EXPECT_EQ(manager->currentScreen, b);
    EXPECT_EQ(b->inits, 1);
}

TEST_F(SceneManagerTest, CurrentScreenIsUpdatedBeforeThePendingSwitch) {
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    manager->nextScene(a);
    frame();
    // Taken after a frame has run, so that exactly one more update can be expected of the
    // switching frame.
    int updatesOfA = a->updates;
    manager->nextScene(b);
    frame();
    EXPECT_EQ(a->updates, updatesOfA + 1);  // a still ran its update in the switching frame
    frame();
    EXPECT_GE(b->updates, 1);
}

TEST_F(SceneManagerTest, ReenteredScreenStartsFreshButKeepsItsState) {
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    manager->nextScene(a);
    a->setState(5);
    // Pushes 5 and makes 6 the current state, so the stack holds one entry before the screen is
    // left. On the return the stack is empty and the status bits are clear, but the state is still
    // 6.
    a->nextState(6);
    a->addStatus(0x4);
    manager->nextScene(b);
    frame();
    manager->nextScene(a);
    frame();
    EXPECT_EQ(a->inits, 2);
    EXPECT_EQ(a->status, 0);
    EXPECT_EQ(a->state, 6);
    ASSERT_NE(a->stateStack, nullptr);
    EXPECT_EQ(a->stateStack->count(), 0u);
    EXPECT_TRUE(a->running);
    EXPECT_FALSE(b->running);
}

// The real screens, booted headless: only the way into the story fades.
TEST(SceneFlow, OnlyTheStoryIsEnteredWithAHalfSecondCrossFade) {
    TestHost::Options options;
    options.pixels = false;
    TestHost game(options);
    eng::Director& director = eng::Director::shared();
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    game.step(2);
    ASSERT_EQ(manager->currentScreen, CMenuScene::sharedScene());
    EXPECT_FALSE(director.isInTransition());  // the first screen is simply run

    game.tap(160, 240);  // the story was never seen
    ASSERT_EQ(manager->currentScreen, CSplashScene::sharedScene());
    EXPECT_TRUE(director.isInTransition());
    game.step(24);  // 0.4 s into the fade
    EXPECT_TRUE(director.isInTransition());
    // 24 + 12 = 36 frames at 60 a second are 0.6 s, safely past the end of the half-second fade.
    game.step(12);  // past 0.5 s
    EXPECT_FALSE(director.isInTransition());

    game.tap(260, 60);  // the story's skip button
    EXPECT_EQ(manager->currentScreen, CMapScene::sharedScene());
    EXPECT_FALSE(director.isInTransition());

    game.restart();  // the story is seen now: title to map, no fade
    game.step(2);
    game.tap(160, 240);
    // The shared objects are fetched anew here, because the pointers taken above date from before
    // the restart.
    EXPECT_EQ(CSceneManager::sharedSceneManager()->currentScreen, CMapScene::sharedScene());
    EXPECT_FALSE(eng::Director::shared().isInTransition());
}

TEST(SceneFlow, ASwitchEmptiesTheNodeCacheAndTheAnimationBanks) {
    TestHost::Options options;
    options.pixels = false;
    TestHost game(options);
    game.step(2);
    CSceneManager* manager = CSceneManager::sharedSceneManager();
    ASSERT_TRUE(CAnimation::LoadAnimations("a.bin"));
    // Makes sure there is something to empty; otherwise the zero expected after the switch would
    // prove nothing.
    ASSERT_GT(CAnimation::bankCount(), 0);
    eng::Node* panel = eng::Node::create();
    manager->currentScreen->addChild(panel);
    CUINodeCache::sharedUINodeCache()->addUINode(panel, "panel");

    auto* next = new CountingScreen();
    manager->nextScene(next);
    game.step(1);
    EXPECT_EQ(manager->currentScreen, next);
    EXPECT_EQ(CUINodeCache::sharedUINodeCache()->UINodeByName("panel"), nullptr);
    EXPECT_EQ(CAnimation::bankCount(), 0);
    // The game is shut down before the test gives up its own reference, so the screen is not lost
    // while it is still the current one.
    game.quit();
    next->release();
}

namespace {

struct TimerCase {
    int lives, countdown;
    int64_t serverTime;
    int livesAfter, countdownAfter;
    int64_t serverTimeAfter;
    bool refilled;
};

}  // namespace

// One call stands for one second: a positive server time grows by 1000, while 0 and -1 are left as
// they are. Below five lives the countdown drops by one, and on reaching zero or less it gives a
// life and starts again at 1500. In the first case 1 becomes 0, so 3 lives become 4; in the third,
// -20 is overdue and gives one life, not several.
TEST(SceneManagerTimer, EachSecondMovesTheServerClockAndRefillsBelowTheCap) {
    const TimerCase cases[] = {
        {3, 1, 5000, 4, 1500, 6000, true},    // the last second of a countdown gives a life
        {3, 700, 0, 3, 699, 0, false},        // no server time held: the clock stays unset
        {4, -20, -1, 5, 1500, -1, true},      // a correction left the countdown overdue
        {5, 700, 5000, 5, 700, 6000, false},  // full: only the clock moves
    };
    TestHost::Options options;
    options.pixels = false;
    TestHost game(options);
    for (const TimerCase& c : cases) {
        // Fetched again for each case, since a refill in the case before purges the record object
        // and would leave an older pointer dangling.
        CRecordManager* record = CRecordManager::sharedRecord();
        record->lives = c.lives;
        record->lifeCountdown = c.countdown;
        record->serverTime = c.serverTime;
        // Without this, the FREE_LIFES line of an earlier refill would be found in a case that
        // gives no life.
        game.clearLog();
        CSceneManager::sharedSceneManager()->scheduleTimer();
        EXPECT_EQ(record->lives, c.livesAfter) << c.lives << "/" << c.countdown;
        EXPECT_EQ(record->lifeCountdown, c.countdownAfter) << c.lives << "/" << c.countdown;
        EXPECT_EQ(record->serverTime, c.serverTimeAfter) << c.lives << "/" << c.countdown;
        EXPECT_EQ(game.logContains("FREE_LIFES"), c.refilled) << c.lives << "/" << c.countdown;
        if (!c.refilled) continue;
        // The life is saved at once, as a crash right after would find it.
        CRecordManager::purgeRecoreManager();
        // The copy in memory has just been purged, so the lives read here can come only from what
        // was saved.
        CRecordManager::sharedRecord()->readRecord();
        EXPECT_EQ(CRecordManager::sharedRecord()->lives, c.livesAfter);
    }
}

// The countdown falls from 1500 to 1497 in three seconds, stands still for the five in the
// background, and reaches 1495 two seconds after the return. The time away is not caught up by
// this timer.
TEST(SceneManagerTimer, RunsWithTheEngineAndStopsInTheBackground) {
    TestHost::Options options;
    options.pixels = false;
    TestHost game(options);
    CRecordManager* record = CRecordManager::sharedRecord();
    record->lives = 2;
    record->lifeCountdown = 1500;
    game.stepSeconds(3);
    EXPECT_EQ(record->lifeCountdown, 1497);
    game.background();
    game.stepSeconds(5);
    EXPECT_EQ(record->lifeCountdown, 1497);
    game.foreground();
    game.stepSeconds(2);
    EXPECT_EQ(record->lifeCountdown, 1495);
}
