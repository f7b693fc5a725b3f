// The node tree: Z order, stage notifications, cleanup, geometry, drawing order.
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"

using namespace eng;
using enginetest::stepFrames;

namespace {
// Writes what happens to it into a shared journal.
class Recorder : public Node {
public:
    // The journal is held by reference, so the test's vector must be alive whenever this node
    // enters, exits or draws.
    Recorder(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {}
    static Recorder* make(const std::string& name, std::vector<std::string>& journal) {
        auto* r = new Recorder(name, journal);
        r->autorelease();
        return r;
    }
    void onEnter() override {
        // The base call comes first because it enters the children; the journal then lists them
        // before their parent, as in "enter a1", "enter a".
        Node::onEnter();
        m_journal.push_back("enter " + m_name);
    }
    void onExit() override {
        // Written before the base call passes the exit on to the children, so a parent is listed
        // ahead of them.
        m_journal.push_back("exit " + m_name);
        Node::onExit();
    }
    void draw(Renderer&, const AffineTransform& t, float opacity) override {
        m_journal.push_back("draw " + m_name);
        lastOpacity = opacity;
        lastTransform = t;
    }
    float lastOpacity = -1;
    AffineTransform lastTransform;

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* c : parent->getChildren()) tags.push_back(c->getTag());
    return tags;
}
}  // namespace

class NodeTest : public enginetest::EngineFixture {};

TEST_F(NodeTest, EqualZKeepsArrivalOrderAndReorderCountsAsNewArrival) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 0, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 0, 3);
    parent->addChild(Node::create(), 5, 4);
    parent->addChild(Node::create(), 0, 5);
    parent->addChild(Node::create(), -1, 6);
    // Sorted by Z, then by arrival: 2 and 6 at -1, then 1, 3 and 5 at 0, then 4 at 5.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 6, 1, 3, 5, 4}));
    // The Z stays 0, yet the node moves behind its equals 3 and 5.
    parent->reorderChild(parent->getChildByTag(1), 0);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 6, 3, 5, 1, 4}));
    parent->reorderChild(parent->getChildByTag(4), -1);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 6, 4, 3, 5, 1}));
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST_F(NodeTest, VisitDrawsNegativeZThenSelfThenTheRestAndSkipsHiddenSubtrees) {
    std::vector<std::string> journal;
    Recorder* root = Recorder::make("root", journal);
    root->addChild(Recorder::make("front", journal), 1);
    root->addChild(Recorder::make("back", journal), -2);
    root->addChild(Recorder::make("zero", journal), 0);
    Recorder* hidden = Recorder::make("hidden", journal);
    hidden->addChild(Recorder::make("hidden child", journal));
    hidden->setVisible(false);
    root->addChild(hidden, -1);
    // Visited without entering a stage, so the journal holds draw entries only. Z 0 belongs to the
    // group drawn after the node itself.
    root->visit(Renderer::shared(), AffineTransform::identity(), 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"draw back", "draw root", "draw zero", "draw front"}));
}

TEST_F(NodeTest, OpacityCascadesOnlyFromNodesThatAskForIt) {
    std::vector<std::string> journal;
    Recorder* root = Recorder::make("root", journal);
    Recorder* mid = Recorder::make("mid", journal);
    Recorder* leaf = Recorder::make("leaf", journal);
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(51);  // 0.2
    // The fraction is lost: 127 is stored, and the checks below are tight enough to tell 127/255 =
    // 0.498 from 0.5.
    mid->setOpacity(127.5);
    root->visit(Renderer::shared(), AffineTransform::identity(), 1.0f);
    EXPECT_NEAR(mid->lastOpacity, 127 / 255.0f, 1e-4);  // not cascaded
    EXPECT_NEAR(leaf->lastOpacity, 1.0f, 1e-4);
    root->setCascadeOpacityEnabled(true);
    // With the cascade on, root draws at 0.5 * 0.2 = 0.1 and hands that down; mid draws at 0.1 *
    // 0.498, but leaf gets 0.1 because mid does not pass on its own share.
    root->visit(Renderer::shared(), AffineTransform::identity(), 0.5f);
    EXPECT_NEAR(root->lastOpacity, 0.1f, 1e-4);
    EXPECT_NEAR(mid->lastOpacity, 0.1f * 127 / 255.0f, 1e-4);
    EXPECT_NEAR(leaf->lastOpacity, 0.1f, 1e-4);  // passes through the non-cascading middle
}

TEST_F(NodeTest, EnterAndExitReachTheSubtreeInOrderAndLateChildrenEnterAtOnce) {
    std::vector<std::string> journal;
    Recorder* root = Recorder::make("root", journal);
    Recorder* a = Recorder::make("a", journal);
    root->addChild(a, 1);
    root->addChild(Recorder::make("b", journal), 0);
    a->addChild(Recorder::make("a1", journal));
    // Called by hand, as root is on no stage. Children enter before their parent and in Z order,
    // so b at 0 precedes a at 1 although a was added first.
    root->onEnter();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter b", "enter a1", "enter a", "enter root"}));
    EXPECT_TRUE(a->isRunning());
    journal.clear();
    a->addChild(Recorder::make("late", journal));
    EXPECT_EQ(journal, std::vector<std::string>{"enter late"});
    journal.clear();
    root->onExit();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit root", "exit b", "exit a", "exit a1", "exit late"}));
    EXPECT_FALSE(a->isRunning());
    journal.clear();
    root->retain();
    root->removeAllChildren();  // not running: no notifications
    EXPECT_TRUE(journal.empty());
    root->release();
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersOfTheSubtree) {
    Node* parent = Node::create();
    Node* kid = Node::create();
    parent->addChild(kid);
    stage()->addChild(parent);
    int ticks = 0, kidTicks = 0;
    parent->schedule([&](float) { ++ticks; }, "t", 0);
    // 0.1 s is six frames, so this timer has not fired when the node is removed after three.
    kid->schedule([&](float) { ++kidTicks; }, "k", 0.1f);
    kid->runAction(MoveBy::create(1, Point(10, 0)));
    stepFrames(3);
    EXPECT_EQ(ticks, 3);
    // Keeps the parent, and through it the kid, alive for the questions asked after the stage has
    // let go.
    parent->retain();
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(kid->numberOfRunningActions(), 0u);
    EXPECT_FALSE(kid->isScheduled("k"));
    EXPECT_FALSE(parent->isScheduled("t"));
    stepFrames(30);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(kidTicks, 0);
    parent->release();
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
    Node* n = Node::create();
    n->retain();
    stage()->addChild(n);
    n->runAction(MoveBy::create(0.5f, Point(30, 0)));
    stepFrames(10);
    // The action stays attached but stops advancing; the retain above keeps the node alive
    // meanwhile.
    n->removeFromParentAndCleanup(false);
    const float x = n->getPositionX();
    stepFrames(10);
    EXPECT_EQ(n->getPositionX(), x);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    stage()->addChild(n);
    // 10 frames before the removal and 20 now fill the 0.5 s; the 10 off stage do not count.
    stepFrames(20);
    EXPECT_EQ(n->getPositionX(), 30);
    n->release();
}

TEST_F(NodeTest, DestroyedChildrenAreDetachedAndNodesCanBeMovedBetweenParents) {
    Node* a = new Node();
    Node* b = new Node();
    Node* kid = new Node();
    a->addChild(kid);
    b->addChild(kid);  // moved, not shared
    EXPECT_EQ(kid->getParent(), b);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_EQ(b->getChildrenCount(), 1u);
    EXPECT_EQ(kid->referenceCount(), 2u);
    // Destroys b, which clears the kid's parent pointer and drops its reference.
    b->release();
    EXPECT_EQ(kid->getParent(), nullptr);
    EXPECT_EQ(kid->referenceCount(), 1u);
    kid->addChild(a);
    a->addChild(kid);  // would make a cycle: refused
    EXPECT_EQ(kid->getParent(), nullptr);
    // The last reference goes, since the refused addChild took none; a survives on the test's
    // reference and loses its parent.
    kid->release();
    EXPECT_EQ(a->getParent(), nullptr);
    a->release();
}

TEST_F(NodeTest, TransformsFollowAnchorScaleAndClockwiseRotation) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    Node* n = Node::create();
    parent->addChild(n);
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Point(0.5f, 0.5f));
    n->setPosition(10, 10);
    // The anchor is the middle, (20, 10) in the content, placed at (10, 10): the corner lands at
    // (-10, 0). With ScaleX 2 it is 40 from the anchor, giving -30.
    EXPECT_EQ(n->boundingBox(), Rect(-10, 0, 40, 20));
    n->setScaleX(2);
    EXPECT_EQ(n->boundingBox(), Rect(-30, 0, 80, 20));
    n->setScale(1);
    n->setRotation(90);                                 // clockwise: the node's +x now points down
    // (40, 10) lies 20 right of the anchor, which the turn makes 20 down: (10, -10) in the parent,
    // then plus (100, 50) gives (110, 40).
    Point tip = n->convertToWorldSpace(Point(40, 10));  // right middle of the content
    EXPECT_NEAR(tip.x, 110, 1e-4);
    EXPECT_NEAR(tip.y, 40, 1e-4);
    Point back = n->convertToNodeSpace(tip);
    EXPECT_NEAR(back.x, 40, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // In the parent's space, without its (100, 50); the quarter turn swaps width and height around
    // (10, 10), so x runs from 0 to 20.
    Rect box = n->boundingBox();
    EXPECT_NEAR(box.origin.x, 0, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);

    n->setRotation(0);
    n->setIgnoreAnchorPointForPosition(true);  // position names the lower left corner
    EXPECT_EQ(n->boundingBox(), Rect(10, 10, 40, 20));
}

TEST_F(NodeTest, TimersOfANodeOffStageWaitUntilItEnters) {
    Node* n = Node::create();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "t", 0);
    // These five frames are not made up later: the count below is 5, not 10.
    stepFrames(5);
    EXPECT_EQ(calls, 0);
    stage()->addChild(n);
    stepFrames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(NodeTest, UpdateRunsTheVirtualUpdateWithTheFrameTime) {
    struct Ticker : Node {
        float total = 0;
        void update(float dt) override { total += dt; }
    };
    auto* t = new Ticker();
    stage()->addChild(t);
    t->scheduleUpdate();
    stepFrames(30);
    EXPECT_NEAR(t->total, 0.5f, 1e-5);
    t->unscheduleUpdate();
    stepFrames(30);
    EXPECT_NEAR(t->total, 0.5f, 1e-5);
    t->release();
}

TEST_F(NodeTest, NodesMayRemoveThemselvesFromTheirOwnCallbacks) {
    // Only the parent holds these nodes, so removal destroys them while their
    // own timer or action is running.
    Node* byTimer = Node::create();
    Node* byAction = Node::create();
    stage()->addChild(byTimer);
    stage()->addChild(byAction);
    int after = 0;
    // The removal destroys the node that owns this timer, so the callback touches nothing
    // afterwards.
    byTimer->schedule([byTimer](float) { byTimer->removeFromParent(); }, "bye", 0.1f);
    // 0.1 s is six frames: both removals come after the drain at frame one and within the eleven
    // frames stepped.
    byAction->runAction(
        Sequence::createWith(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    enginetest::stepFrames(1);
    eng::AutoreleasePool::shared().drain();  // only the parent holds them now
    enginetest::stepFrames(10);
    EXPECT_EQ(stage()->getChildrenCount(), 0u);
    EXPECT_EQ(after, 1);  // the rest of the step still runs
}
