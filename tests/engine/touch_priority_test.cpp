// Targeted touch delegates of equal priority: they are asked in the order
// they registered, and the first to swallow a touch keeps it from the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"

using namespace eng;

namespace {

using Journal = std::vector<std::string>;

struct Asked : TargetedTouchDelegate {
    Asked(std::string n, Journal& j, bool claims) : name(std::move(n)), journal(j), claims(claims) {}
    bool onTouchBegan(Touch*) override {
        journal.push_back(name);
        return claims;
    }
    void onTouchEnded(Touch*) override { journal.push_back(name + " ended"); }
    std::string name;
    Journal& journal;
    bool claims;
};

class TouchTies : public ::testing::Test {
protected:
    void SetUp() override {
        dispatcher.removeAllDelegates();
        dispatcher.setDispatchEnabled(true);
    }
    void TearDown() override { dispatcher.removeAllDelegates(); }
    TouchDispatcher& dispatcher = TouchDispatcher::shared();
    Journal journal;
};

TEST_F(TouchTies, EqualPrioritiesGoInRegistrationOrderBetweenTheirNeighbours) {
    // Registered out of name order, two of them on each side of the tie.
    Asked c("c", journal, false), a("a", journal, false), b("b", journal, false);
    Asked before("before", journal, false), after("after", journal, false);
    dispatcher.addTargetedDelegate(&c, 2, false);
    dispatcher.addTargetedDelegate(&after, 3, false);
    dispatcher.addTargetedDelegate(&a, 2, false);
    dispatcher.addTargetedDelegate(&before, 1, false);
    dispatcher.addTargetedDelegate(&b, 2, false);
    dispatcher.touchBegan(1, Point(1, 1));
    EXPECT_EQ(journal, (Journal{"before", "c", "a", "b", "after"}));
}

TEST_F(TouchTies, TheFirstRegisteredOfATieSwallowsForTheOthers) {
    Asked first("first", journal, true), second("second", journal, true);
    dispatcher.addTargetedDelegate(&first, 0, true);
    dispatcher.addTargetedDelegate(&second, 0, true);
    dispatcher.touchBegan(1, Point(1, 1));
    dispatcher.touchEnded(1, Point(1, 1));
    EXPECT_EQ(journal, (Journal{"first", "first ended"}));
}

}  // namespace
