// Seeded random sequences against the touch dispatcher and the node tree,
// with callbacks that change registrations and the tree while they run.
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/TouchDispatcher.h"

using namespace eng;

namespace {
struct Counters {
    int misrouted = 0;
};

struct RandomDelegate : TargetedTouchDelegate {
    RandomDelegate(int priority, bool swallows, Counters& c) : priority(priority), swallows(swallows), counters(c) {}
    void reg() {
        TouchDispatcher::shared().addTargetedDelegate(this, priority, swallows);
        registered = true;
    }
    void unreg() {
        TouchDispatcher::shared().removeDelegate(this);
        registered = false;
        claimed.clear();  // the dispatcher forgets the claims with the registration
    }
    // Runs inside callbacks: one time in ten the delegate leaves, one in ten a random one does,
    // possibly itself. Nobody joins here; that is left to the event loop.
    void maybeChurn() {
        const uint32_t r = Random::below(10);
        if (r == 0) unreg();
        if (r == 1 && others) {
            RandomDelegate* other = (*others)[Random::below(static_cast<uint32_t>(others->size()))];
            if (other->registered) other->unreg();
        }
    }
    bool onTouchBegan(Touch* t) override {
        if (!registered) ++counters.misrouted;
        const bool claim = Random::below(2) == 0;
        maybeChurn();
        // maybeChurn may just have unregistered this delegate. Its true answer must then count for
        // nothing, so no claim is noted and a later call for the touch is misrouted.
        if (claim && registered) claimed.insert(t->getID());
        return claim;
    }
    void check(Touch* t, bool finishing) {
        if (!registered || !claimed.count(t->getID())) ++counters.misrouted;
        if (finishing) claimed.erase(t->getID());
        maybeChurn();
    }
    void onTouchMoved(Touch* t) override { check(t, false); }
    void onTouchEnded(Touch* t) override { check(t, true); }
    void onTouchCancelled(Touch* t) override { check(t, true); }

    int priority;
    bool swallows;
    bool registered = false;
    std::set<int> claimed;
    Counters& counters;
    std::vector<RandomDelegate*>* others = nullptr;
};
}  // namespace

TEST(StressTest, RandomTouchSequencesReachOnlyClaimersAndNeverCrash) {
    setLogSink([](const std::string&) {}, false);
    Random::seed(7);
    Counters counters;
    std::vector<RandomDelegate*> delegates;
    // Priorities 0, 1, 2, 0, 1 with the first, third and fifth swallowing, so 0 and 1 each pair a
    // swallower with one that does not.
    for (int i = 0; i < 5; ++i) delegates.push_back(new RandomDelegate(i % 3, i % 2 == 0, counters));
    for (auto* d : delegates) {
        d->others = &delegates;
        d->reg();
    }
    TouchDispatcher& dispatcher = TouchDispatcher::shared();
    for (int event = 0; event < 5000; ++event) {
        // Which touches are down is not tracked, so moves and ends for unknown ones and repeated
        // begins occur too.
        const int id = static_cast<int>(Random::below(4));
        const Point p(Random::range(0, 320), Random::range(0, 480));
        switch (Random::below(5)) {
        case 0:
            dispatcher.touchBegan(id, p);
            break;
        case 1:
        case 2:
            dispatcher.touchMoved(id, p);
            break;
        case 3:
            dispatcher.touchEnded(id, p);
            break;
        default:
            dispatcher.touchCancelled(id, p);
            break;
        }
        // The only way back after maybeChurn; without it the list could run empty and the test
        // would check nothing.
        if (Random::below(20) == 0) {  // a delegate comes back
            RandomDelegate* d = delegates[Random::below(static_cast<uint32_t>(delegates.size()))];
            if (!d->registered) d->reg();
        }
    }
    EXPECT_EQ(counters.misrouted, 0);
    // The dispatcher is shared, so open touches are closed first, while the delegates can still be
    // called; they are deleted only after it has let go of them.
    for (int id = 0; id < 4; ++id) dispatcher.touchCancelled(id, Point());
    dispatcher.removeAllDelegates();
    for (auto* d : delegates) delete d;
    setLogSink({});
}

namespace {
// Each child is compared with its parent, so the running state of the top node must hold all the
// way down. Equal Z values may stand side by side.
void expectTreeConsistent(const Node* node) {
    const auto& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->getParent(), node);
        EXPECT_EQ(children[i]->isRunning(), node->isRunning());
        if (i > 0) {
            EXPECT_LE(children[i - 1]->getZOrder(), children[i]->getZOrder());
        }
        expectTreeConsistent(children[i]);
    }
}

void collect(Node* node, std::vector<Node*>& all) {
    all.push_back(node);
    for (Node* c : node->getChildren()) collect(c, all);
}
}  // namespace

class TreeStressTest : public enginetest::EngineFixture {};

TEST_F(TreeStressTest, RandomTreeEditsFromTimersAndActionsKeepTheTreeConsistent) {
    setLogSink([](const std::string&) {}, false);
    Random::seed(11);
    Node* root = stage();
    // Picks a random node of the stage tree (the root included).
    auto pick = [root]() {
        // Collected afresh for each pick, as an edit may have destroyed nodes. The root comes
        // first in the list, so it is not empty.
        std::vector<Node*> all;
        collect(root, all);
        return all[Random::below(static_cast<uint32_t>(all.size()))];
    };
    int edits = 0;
    size_t largest = 0;
    // A std::function so that timers and actions can call it by name. They hold it by reference,
    // so the tree must be emptied before it goes out of scope.
    std::function<void()> edit = [&]() {
        ++edits;
        Node* target = pick();
        switch (Random::below(8)) {
        case 0:
        case 1:
        case 6:
        case 7: {
            Node* n = Node::create();
            target->addChild(n, static_cast<int>(Random::below(5)) - 2);
            if (Random::below(2)) n->schedule([&](float) { edit(); }, "edit", Random::range(0, 0.1f), 3);
            // In one case of three the node removes itself after its edit, otherwise it moves; the
            // casts give both branches one type.
            if (Random::below(2))
                n->runAction(Sequence::createWith(
                    DelayTime::create(Random::range(0, 0.2f)), CallFunc::create([&] { edit(); }),
                    Random::below(3) == 0 ? static_cast<FiniteTimeAction*>(RemoveSelf::create())
                                          : static_cast<FiniteTimeAction*>(MoveBy::create(0.1f, Point(1, 1)))));
            break;
        }
        case 2:
            if (target != root) target->removeFromParentAndCleanup(Random::below(2) == 0);
            break;
        case 3:
            if (target->getParent()) target->getParent()->reorderChild(target, static_cast<int>(Random::below(5)) - 2);
            break;
        case 4:
            if (target != root && Random::below(3) == 0) target->removeAllChildrenWithCleanup(true);
            break;
        default: {
            Node* other = pick();
            if (other != root && target != other) target->addChild(other);  // move (cycles are refused)
            break;
        }
        }
    };
    for (int frame = 0; frame < 600; ++frame) {
        // About 200 of the 600 frames edit from here, so the more than 400 expected below need the
        // callbacks.
        if (Random::below(3) == 0) edit();
        enginetest::stepFrames(1);
        // Until a drain the pool keeps new nodes alive; after it a removal can destroy a node in
        // the middle of its own callback.
        if (frame % 10 == 0) AutoreleasePool::shared().drain();
        std::vector<Node*> all;
        collect(root, all);
        largest = std::max(largest, all.size());
    }
    expectTreeConsistent(root);
    EXPECT_GT(edits, 400);  // the callbacks really edited the tree
    EXPECT_GT(largest, 20u);
    std::printf("%d edits, at most %zu nodes\n", edits, largest);
    // Ends the timers and actions that refer to the locals of this test.
    root->removeAllChildrenWithCleanup(true);
    AutoreleasePool::shared().drain();
    setLogSink({});
}
