// Routing of touches to targeted and standard delegates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"

using namespace eng;

namespace {
using Journal = std::vector<std::string>;

// Two recording delegates and a fixture check how the shared TouchDispatcher routes touches. Tests
// register delegates, feed touches by id and compare the journal, which both recorder types append
// to, so one list shows the order of calls across them. A claim made at the begin decides which
// targeted delegate hears the rest of that touch, and a swallowing claim hides it from those
// further down. The dispatcher outlives every test, so the fixture clears it before and after each
// one.
struct Targeted : TargetedTouchDelegate {
    Targeted(std::string n, Journal& j, bool claims = true) : name(std::move(n)), journal(j), claims(claims) {}
    bool onTouchBegan(Touch* t) override {
        journal.push_back(name + " began " + std::to_string(t->getID()));
        // The hook runs after the entry is journalled and before the claim is returned, so a test
        // can change registrations in the middle of a dispatch. Left empty, it is skipped.
        if (onBegan) onBegan();
        // Read at each begin, so a test can flip it between touches while the delegate stays
        // registered.
        return claims;
    }
    void onTouchMoved(Touch* t) override { journal.push_back(name + " moved " + std::to_string(t->getID())); }
    void onTouchEnded(Touch* t) override { journal.push_back(name + " ended " + std::to_string(t->getID())); }
    void onTouchCancelled(Touch* t) override { journal.push_back(name + " cancelled " + std::to_string(t->getID())); }
    std::string name;
    // Held by reference, so the journal must outlive the delegate. The fixture's member does.
    Journal& journal;
    bool claims;
    std::function<void()> onBegan;
};

struct Standard : StandardTouchDelegate {
    Standard(std::string n, Journal& j) : name(std::move(n)), journal(j) {}
    void onTouchesBegan(const std::set<Touch*>& t) override { note("began", t); }
    void onTouchesMoved(const std::set<Touch*>& t) override { note("moved", t); }
    void onTouchesEnded(const std::set<Touch*>& t) override { note("ended", t); }
    // Standard delegates get a set of touches, so the entry holds its size and not the ids: one
    // moving finger gives "standard moved x1".
    void note(const char* what, const std::set<Touch*>& t) {
        journal.push_back(name + " " + what + " x" + std::to_string(t.size()));
    }
    std::string name;
    Journal& journal;
};
}  // namespace

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatcher.removeAllDelegates();
        dispatcher.setDispatchEnabled(true);
    }
    void TearDown() override {
        dispatcher.removeAllDelegates();
        // The sinks set in these tests capture locals of the test body, so none may stay installed
        // for the next test.
        setLogSink({});
    }
    TouchDispatcher& dispatcher = TouchDispatcher::shared();
    Journal journal;
};

TEST_F(TouchTest, LowerPriorityFirstTiesInRegistrationOrderSwallowingStopsTheRest) {
    Targeted late("late", journal, false), early("early", journal, false), swallower("swallower", journal);
    Targeted below("below", journal);
    Standard standard("standard", journal);
    // Registered first and with the lowest number, yet it would still come after the targeted
    // ones, so neither fact can explain its silence below.
    dispatcher.addStandardDelegate(&standard, -100);  // standard ones always come after targeted ones
    dispatcher.addTargetedDelegate(&below, 5, false);
    dispatcher.addTargetedDelegate(&late, 1, false);
    dispatcher.addTargetedDelegate(&swallower, 3, true);
    dispatcher.addTargetedDelegate(&early, -1, false);
    dispatcher.touchBegan(1, Point(5, 5));
    // Early (-1) and late (1) decline, so the touch travels on. Swallower (3) claims it, and
    // neither below (5) nor standard sees it. The extra parentheses keep the macro from splitting
    // the braced list at its commas.
    EXPECT_EQ(journal, (Journal{"early began 1", "late began 1", "swallower began 1"}));
    journal.clear();
    dispatcher.touchMoved(1, Point(6, 6));
    dispatcher.touchEnded(1, Point(6, 6));
    // Early and late saw the begin but declined it, so the move and the end skip them.
    EXPECT_EQ(journal, (Journal{"swallower moved 1", "swallower ended 1"}));
}

TEST_F(TouchTest, ClaimedTouchesGoOnlyToTheirClaimerAndNonSwallowedReachStandardDelegates) {
    Targeted left("left", journal), right("right", journal);
    left.claims = true;
    Standard standard("standard", journal);
    dispatcher.addTargetedDelegate(&left, 0, false);
    dispatcher.addTargetedDelegate(&right, 1, true);
    dispatcher.addStandardDelegate(&standard, 0);
    dispatcher.touchBegan(7, Point(1, 1));  // left claims (not swallowing), right claims and swallows
    right.claims = false;
    dispatcher.touchBegan(8, Point(2, 2));  // left claims, right declines
    left.claims = false;
    dispatcher.touchBegan(9, Point(3, 3));  // nobody claims
    journal.clear();
    dispatcher.touchMoved(8, Point(2, 3));
    dispatcher.touchEnded(9, Point(3, 3));
    dispatcher.touchEnded(7, Point(1, 1));
    // Touch 8 was claimed by left without swallowing, so left and standard both see its move.
    // Touch 9 had no claimer and reaches standard alone. Touch 7 was swallowed by right, so both
    // claimers hear its end and standard does not.
    EXPECT_EQ(journal,
              (Journal{"left moved 8", "standard moved x1", "standard ended x1", "left ended 7", "right ended 7"}));
    // Touch 8 is the only one still down, so it is closed before the test leaves.
    dispatcher.touchCancelled(8, Point(2, 3));
}

TEST_F(TouchTest, BadSequencesAreLoggedAndDropped) {
    Journal lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); }, false);
    Targeted t("t", journal);
    dispatcher.addTargetedDelegate(&t, 0, true);
    dispatcher.touchMoved(3, Point());  // unknown id: ignored
    dispatcher.touchEnded(3, Point());  // end without a begin
    dispatcher.touchCancelled(4, Point());
    EXPECT_TRUE(journal.empty());
    // Three stray calls give two lines, because a move of an unknown id is dropped silently.
    EXPECT_EQ(lines.size(), 2u);
    dispatcher.touchBegan(5, Point());
    dispatcher.touchBegan(5, Point(1, 1));  // second begin: the first is cancelled
    dispatcher.touchEnded(5, Point(1, 1));
    dispatcher.touchEnded(5, Point(1, 1));  // already over
    EXPECT_EQ(journal, (Journal{"t began 5", "t cancelled 5", "t began 5", "t ended 5"}));
    // The repeated begin and the repeated end add one line each to the two from before.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(TouchTest, RegistrationChangesDuringADispatchWaitButRemovedDelegatesAreNotCalled) {
    Targeted first("first", journal, false), second("second", journal, false), added("added", journal, false);
    dispatcher.addTargetedDelegate(&first, 0, false);
    dispatcher.addTargetedDelegate(&second, 1, false);
    // The change is made from inside the first delegate's own call, while second is still due in
    // the same pass.
    first.onBegan = [&] {
        dispatcher.removeDelegate(&second);
        dispatcher.addTargetedDelegate(&added, -5, false);
    };
    dispatcher.touchBegan(1, Point());
    // Second is skipped at once although the pass had not reached it, while added has to wait for
    // the next touch even though -5 sorts ahead of first.
    EXPECT_EQ(journal, Journal{"first began 1"});
    // Without this the next touch would run the hook again and repeat the registration changes.
    first.onBegan = nullptr;
    journal.clear();
    dispatcher.touchBegan(2, Point());
    EXPECT_EQ(journal, (Journal{"added began 2", "first began 2"}));
}

TEST_F(TouchTest, TouchEnabledLayersRegisterWhileOnTheStage) {
    struct TouchLayer : Layer {
        int began = 0;
        // A local struct cannot reach the fixture's dispatcher member, so it asks for the shared
        // instance, which is the same object.
        void registerWithTouchDispatcher() override { TouchDispatcher::shared().addTargetedDelegate(this, 0, true); }
        bool onTouchBegan(Touch*) override {
            ++began;
            return true;
        }
    };
    auto* layer = new TouchLayer();
    layer->setTouchEnabled(true);
    dispatcher.touchBegan(1, Point());
    dispatcher.touchEnded(1, Point());
    // Enabling touches off the stage registers nothing. Registration waits for onEnter.
    EXPECT_EQ(layer->began, 0);
    layer->onEnter();
    dispatcher.touchBegan(1, Point());
    EXPECT_EQ(layer->began, 1);
    layer->onExit();  // the claimed touch is dropped with the registration
    dispatcher.touchEnded(1, Point());
    dispatcher.touchBegan(2, Point());
    EXPECT_EQ(layer->began, 1);
    dispatcher.touchEnded(2, Point());
    layer->onEnter();
    layer->release();  // destroyed while registered: unregistered on the way
    // The layer is gone, so there is no counter left to compare. A registration left behind would
    // make this begin call into a destroyed object.
    dispatcher.touchBegan(3, Point());
    dispatcher.touchEnded(3, Point());
}

TEST_F(TouchTest, AFingerThatNeverLiftsIsLetGoWhenTheDelegatesGo) {
    struct Keeper : TargetedTouchDelegate {
        bool onTouchBegan(Touch* t) override {
            // The keeper takes its own reference so that the touch can still be inspected after
            // the dispatcher lets go.
            t->retain();
            kept = t;
            return true;
        }
        Touch* kept = nullptr;
    } keeper;
    dispatcher.addTargetedDelegate(&keeper, 0, true);
    dispatcher.touchBegan(7, Point(10, 10));  // no end ever comes
    ASSERT_NE(keeper.kept, nullptr);
    // One reference is the keeper's, the other the dispatcher's for a touch that is still down.
    EXPECT_EQ(keeper.kept->referenceCount(), 2u);
    dispatcher.removeAllDelegates();
    EXPECT_EQ(keeper.kept->referenceCount(), 1u);  // only the test's own
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); }, false);
    dispatcher.touchEnded(7, Point(10, 10));  // a late end is an unknown touch
    EXPECT_EQ(lines.size(), 1u);
    // Gives back the last reference, which the test has held since the begin.
    keeper.kept->release();
}
