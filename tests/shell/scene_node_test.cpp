// The screen base: state stack, status bits, counters, selector resolution,
// entering and leaving the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "ui/CSceneNode.h"

namespace {

// Exercises the screen base directly, without a director or a manager, by calling its methods and
// reading its public fields. Most tests use a screen on the stack with an empty initScene and a
// handleButton that counts its calls. The last test enters and leaves the stage by hand and
// records log lines and hooks in one journal, so that their order can be compared as a whole.
struct Screen : CSceneNode {
    int buttons = 0;
    void initScene() override {}
    void handleButton(eng::Ref*, int) override { ++buttons; }
};

}  // namespace

// nextState pushes the state being left: 1 and then 2 go on the stack while 3 becomes current. The
// pops therefore give 2 and then 1.
TEST(SceneNode, StateStackPushesAndPops) {
    Screen s;
    s.setState(1);
    s.nextState(2);
    s.nextState(3);
    s.backState();
    EXPECT_EQ(s.state, 2);
    s.backState();
    EXPECT_EQ(s.state, 1);
    s.backState();  // empty stack leaves the state alone
    EXPECT_EQ(s.state, 1);
}

// The current state is -1 when nextState runs, so the stack stays empty and backState has nothing
// to return to.
TEST(SceneNode, StateMinusOneIsNeverPushed) {
    Screen s;
    s.setState(-1);
    s.nextState(4);
    s.backState();
    EXPECT_EQ(s.state, 4);
}

TEST(SceneNode, SetStateResetsStateFrames) {
    Screen s;
    s.updateScene(0.016f);
    s.updateScene(0.016f);
    EXPECT_EQ(s.stateFrames, 2);
    s.setState(7);
    EXPECT_EQ(s.stateFrames, 0);
}

// The three calls treat a mask of several bits differently from a plain OR: adding does nothing if
// one of its bits is already set, and the query is true as soon as one bit matches.
TEST(SceneNode, StatusBitsAreAllOrNothing) {
    Screen s;
    s.addStatus(0x10);
    s.addStatus(0x30);  // 0x10 already set: 0x20 stays clear
    EXPECT_EQ(s.status, 0x10);
    EXPECT_TRUE(s.isStatus(0x30));
    s.removeStatus(0x30);  // any bit set: all of the mask clears
    EXPECT_EQ(s.status, 0);
    s.addStatus(0x30);
    EXPECT_EQ(s.status, 0x30);
}

// A step of 1.7 s counts as one second and the other 0.7 s is lost, so the accumulator is 0 and
// the next second needs two full halves.
TEST(SceneNode, SecondsDropTheExcess) {
    Screen s;
    EXPECT_TRUE(s.updateScene(1.7f));
    EXPECT_EQ(s.seconds, 1);
    EXPECT_FLOAT_EQ(s.secondAccumulator, 0.0f);
    EXPECT_FALSE(s.updateScene(0.5f));
    EXPECT_TRUE(s.updateScene(0.5f));
    EXPECT_EQ(s.seconds, 2);
}

TEST(SceneNode, CountersWrapAfter9999) {
    Screen s;
    s.frameCounter = 9998;
    s.stateFrames = 9998;
    const int expected[] = {9999, 0, 1};
    for (int e : expected) {
        // A step of zero time still counts as a frame, so the counters move while the seconds do
        // not.
        s.updateScene(0.0f);
        EXPECT_EQ(s.frameCounter, e);
        EXPECT_EQ(s.stateFrames, e);
    }
}

TEST(SceneNode, OnlyHandleButtonOnItselfResolves) {
    Screen s, other;
    auto handler = s.resolveControlSelector(&s, "handleButton");
    ASSERT_TRUE(handler);
    handler(nullptr, 32);
    EXPECT_EQ(s.buttons, 1);
    // The name is right but the target is another screen, so nothing resolves; the next line has
    // the right target and a wrong name.
    EXPECT_FALSE(s.resolveControlSelector(&other, "handleButton"));
    EXPECT_FALSE(s.resolveControlSelector(&s, "onPlay"));
    EXPECT_TRUE(s.resolveMenuItemSelector(&s, "handleButton"));
}

TEST(SceneNode, OutOfRangeStringsReadEmpty) {
    Screen s;
    EXPECT_STREQ(s.stringAt(0), "");
    EXPECT_STREQ(s.stringAt(-1), "");
}

namespace {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
};

// A child that notes when it leaves the stage.
struct JournalNode : eng::Node {
    Journal* journal = nullptr;
    void onExit() override {
        journal->add("child exit");
        eng::Node::onExit();
    }
};

// A screen with the base's initScene and handleButton, noting its release.
struct BareScreen : CSceneNode {
    Journal* journal = nullptr;
    void releaseScene() override {
        // Notes the number of children before the base releases, which shows that they are still
        // attached when the hook is called.
        journal->add("release, children " + std::to_string(getChildren().size()));
        CSceneNode::releaseScene();
    }
};

}  // namespace

TEST(SceneNode, StageNotificationsRunInOrderAndTheBaseHooksSaySo) {
    Journal journal;
    eng::setLogSink([&](const std::string& line) { journal.add(line); }, false);
    auto* screen = new BareScreen();
    screen->journal = &journal;
    screen->onEnter();
    EXPECT_TRUE(screen->running);
    screen->handleButton(nullptr, 32);

    auto* child = new JournalNode();
    child->journal = &journal;
    screen->addChild(child);
    child->runAction(eng::MoveBy::create(1.0f, eng::Point(10, 0)));
    screen->onExit();
    // The sink refers to the local journal, so it is removed before the journal goes out of scope.
    eng::setLogSink(nullptr, true);

    EXPECT_EQ(journal.lines, (std::vector<std::string>{
                                 "CSceneNode::initScene : plz override",
                                 "CSceneNode::handleButton : plz override",
                                 "release, children 1",
                                 "child exit",
                                 "CSceneNode::onExit ",
                             }));
    EXPECT_FALSE(screen->running);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);  // removed with cleanup
    EXPECT_EQ(screen->stateStack, nullptr);
    // The test's own reference from new has kept the child alive after the screen dropped it,
    // which is why its parent and actions could still be read above.
    child->release();
    screen->release();
    // Frees what create left in the autorelease pool, such as the move action, as no director runs
    // here to do it.
    eng::AutoreleasePool::shared().drain();
}
