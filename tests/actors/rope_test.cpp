// The Verlet rope: its layout, how it hangs and swings, ropes too short for
// two segments or with coinciding ends, its sprites on a sheet, and a body
// hung on a rope in a real Box2D world.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <memory>

#include "actors/Cb2Body.h"
#include "actors/VPoint.h"
#include "actors/VRope.h"
#include "actors/VStick.h"
#include "data/CTool.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace {

// The tests drive a rope made of points joined by sticks, where a point's speed is the difference
// between its current and its previous position. A rope is laid out between two ends at 90 % of
// their distance, and each update pins the end points while gravity and the sticks move the rest.
// Most tests pass the ends in by hand. The sprite test then places one sprite per stick, and the
// joint tests let a Box2D body pull one end. This constant is the fixed time step for both the
// rope and the physics world.
constexpr float DT = 1.0f / 60.0f;

eng::Point at(const VPoint* p) { return eng::Point(p->x, p->y); }

// The previous position is checked too, because the next step takes the speed from it, and a bad
// value there would spread into x and y.
bool allFinite(const VRope& rope) {
    for (const VPoint* p : rope.points())
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->oldX) || !std::isfinite(p->oldY))
            return false;
    return true;
}

TEST(Rope, TwoPointsApartGiveTenPointsOverNinetyPercentAndTheEndsFollow) {
    // The offsets 72 and 96 form a 3-4-5 triangle with 120, so the length is exact while both axes
    // take part in the layout.
    const eng::Point a(20, 100), b(20 + 72, 100 - 96);  // 120 apart, not along an axis
    VRope rope(a, b, nullptr);
    ASSERT_EQ(rope.pointCount(), 10);
    ASSERT_EQ(rope.points().size(), 10u);
    ASSERT_EQ(rope.sticks().size(), 9u);
    EXPECT_EQ(rope.bodyA(), nullptr);
    const eng::Point along = (b - a) * (1.0f / 120.0f);
    for (int i = 0; i < 10; ++i) {
        // Nine gaps of 120 / 9, shortened to 90 %, put the points 12 apart. The last one therefore
        // lies 108 from a, short of b, until an update pins it there.
        const eng::Point expected = a + along * (i * (120.0f / 9.0f) * 0.9f);
        EXPECT_NEAR(rope.points()[i]->x, expected.x, 1e-3f) << i;
        EXPECT_NEAR(rope.points()[i]->y, expected.y, 1e-3f) << i;
    }
    EXPECT_NEAR(at(rope.points().back()).distance(a), 108.0f, 1e-3f);
    for (const VStick* stick : rope.sticks()) EXPECT_NEAR(stick->restLength(), 12.0f, 1e-3f);

    const eng::Point a2(30, 90), b2(150, 90);
    for (int i = 0; i < 3; ++i) {
        rope.updateWithPoints(a2, b2, DT);
        // The comparison is exact, since the ends must be set to the given points and not merely
        // drawn towards them. It is repeated because the sticks pull on the ends in each update.
        EXPECT_EQ(at(rope.points().front()), a2) << i;
        EXPECT_EQ(at(rope.points().back()), b2) << i;
    }
}

TEST(Rope, FixedEndsSagBelowTheLineAndStayFiniteForManyUpdates) {
    // Laid out 240 wide, then pinned 180 apart: slack to hang with.
    VRope rope(eng::Point(0, 300), eng::Point(240, 300), nullptr);
    const eng::Point a(30, 300), b(210, 300);
    float lowest = 0;
    for (int i = 0; i < 20000; ++i) {
        rope.updateWithPoints(a, b, DT);
        // Update 600 is about ten seconds in. The middle height is kept so that the state after
        // 20000 updates can be compared with it.
        if (i == 600) lowest = rope.points()[rope.pointCount() / 2]->y;
    }
    ASSERT_TRUE(allFinite(rope));
    const float middle = rope.points()[rope.pointCount() / 2]->y;
    // The rope is 216 long between ends 180 apart. Pulled into a V it would reach sqrt(108 * 108 -
    // 90 * 90), about 60 below them, so 40 asks for a clear sag.
    EXPECT_LT(middle, 300.0f - 40.0f) << "a slack rope hangs well below its ends";
    EXPECT_NEAR(middle, lowest, 2.0f) << "and comes to rest instead of drifting";
    // The first and last points are left out because they are pinned at exactly 300.
    for (int i = 1; i + 1 < rope.pointCount(); ++i) EXPECT_LT(rope.points()[i]->y, 300.0f) << i;
    // Each point hangs from both ends: never further from one than the rope is long.
    const float length = 216.0f;
    // The 216 is 90 % of the 240 the rope was laid out over. One unit of slack allows for sticks
    // that are not fully back to their rest length.
    for (const VPoint* p : rope.points()) {
        EXPECT_LE(at(p).distance(a), length + 1.0f);
        EXPECT_LE(at(p).distance(b), length + 1.0f);
    }

    // A taut rope (rest length 90 % of the span) still sags a little.
    VRope taut(eng::Point(0, 100), eng::Point(120, 100), nullptr);
    for (int i = 0; i < 5000; ++i) taut.updateWithPoints(eng::Point(0, 100), eng::Point(120, 100), DT);
    ASSERT_TRUE(allFinite(taut));
    // Index 5 is one of the two middle points of ten. The sticks are stretched here, 108 of rest
    // length over 120, yet gravity must still pull the middle below the line.
    EXPECT_LT(taut.points()[5]->y, 100.0f);
}

TEST(Rope, ResetSpacesThePointsAgainAtRest) {
    VRope rope(eng::Point(0, 0), eng::Point(120, 0), nullptr);
    // Bringing the ends to 60 apart bends the rope and sets it moving, so the reset has real
    // displacement and speed to clear.
    for (int i = 0; i < 100; ++i) rope.updateWithPoints(eng::Point(0, 0), eng::Point(60, 0), DT);
    const eng::Point a(10, 50), b(10, 170);  // 120 apart, straight up
    rope.resetWithPoints(a, b);
    for (int i = 0; i < rope.pointCount(); ++i) {
        const VPoint* p = rope.points()[i];
        EXPECT_NEAR(p->x, 10.0f, 1e-4f) << i;
        // The new ends get the same 90 % layout as a new rope: 12 apart, from y = 50 up to 158.
        EXPECT_NEAR(p->y, 50.0f + i * (120.0f / 9.0f) * 0.9f, 1e-3f) << i;
        EXPECT_EQ(p->oldX, p->x) << "at rest: no speed left over" << i;
        EXPECT_EQ(p->oldY, p->y) << i;
    }
}

TEST(Rope, ShortAndCollapsedRopesStayFinite) {
    struct Case {
        float length;
        int points;
    };
    // The expected counts match one point per 12 units of length, rounded down, with a minimum of
    // two. A length of 23 would give 1 and is raised to 2, while 36 gives 3.
    const Case cases[] = {{0, 2}, {11, 2}, {23, 2}, {24, 2}, {36, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const eng::Point a(100, 100), b(100 + c.length, 100);
        VRope rope(a, b, nullptr);
        ASSERT_EQ(rope.pointCount(), c.points);
        ASSERT_EQ(rope.sticks().size(), size_t(c.points - 1));
        ASSERT_TRUE(allFinite(rope));
        for (int i = 0; i < 2000; ++i) rope.updateWithPoints(a, b, DT);
        EXPECT_TRUE(allFinite(rope));
        // With both ends on one spot there is no direction to lay the rope along, so a plain
        // division by the distance would produce NaN.
        rope.resetWithPoints(a, a);  // ends brought together
        for (int i = 0; i < 200; ++i) rope.updateWithPoints(a, a, DT);
        EXPECT_TRUE(allFinite(rope));
    }
    // A longer rope whose ends meet keeps finite points, and lies along +x.
    VRope folded(eng::Point(50, 50), eng::Point(50, 50), nullptr);
    EXPECT_EQ(folded.pointCount(), 2);
    VRope rope(eng::Point(0, 0), eng::Point(120, 0), nullptr);
    for (int i = 0; i < 2000; ++i) rope.updateWithPoints(eng::Point(40, 40), eng::Point(40, 40), DT);
    EXPECT_TRUE(allFinite(rope));

    // A stick whose points coincide leaves them where they are.
    VPoint p, q;
    p.setPos(3, 4);
    // The stick is built while the points are 5 apart and so gets a rest length above zero. Moving
    // q onto p afterwards leaves it wanting to push them apart with no direction to do it in.
    q.setPos(0, 0);
    VStick stick(&p, &q);
    q.setPos(3, 4);
    stick.contract();
    EXPECT_EQ(at(&p), eng::Point(3, 4));
    EXPECT_EQ(at(&q), eng::Point(3, 4));
}

TEST(Rope, VerletStepsKeepTheLastMoveAndFallByTenPerSecond) {
    VPoint p;
    p.setPos(10, 20);
    p.x = 12;  // moved 2 along x in the last step
    // Gravity shifts y by 10 * 0.5 = 5, from 20 to 15. The update then repeats each point's last
    // move: x goes from 12 to 14, and y from 15 to 10.
    p.applyGravity(0.5f);
    p.update();
    EXPECT_FLOAT_EQ(p.x, 14);
    EXPECT_FLOAT_EQ(p.y, 10);  // 20 - 5, then the 5 it fell carries on
    EXPECT_FLOAT_EQ(p.oldX, 12);
    EXPECT_FLOAT_EQ(p.oldY, 15);

    VPoint a, b;
    a.setPos(0, 0);
    b.setPos(10, 0);
    VStick stick(&a, &b);
    b.setPos(14, 0);
    // The stick is 4 longer than its rest length of 10, and each end takes half of the correction:
    // a moves from 0 to 2 and b from 14 to 12.
    stick.contract();
    EXPECT_FLOAT_EQ(a.x, 2);
    EXPECT_FLOAT_EQ(b.x, 12);
    EXPECT_EQ(stick.getPointA(), &a);
    EXPECT_EQ(stick.getPointB(), &b);
}

// Sprites need the rope image, so this fixture points the global search path at the hd directory
// and sets the content scale to 2. Both settings are shared by the whole process and have to be
// restored afterwards.
class RopeSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPaths = eng::FileUtils::shared().searchPaths();
        savedScale = eng::Director::shared().getContentScaleFactor();
        eng::FileUtils::shared().setSearchPaths({"hd"});
        eng::Director::shared().setContentScaleFactor(2);
        sheet = eng::Node::create();
        // create() returns a node that the autorelease pool owns. Without this reference the sheet
        // could be freed when the pool drains.
        sheet->retain();
    }
    void TearDown() override {
        sheet->release();
        eng::TextureCache::shared().removeAllTextures();
        eng::AutoreleasePool::shared().drain();
        eng::FileUtils::shared().setSearchPaths(savedPaths);
        eng::Director::shared().setContentScaleFactor(savedScale);
    }
    std::vector<std::string> savedPaths;
    float savedScale = 1;
    eng::Node* sheet = nullptr;
};

TEST_F(RopeSpritesTest, OneSpritePerStickPlacedTurnedAndRemoved) {
    sheet->setPosition(eng::Point(10, 20));
    sheet->setContentSize(eng::Size(100, 50));
    VRope rope(eng::Point(0, 0), eng::Point(120, 0), sheet);
    ASSERT_EQ(rope.sprites().size(), 9u);
    ASSERT_EQ(sheet->getChildrenCount(), 9u);
    eng::Sprite* first = rope.sprites().front();
    ASSERT_NE(first->getTexture(), nullptr);
    EXPECT_EQ(first->getZOrder(), -1);
    // Repeating lets a segment's texture rectangle run past the edge of the image and tile it.
    EXPECT_TRUE(first->getTexture()->texParameters().repeatX);
    // A texture rectangle one segment (120 / 9 units) long, in image pixels, and the image's height.
    EXPECT_NEAR(first->getTextureRect().size.width, 120.0f / 9.0f * 2.0f, 1e-3f);
    EXPECT_EQ(first->getTextureRect().size.height, static_cast<float>(first->getTexture()->pixelsHigh()));

    for (int i = 0; i < 30; ++i) rope.updateWithPoints(eng::Point(0, 0), eng::Point(60, -60), DT);
    // The updates above move only points and sticks, so the sprites have to be placed from them
    // before they are compared.
    rope.updateSprites();
    for (size_t i = 0; i < rope.sticks().size(); ++i) {
        const VStick* stick = rope.sticks()[i];
        const eng::Sprite* sprite = rope.sprites()[i];
        const eng::Point a = at(stick->getPointA()), b = at(stick->getPointB());
        const eng::Point mid = (a + b) * 0.5f;
        // The midpoint is moved into the sheet's space by subtracting the sheet's position (10,
        // 20). x then gains half the sheet's width, 50, while y gains half the sprite's own height
        // and not the sheet's.
        EXPECT_NEAR(sprite->getPosition().x, mid.x - 10 + 50, 1e-3f) << i;
        EXPECT_NEAR(sprite->getPosition().y, mid.y - 20 + sprite->getContentSize().height * 0.5f, 1e-3f) << i;
        // The angle runs from the stick's second point to its first, so a level stick with point A
        // on the left is turned by -180 degrees and not 0.
        const float degrees = -std::atan2(a.y - b.y, a.x - b.x) * 57.29578f;
        EXPECT_NEAR(sprite->getRotation(), degrees, 1e-3f) << i;
    }

    rope.removeSprites();
    EXPECT_TRUE(rope.sprites().empty());
    // The sprites must leave the parent node as well as the rope's own list.
    EXPECT_EQ(sheet->getChildrenCount(), 0u);
}

TEST(RopeJoint, HungBodyStaysWithinTheRopeAndTheRopeFollowsIt) {
    b2World world(b2Vec2(0, -10));
    Cb2Body::setb2World(&world);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    const eng::Point anchor(160, 300);
    def.position = CTool::toMeters(anchor + eng::Point(96, -32));  // off to the side: it swings
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.45f;
    body->CreateFixture(&circle, 2.0f);
    // Measured before the rope exists, this starting distance is the limit the joint is expected
    // to take over.
    const float length = (body->GetPosition() - CTool::toMeters(anchor)).Length();

    std::unique_ptr<VRope> rope(Cb2Body::createNinjaRopeWithBody(anchor, body, nullptr));
    // The world pointer is needed only while the rope is being created. Everything below runs with
    // it cleared.
    Cb2Body::setb2World(nullptr);
    ASSERT_NE(rope, nullptr);
    ASSERT_EQ(rope->bodyB(), body);
    ASSERT_NE(rope->bodyA(), nullptr);
    EXPECT_EQ(rope->bodyA()->GetType(), b2_staticBody);
    EXPECT_EQ(CTool::toPixels(rope->bodyA()->GetPosition()), anchor);
    auto* joint = static_cast<b2DistanceJoint*>(world.GetJointList());
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetType(), e_distanceJoint);
    EXPECT_NEAR(joint->GetMaxLength(), length, 1e-4f);
    // A tiny minimum length and no stiffness make the distance joint act like a rope: it stops the
    // body at the maximum length and lets it come closer freely.
    EXPECT_LE(joint->GetMinLength(), b2_linearSlop);
    EXPECT_EQ(joint->GetStiffness(), 0.0f);
    EXPECT_EQ(joint->GetLocalAnchorA(), b2Vec2(0, 0));
    EXPECT_EQ(joint->GetLocalAnchorB(), b2Vec2(0, 0));

    float lowestY = body->GetPosition().y, leftmostX = body->GetPosition().x;
    for (int i = 0; i < 600; ++i) {
        world.Step(DT, 8, 1);
        // The rope is updated after the world step so that its last point takes the body's new
        // position. In the other order it would trail by one step and the exact comparison below
        // would fail.
        rope->update(DT);
        const float distance = (body->GetPosition() - rope->bodyA()->GetPosition()).Length();
        ASSERT_LE(distance, length + 2 * b2_linearSlop) << "step " << i;
        const eng::Point end = CTool::toPixels(body->GetPosition());
        ASSERT_EQ(at(rope->points().back()).x, end.x) << "step " << i;
        ASSERT_EQ(at(rope->points().front()), anchor) << "step " << i;
        lowestY = std::min(lowestY, body->GetPosition().y);
        leftmostX = std::min(leftmostX, body->GetPosition().x);
    }
    EXPECT_LT(lowestY, CTool::toMeters(anchor).y - length * 0.9f) << "it swung down through the bottom";
    // The body starts 96 units to the right of the anchor, so getting left of it means it has
    // swung through the lowest point.
    EXPECT_LT(leftmostX, CTool::toMeters(anchor).x) << "and out past the anchor";
    EXPECT_TRUE(allFinite(*rope));
}

TEST(RopeJoint, NothingWithoutAWorldOrABody) {
    Cb2Body::setb2World(nullptr);
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    EXPECT_EQ(Cb2Body::createNinjaRopeWithBody(eng::Point(0, 0), body, nullptr), nullptr);
    Cb2Body::setb2World(&world);
    EXPECT_EQ(Cb2Body::createNinjaRopeWithBody(eng::Point(0, 0), nullptr, nullptr), nullptr);
    Cb2Body::setb2World(nullptr);
    // Only the test's own body is left, so a refused call must not leave a static anchor body in
    // the world.
    EXPECT_EQ(world.GetBodyCount(), 1);
}

}  // namespace
