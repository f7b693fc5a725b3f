// Timing and sequencing of actions at 1/60 s steps.
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"

using namespace eng;
using enginetest::kFrame;
using enginetest::stepFrames;

// Puts actions on nodes and checks, after a set number of steps, where the nodes stand, which
// callbacks ran and how many actions are left. Running an action only registers it; time moves
// when stepFrames ticks the shared scheduler, so the expectations are frame counts: 0.1 s is 6
// steps, 0.5 s is 30. An action that has ended must have put its node on the target, so many end
// values are compared without a tolerance. The tests share one scheduler and one action manager,
// which the fixture empties before and after each test.
class ActionsTest : public enginetest::EngineFixture {
protected:
    // The node goes under the running stage at once, because actions stand still on a node that
    // has not entered.
    Node* child() {
        Node* n = Node::create();
        stage()->addChild(n);
        return n;
    }
};

// 1/60 has no exact float value, so sixty steps need not add up to exactly 1. The move must still
// be running after step 59 and be gone after step 60.
TEST_F(ActionsTest, OneSecondMoveEndsOnTheSixtiethStepOnItsExactTarget) {
    Node* n = child();
    n->setPosition(10, 20);
    n->runAction(MoveTo::create(1.0f, Point(70.3f, -13.7f)));
    stepFrames(59);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    EXPECT_NE(n->getPosition(), Point(70.3f, -13.7f));
    stepFrames(1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPosition(), Point(70.3f, -13.7f));  // exact, not approximately
}

// Four actions share one node, each changing its own property. After 15 of 30 steps the scale is
// halfway from 1 to 3 and the opacity is 255 - (255 - 55) / 2 = 155.
TEST_F(ActionsTest, HalfwayValuesAreInterpolated) {
    Node* n = child();
    n->runAction(MoveBy::create(0.5f, Point(30, 60)));
    n->runAction(ScaleTo::create(0.5f, 3.0f));
    n->runAction(RotateBy::create(0.5f, 90));
    n->runAction(FadeTo::create(0.5f, 55));
    stepFrames(15);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 30, 1e-3);
    EXPECT_NEAR(n->getScaleX(), 2.0f, 1e-4);
    EXPECT_NEAR(n->getRotation(), 45, 1e-3);
    EXPECT_EQ(n->getOpacity(), 155);
    stepFrames(15);
    EXPECT_EQ(n->getPosition(), Point(30, 60));
    EXPECT_EQ(n->getScaleY(), 3.0f);
    EXPECT_EQ(n->getRotation(), 90);
    EXPECT_EQ(n->getOpacity(), 55);
}

TEST_F(ActionsTest, CallbackAfterMoveRunsInTheStepTheMoveEnds) {
    Node* n = child();
    int calledAtFrame = -1;
    // Declared outside the loop because the callback captures it by reference and reads the step
    // in progress.
    int frame = 0;
    Point seen;
    n->runAction(Sequence::createWith(MoveTo::create(0.25f, Point(5, 5)), CallFuncN::create([&](Node* target) {
                                          calledAtFrame = frame;
                                          seen = target->getPosition();
                                      })));
    // 0.25 s is 15 steps. The five further steps would expose a callback that came late, and a
    // callback that waited for the next step would record 16.
    for (frame = 1; frame <= 20; ++frame) stepFrames(1);
    EXPECT_EQ(calledAtFrame, 15);
    EXPECT_EQ(seen, Point(5, 5));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceRunsPartsOneAfterAnother) {
    Node* n = child();
    std::vector<std::string> order;
    n->runAction(Sequence::createWith(CallFunc::create([&] { order.push_back("first"); }),
                                      MoveBy::create(0.1f, Point(10, 0)), DelayTime::create(0.1f),
                                      CallFunc::create([&] { order.push_back("after delay"); }),
                                      MoveBy::create(0.1f, Point(0, 10))));
    stepFrames(1);
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    // Together with the first step this makes 12: six for the move and six for the delay. The
    // second callback has no length, so it runs in that same twelfth step.
    stepFrames(11);  // 0.2 s
    EXPECT_EQ(order, (std::vector<std::string>{"first", "after delay"}));
    EXPECT_EQ(n->getPositionX(), 10);
    // The last move may already have started on a tiny remainder of the twelfth step, hence the
    // tolerance on y but not on x.
    EXPECT_NEAR(n->getPositionY(), 0, 1e-3);
    stepFrames(6);
    EXPECT_EQ(n->getPosition(), Point(10, 10));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatCountsAndCarriesOn) {
    struct Case {
        unsigned times;
        int frames;
        int expectedCalls;
    };
    // One round takes 1/6 s, or 10 steps, and its callback comes at the end. So 29 steps complete
    // only two of three rounds, and a count of 0 must finish without a single call.
    for (const Case& c : {Case{3, 30, 3}, Case{3, 29, 2}, Case{1, 10, 1}, Case{0, 5, 0}}) {
        Node* n = child();
        int calls = 0;
        n->runAction(Repeat::create(
            Sequence::createWith(MoveBy::create(1.0f / 6, Point(1, 0)), CallFunc::create([&] { ++calls; })), c.times));
        stepFrames(c.frames);
        EXPECT_EQ(calls, c.expectedCalls) << c.times << " times, " << c.frames << " frames";
        // Long enough for the unfinished case to complete, and for a round too many to show up in
        // the calls or the position.
        stepFrames(60);
        EXPECT_EQ(calls, static_cast<int>(c.times));
        EXPECT_FLOAT_EQ(n->getPositionX(), static_cast<float>(c.times));
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, RepeatForeverKeepsGoingUntilStopped) {
    Node* n = child();
    int calls = 0;
    Action* forever = n->runAction(
        RepeatForever::create(Sequence::createWith(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    // A round lasts 6 steps, so 60 steps give 10 calls. Rounding must not build up over the
    // rounds, or the tenth call would slip past step 60.
    stepFrames(60);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    n->stopAction(forever);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    stepFrames(60);
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestPart) {
    Node* n = child();
    bool ended = false;
    n->runAction(Sequence::createWith(
        Spawn::createWith(MoveTo::create(0.5f, Point(50, 0)), ScaleTo::create(1.0f, 2.0f), FadeOut::create(0.25f)),
        CallFunc::create([&] { ended = true; })));
    // Here the fade and the move are over but the scale is only halfway, at 1.5. The callback has
    // to wait for the longest part, which ends at step 60.
    stepFrames(30);
    EXPECT_EQ(n->getPosition(), Point(50, 0));
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(n->getScale(), 1.5f, 1e-4);
    EXPECT_FALSE(ended);
    stepFrames(30);
    EXPECT_TRUE(ended);
    EXPECT_EQ(n->getScale(), 2.0f);
}

// No step is taken in this test: the counts and the tag lookup must be right immediately after
// each run or stop call.
TEST_F(ActionsTest, StoppingByTagAndAllCountsRunningActions) {
    Node* n = child();
    Action* tagged = MoveBy::create(1, Point(1, 1));
    tagged->setTag(7);
    n->runAction(tagged);
    n->runAction(RotateBy::create(1, 10));
    n->runAction(FadeIn::create(1));
    EXPECT_EQ(n->numberOfRunningActions(), 3u);
    EXPECT_EQ(n->getActionByTag(7), tagged);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    n->stopAllActions();
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, BezierPathsEndExactlyAndPassTheirControlPoints) {
    Node* n = child();
    n->setPosition(10, 10);
    // The two control points come first and the end point last. At the middle of the curve x is
    // (10 + 3 * 10 + 3 * 50 + 50) / 8 = 30.
    BezierConfig config{Point(10, 50), Point(50, 50), Point(50, 10)};
    n->runAction(BezierTo::create(0.5f, config));
    stepFrames(15);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);  // symmetric curve: middle at x 30
    EXPECT_NEAR(n->getPositionY(), 40, 1e-3);  // 10 + 0.75 * 40
    stepFrames(15);
    EXPECT_EQ(n->getPosition(), Point(50, 10));

    // BezierBy takes offsets from the node's place, so (5, 0) ends at (55, 10). The delay keeps
    // the second curve from moving the node until the first is done, and that curve's end is
    // absolute.
    n->runAction(BezierBy::create(0.5f, BezierConfig{Point(0, 10), Point(0, 10), Point(5, 0)}));
    n->runAction(Sequence::createWith(DelayTime::create(0.5f), QuadBezierTo::create(0.5f, Point(0, 0), Point(1, 2))));
    stepFrames(30);
    EXPECT_EQ(n->getPosition(), Point(55, 10));
    stepFrames(30);
    EXPECT_EQ(n->getPosition(), Point(1, 2));
}

// From 350 to 10 the short way is 20 degrees forward, so the middle is 360; the long way would
// pass 180. The end must read 10, not 370.
TEST_F(ActionsTest, RotateToTurnsTheShortWayAndEndsOnTheTarget) {
    Node* n = child();
    n->setRotation(350);
    n->runAction(RotateTo::create(0.5f, 10));
    stepFrames(15);
    EXPECT_NEAR(n->getRotation(), 360, 1e-3);
    stepFrames(15);
    EXPECT_EQ(n->getRotation(), 10);
}

TEST_F(ActionsTest, EasedActionsEndExactlyAndBackOutOvershoots) {
    for (auto curve :
         {EaseAction::Curve::In, EaseAction::Curve::Out, EaseAction::Curve::InOut, EaseAction::Curve::BackOut,
          EaseAction::Curve::BounceOut, EaseAction::Curve::ElasticOut, EaseAction::Curve::SineInOut}) {
        Node* n = child();
        n->runAction(EaseAction::create(MoveTo::create(0.5f, Point(100, 0)), curve));
        stepFrames(30);
        EXPECT_EQ(n->getPosition(), Point(100, 0)) << static_cast<int>(curve);
        n->removeFromParent();
    }
    Node* n = child();
    n->runAction(EaseAction::create(MoveTo::create(1, Point(100, 0)), EaseAction::Curve::BackOut));
    // The overshoot lies somewhere inside the run and is gone at the end, so the position is
    // sampled after each step.
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        highest = std::max(highest, n->getPositionX());
    }
    EXPECT_GT(highest, 100);
}

TEST_F(ActionsTest, ShowHideAndRemoveSelfWithCleanup) {
    Node* n = child();
    // The node is still read after it has removed itself from its parent, so the test holds its
    // own reference until the end.
    n->retain();
    n->setVisible(false);
    bool timerRan = false;
    // Due after 30 steps, while the node leaves within the first 7. Removal has to unschedule the
    // timer, not merely hold it, or isScheduled would still find it.
    n->schedule([&](float) { timerRan = true; }, "late", 0.5f);
    n->runAction(Sequence::createWith(Show::create(), DelayTime::create(0.1f), Hide::create(), RemoveSelf::create()));
    stepFrames(1);
    EXPECT_TRUE(n->isVisible());
    stepFrames(6);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_FALSE(n->isScheduled("late"));
    stepFrames(60);
    EXPECT_FALSE(timerRan);
    n->release();
}

// Ten steps would be more than the six this move needs. Once the node enters, six steps are
// enough, so the wait neither advances nor delays the action.
TEST_F(ActionsTest, ActionsOnANodeOffStageWaitUntilItEnters) {
    Node* n = Node::create();
    n->runAction(MoveTo::create(0.1f, Point(9, 9)));
    stepFrames(10);
    EXPECT_EQ(n->getPosition(), Point(0, 0));
    stage()->addChild(n);
    stepFrames(6);
    EXPECT_EQ(n->getPosition(), Point(9, 9));
}

TEST_F(ActionsTest, ClonesRestartFromTheirNewTarget) {
    Node* a = child();
    Node* b = child();
    b->setPosition(100, 0);
    Action* move = Sequence::createWith(MoveBy::create(0.1f, Point(5, 0)), DelayTime::create(0.1f));
    a->runAction(move);
    // The clone is taken from an action already attached to the other node. It must measure its
    // offset from its own node's start, 100, and so end at 105.
    b->runAction(move->clone());
    stepFrames(12);
    EXPECT_EQ(a->getPosition(), Point(5, 0));
    EXPECT_EQ(b->getPosition(), Point(105, 0));
}
