/*
 * Checks how the camera keeps its view inside the map and how it follows a target. The fixture
 * gives each test a new shared camera on a 320 by 960 map; the 320 by 480 view leaves x no room to
 * move and y a range of 0 to 480. Setting a position clamps it and updates the four hit flags.
 * updateCamera aims to centre the target, in steps or in one jump, and returns whether it has
 * arrived.
 */
#include <gtest/gtest.h>

#include "data/CCamera.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The camera is shared across the process, so it is purged before use as well as after,
        // and the pointer is fetched again each time.
        CCamera::purgeCamera();
        camera = CCamera::sharedCamera();
        camera->setMapSize(eng::Size(320, 960));
    }
    void TearDown() override { CCamera::purgeCamera(); }
    CCamera* camera = nullptr;
};

TEST_F(CameraTest, InitStartsAtTheLowerLeftCorner) {
    camera->initCamera();
    EXPECT_EQ(camera->position, eng::Point(0, 0));
    EXPECT_EQ(camera->size, eng::Size(320, 480));
    EXPECT_EQ(camera->halfWidth, 160);
    EXPECT_EQ(camera->halfHeight, 240);
    EXPECT_FLOAT_EQ(camera->scale, 1.0f);
    EXPECT_TRUE(camera->hitMinX);
    EXPECT_TRUE(camera->hitMinY);
    EXPECT_FALSE(camera->hitMaxX);
    EXPECT_FALSE(camera->hitMaxY);
}

TEST_F(CameraTest, ClampTable) {
    struct Case {
        eng::Point in;
        eng::Point out;
        bool minX, maxX, minY, maxY;
    } cases[] = {
        {{0, 600}, {0, 480}, true, false, false, true},
        {{0, 200}, {0, 200}, true, false, false, false},
        {{-5, -5}, {0, 0}, true, false, true, false},
        {{10, 480}, {0, 480}, false, true, false, true},  // W - w = 0: the upper limit
    };
    for (const Case& c : cases) {
        camera->setPosition(c.in);
        EXPECT_EQ(camera->position, c.out) << c.in.x << "," << c.in.y;
        EXPECT_EQ(camera->hitMinX, c.minX);
        EXPECT_EQ(camera->hitMaxX, c.maxX);
        EXPECT_EQ(camera->hitMinY, c.minY);
        EXPECT_EQ(camera->hitMaxY, c.maxY);
    }
}

// On a map smaller than the view the limits cross: below the lower limit the
// lower one is taken, above it the upper one.
TEST_F(CameraTest, LowerLimitWinsOnASmallMap) {
    camera->setMapSize(eng::Size(200, 300));
    camera->setPosition(eng::Point(-200, -200));
    EXPECT_EQ(camera->position, eng::Point(0, 0));
    EXPECT_TRUE(camera->hitMinX && camera->hitMinY);
    EXPECT_FALSE(camera->hitMaxX || camera->hitMaxY);
    camera->setCamera(eng::Point(50, 50), eng::Size(320, 480));
    // The upper limits are negative here, -120 and -180, and 50 lies above both.
    EXPECT_EQ(camera->position, eng::Point(200 - 320, 300 - 480));
    EXPECT_TRUE(camera->hitMaxX && camera->hitMaxY);
}

TEST_F(CameraTest, EdgesShiftBothLimits) {
    // The sign and the fraction are dropped, and the range of y moves from 0..480 to 20..500.
    camera->setEdgeTop(-20.7f);  // edgeTop = 20
    camera->setPosition(eng::Point(0, 0));
    EXPECT_EQ(camera->position.y, 20);
    camera->setPosition(eng::Point(0, 900));
    EXPECT_EQ(camera->position.y, 960 - (480 - 20));
}

TEST_F(CameraTest, SmoothFollowMovesEightUnitsAFrame) {
    // Centring y 700 in a view of half height 240 puts the goal at 460.
    EXPECT_FALSE(camera->updateCamera(eng::Point(160, 700), true));
    EXPECT_EQ(camera->position, eng::Point(0, 8));
    int calls = 1;
    bool arrived = false;
    while (camera->position.y < 460 && calls < 100) {
        arrived = camera->updateCamera(eng::Point(160, 700), true);
        ++calls;
    }
    // 460 / 8 is 57.5: 57 steps reach 456 and the 58th covers the last 4. That call still returns
    // false; only the next one, with nothing left to move, returns true.
    EXPECT_EQ(calls, 58);
    EXPECT_EQ(camera->position.y, 460);
    EXPECT_FALSE(arrived);
    EXPECT_TRUE(camera->updateCamera(eng::Point(160, 700), true));
}

TEST_F(CameraTest, TargetBeyondTheLimitArrivesAtTheLimit) {
    camera->setPosition(eng::Point(0, 470));
    EXPECT_FALSE(camera->updateCamera(eng::Point(160, 2000), true));
    EXPECT_EQ(camera->position.y, 478);
    // The goal of 1760 is out of reach, so being stopped at 480 counts as arriving, in the same
    // call that makes the move.
    EXPECT_TRUE(camera->updateCamera(eng::Point(160, 2000), true));
    EXPECT_EQ(camera->position.y, 480);
    EXPECT_TRUE(camera->hitMaxY);
}

TEST_F(CameraTest, TargetAtTheCentreArrivesAtOnce) {
    camera->setPosition(eng::Point(0, 100));
    // 340 - 240 is 100, the present position, so neither mode has anything to move.
    EXPECT_TRUE(camera->updateCamera(eng::Point(160, 340), true));
    EXPECT_TRUE(camera->updateCamera(eng::Point(160, 340), false));
    EXPECT_EQ(camera->position, eng::Point(0, 100));
}

TEST_F(CameraTest, DirectFollowJumps) {
    // The move itself is reported as not yet arrived (dy was 460); the next
    // call finds nothing left to do.
    EXPECT_FALSE(camera->updateCamera(eng::Point(160, 700), false));
    EXPECT_EQ(camera->position, eng::Point(0, 460));
    EXPECT_TRUE(camera->updateCamera(eng::Point(160, 700), false));
}

}  // namespace
