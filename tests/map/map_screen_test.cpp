// The world map as a player meets it, on the real game booted headless:
// touches at design coordinates, frames stepped, the screen and the record
// checked.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/controls/Button.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "level/CGameScene.h"
#include "map/MapPinch.h"
#include "map/map_support.h"
#include "data/CCamera.h"

using maptest::map;
using maptest::record;

namespace {

// Reads a four-byte, big-endian number from the saved record, so that a test sees what reached the
// disk and not just the record in memory. Bytes 00 00 2A F8 give 42 * 256 + 248 = 11000. The
// buffer starts at zero, so a file that is absent or too short yields 0 for what was not read. The
// casts to uint32_t come before the shifts, because a high byte shifted by 24 as a plain int could
// overflow.
int savedInt(const std::string& dataDir, int offset) {
    std::ifstream f(dataDir + "/" + CRecordManager::RECORD_FILE_NAME, std::ios::binary);
    unsigned char b[4] = {};
    f.seekg(offset);
    f.read(reinterpret_cast<char*>(b), 4);
    return static_cast<int>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
}

// Searches the recorded sounds for an event of this kind; an empty name matches whatever the
// event's name is, which suits StopMusic. The list keeps growing until clearSounds, so a test that
// asks about one particular press has to clear it first.
bool playedMusic(TestHost& host, eng::AudioEvent::Kind kind, const std::string& name = "") {
    for (const auto& e : host.sounds())
        if (e.kind == kind && (name.empty() || e.name == name)) return true;
    return false;
}

}  // namespace

TEST(MapScreen, FirstLaunchBrowsesWithTheArrowOnLevelOneAndTheNewPlayersCounters) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    ASSERT_TRUE(maptest::onMap());
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
    EXPECT_EQ(map()->loadingLayer, nullptr);
    CActor* first = maptest::marker(1);
    ASSERT_NE(first, nullptr);
    const eng::Point arrow = map()->m_arrowActor->getPosition();
    // The arrow stands on the marker's own x and 50 points above it; a change to either marker or
    // arrow placement has to keep that offset.
    EXPECT_EQ(arrow.x, first->getPositionX());
    EXPECT_EQ(arrow.y, first->getPositionY() + 50);
    // 72 levels with three stars each make 216.
    EXPECT_EQ(map()->m_starsLabel->getString(), "0 / 216");
    // The lives are full at five, and the timer then rests at 1500 seconds, shown as 25:00.
    EXPECT_EQ(map()->m_lifeTimerLabel->getString(), "25:00");
    EXPECT_EQ(map()->m_livesLabel->getString(), "5");
    EXPECT_EQ(map()->m_coinsLabel->getString(), "10000");
    EXPECT_EQ(map()->m_gemsLabel->getString(), "20");
    EXPECT_EQ(first->m_action, 1);               // open
    EXPECT_EQ(maptest::marker(2)->m_action, 4);  // locked
    // The dots leading on from level 1 exist already but stay hidden until the level is won; the
    // win then shows them one after another.
    EXPECT_EQ(maptest::visibleCount(maptest::pathOf(1)), 0);
    EXPECT_TRUE(playedMusic(host, eng::AudioEvent::Kind::PlayMusic, "map_bg.mp3"));
    // Every marker of the first map is there; those without a design stay locked.
    EXPECT_EQ(map()->m_maxLevelId, 48);
    EXPECT_EQ(maptest::marker(20)->m_action, 4);
}

TEST(MapScreen, DragScrollsWithinTheMapAndPinchZoomsBetweenHalfAndOne) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    CCamera* camera = CCamera::sharedCamera();
    // Moves the finger by 10 points a frame, as a real drag arrives, in the direction given by the
    // two ends. The loop's comparison flips with the direction, and both ends are included: 400 to
    // 40 makes 36 moves, 360 points in all.
    auto drag = [&host](float fromY, float toY) {
        host.touchDown(160, fromY);
        host.step();
        const float stepY = toY > fromY ? 10.0f : -10.0f;
        for (float y = fromY + stepY; stepY > 0 ? y <= toY : y >= toY; y += stepY) {
            host.touchMove(160, y);
            host.step();
        }
        host.touchUp(160, toY);
        host.step();
    };
    // Dragging the finger down shows what lies above, up to the top edge.
    drag(400, 40);
    EXPECT_EQ(camera->position.y, 340);  // from -20 by 360
    // The map node sits at the negated camera position, so the two have to move together.
    EXPECT_EQ(map()->getPositionY(), -340);
    drag(400, 40);
    // The second drag alone would take the camera from 340 to 700, and the limit holds it at 500.
    EXPECT_EQ(camera->position.y, 500);  // 960 - 440 - 20: the top edge
    // Two drags are needed to reach the bottom: the first takes the camera from 500 to 140, the
    // second would reach -220 and is held at -20.
    drag(60, 420);
    drag(60, 420);
    EXPECT_EQ(camera->position.y, -20);  // the bottom edge
    EXPECT_EQ(map()->getPositionY(), 20);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);  // drags open nothing

    // The fingers close from 120 points apart to 20, far beyond half, so the scale stops at its
    // lower limit. The map's width and height follow the scale: 640 by 960 becomes 320 by 480.
    host.pinch({100, 240}, {220, 240}, {150, 240}, {170, 240}, 8);
    EXPECT_FLOAT_EQ(map()->getScale(), 0.5f);
    EXPECT_EQ(map()->m_mapWidth, 320);
    EXPECT_EQ(map()->m_mapHeight, 480);
    host.pinch({140, 240}, {180, 240}, {100, 240}, {220, 240}, 4);  // spread: zooms back in
    // Kept as a lower bound and not an exact value, since the result depends on how the steps of
    // the spread add up.
    const float spread = map()->getScale();
    EXPECT_GT(spread, 0.5f);
    // Closing from 200 points to 10, twice over, pushes against the lower limit again from
    // wherever the spread left the scale. The two spreads further down do the same at the upper
    // limit of 1.
    host.pinch({60, 240}, {260, 240}, {155, 240}, {165, 240}, 10);
    host.pinch({60, 240}, {260, 240}, {155, 240}, {165, 240}, 10);
    EXPECT_FLOAT_EQ(map()->getScale(), 0.5f);  // no further
    host.pinch({150, 240}, {170, 240}, {0, 240}, {320, 240}, 10);
    host.pinch({150, 240}, {170, 240}, {0, 240}, {320, 240}, 10);
    EXPECT_FLOAT_EQ(map()->getScale(), 1.0f);
    EXPECT_EQ(map()->m_mapWidth, 640);
}

// With both fingers on one point the distance is 0, and a ratio taken from it would be infinite or
// not a number. The first move, from 0 to 40 apart, therefore has to leave the scale as it was;
// the second has a usable distance to start from.
TEST(MapScreen, TwoFingersOnOnePointLeaveTheZoomAlone) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    host.touchDown(160, 240, 0);
    host.touchDown(160, 240, 1);
    host.step();
    host.touchMove(200, 240, 1);
    host.step();
    EXPECT_TRUE(std::isfinite(map()->getScale()));
    EXPECT_FLOAT_EQ(map()->getScale(), 1.0f);
    host.touchMove(240, 240, 1);  // from 40 apart to 80: twice the distance, held at 1
    host.step();
    EXPECT_FLOAT_EQ(map()->getScale(), 1.0f);
    host.touchUp(160, 240, 0);
    host.touchUp(240, 240, 1);
    host.step();
    // The touch count and the two-finger flag live in the shared scene and outlast the gesture, so
    // lifting both fingers has to bring them back to rest.
    EXPECT_EQ(CMapScene::sharedScene()->number_of_touches, 0);
    EXPECT_FALSE(CMapScene::sharedScene()->multiTouching);
}

TEST(MapScreen, PinchStepTable) {
    struct Case {
        float previous, now, start, running;
        bool valid;
        float scale;
    } cases[] = {
        {0.0f, 10.0f, 1.0f, 1.0f, false, 1.0f},                                             // two fingers on one point
        {0.5f, 10.0f, 1.0f, 1.0f, false, 1.0f},                                             // under one point apart
        {100.0f, 50.0f, 1.0f, 1.0f, true, 0.5f},                                            // half the distance
        {100.0f, 80.0f, 1.0f, 1.0f, true, 0.8f},  {100.0f, 10.0f, 1.0f, 1.0f, true, 0.5f},  // clamped
        {50.0f, 100.0f, 0.6f, 1.0f, true, 1.0f},                                            // clamped at 1
        {100.0f, 120.0f, 0.6f, 1.0f, true, 0.8f},
    };
    for (const Case& c : cases) {
        const MapPinch::Step s = MapPinch::step(c.previous, c.now, c.start, c.running);
        EXPECT_EQ(s.valid, c.valid) << c.previous << " -> " << c.now;
        // For a refused step the scale carries no meaning, so it is compared just for the valid
        // ones.
        if (s.valid) {
            EXPECT_NEAR(s.scale, c.scale, 1e-5f) << c.previous << " -> " << c.now;
        }
    }
}

// Follows one tap from the marker through the dialog into the level: the marker fills the level
// scene's target and bubble count while the dialog opens, and the dialog's button 15 then makes
// that scene the current one.
TEST(MapScreen, TapOnLevelOneOpensTheLevelStartDialogAndPlayStartsTheLevel) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    // Cleared here so that the effect checked below can come from this tap and not from opening
    // the map.
    host.clearSounds();
    maptest::tapMarker(host, 1);
    EXPECT_EQ(map()->state, CMapScene::STATE_READY);
    eng::Node* ready = maptest::node("ready");
    ASSERT_NE(ready, nullptr);
    EXPECT_NE(ready->getParent(), nullptr);
    EXPECT_TRUE(host.playedEffect("level_select.mp3"));
    // The marker hands over what level 1's source says.
    int bubbles = 0, target = 0;
    // The expected numbers are read from the level data at run time, so the test survives a
    // redesign of level 1 as long as the scene receives the same values.
    ASSERT_TRUE(CGameScene::markerLevelData(1, bubbles, target));
    EXPECT_GT(bubbles, 0);
    EXPECT_EQ(CGameScene::sharedScene()->m_targetScore, target);
    EXPECT_EQ(CGameScene::sharedScene()->m_bubbleCount, bubbles);
    EXPECT_EQ(map()->m_levelItems, 12);
    EXPECT_EQ(static_cast<eng::Label*>(ready->getChildByTag(1))->getString(), "Level 1");

    host.stepSeconds(0.3f);  // past the button lock of the tap's own release
    maptest::tapChild(host, "ready", 15);
    host.step(2);
    EXPECT_EQ(CSceneManager::sharedSceneManager()->currentScreen, CGameScene::sharedScene());
    // Markers count from 1 and level indexes from 0, so marker 1 starts level 0.
    EXPECT_EQ(CGameScene::sharedScene()->m_curLevel, 0);
}

TEST(MapScreen, ClosingTheLevelStartDialogReturnsToBrowsing) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    maptest::tapMarker(host, 1);
    ASSERT_EQ(map()->state, CMapScene::STATE_READY);
    // Waits out the 0.2 second button lock that follows a release; a tap made sooner would be
    // ignored and the dialog would stay open.
    host.stepSeconds(0.3f);
    maptest::tapChild(host, "ready", 0);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
    // Closing takes the dialog out of the scene as well as changing the state, so nothing of it is
    // left to catch touches.
    EXPECT_EQ(maptest::node("ready"), nullptr);
}

TEST(MapScreen, TapNeedsTheFingerToStayAndToEndInsideTheMarker) {
    struct Case {
        const char* what;
        // Both are offsets in points from the marker's centre. A moveX of 0 sends no move at all,
        // and a negative endX means that the finger is not lifted.
        float moveX, endX;
        bool opens;
    } cases[] = {
        {"a one-point drag keeps the tap", 1, 1, true},
        {"a two-point drag cancels it", 2, 2, false},
        {"ending outside the marker opens nothing", 0, 40, false},
        {"still down: nothing yet", 0, -1, false},
    };
    for (const Case& c : cases) {
        // A new game for each row, because the last row leaves its finger down and a row that
        // opens the dialog leaves it open.
        TestHost host(maptest::options());
        maptest::openMap(host);
        // Markers have map coordinates, while touches are given on the screen, so the position is
        // converted for the current camera.
        const eng::Point at = maptest::onScreen(maptest::marker(1)->getPosition());
        host.touchDown(at.x, at.y);
        host.step();
        if (c.moveX != 0) {
            host.touchMove(at.x + c.moveX, at.y);
            host.step();
        }
        if (c.endX >= 0) {
            host.touchUp(at.x + c.endX, at.y);
            host.step();
        } else {
            // A few frames with the finger held show that time alone does not turn a press into a
            // tap.
            host.step(5);
        }
        EXPECT_EQ(map()->state == CMapScene::STATE_READY, c.opens) << c.what;
    }
}

// With no level passed, marker 2 is locked. The tap is a proper one, ending on the marker, so the
// lock is what keeps the dialog shut.
TEST(MapScreen, LockedMarkersOpenNothing) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    maptest::tapMarker(host, 2);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
    EXPECT_EQ(maptest::node("ready"), nullptr);
}

// The record advances as soon as the map is entered again, while the map's own progress follows
// later, once the path has grown and the camera has arrived. The test checks the two stages apart.
TEST(MapScreen, WinningLevelOneRevealsThePathDotByDotAndOpensLevelTwo) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    // Play level 1 from its marker, win it, come back.
    maptest::tapMarker(host, 1);
    host.stepSeconds(0.3f);
    maptest::tapChild(host, "ready", 15);
    host.step(3);
    ASSERT_EQ(CSceneManager::sharedSceneManager()->currentScreen, CGameScene::sharedScene());
    maptest::prepareWin(0, 3);
    // Stands in for the win dialog, which sets this flag. The map takes it up on entering and
    // clears it, so that the same win cannot advance the record twice.
    map()->m_levelPassed = true;
    CSceneManager::sharedSceneManager()->nextScene(map());
    host.step(3);
    // After the win of level index 0 the value is 1: it is both the number of levels passed and
    // the index of the next open level.
    EXPECT_EQ(record()->unlockedLevel, 1);
    EXPECT_EQ(savedInt(host.dataDir(), 0), 1);  // unlockedLevel, saved
    EXPECT_FALSE(map()->m_levelPassed);

    host.clearSounds();
    const std::vector<CActor*> path = maptest::pathOf(1);
    ASSERT_GE(path.size(), 2u);
    // Holds the count of visible dots at each change, not for each frame. With a path of three
    // dots it would read 0, 1, 2, 3, and two dots appearing in one frame would show up as a jump.
    std::vector<int> seen;
    bool glided = false;
    // 200 frames are a little over three seconds at 60 frames a second, enough for the whole path
    // and the camera's glide.
    for (int frame = 0; frame < 200; ++frame) {
        host.step();
        const int visible = maptest::visibleCount(path);
        if (seen.empty() || seen.back() != visible) seen.push_back(visible);
        // An x of -1 means that the camera has no target. The glide ends within the loop, so it
        // has to be noticed while it runs.
        glided |= map()->m_cameraTarget.x != -1;
    }
    // One more dot at a time, up to the whole path.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1);
    EXPECT_EQ(seen.back(), static_cast<int>(path.size()));
    EXPECT_TRUE(glided);
    EXPECT_EQ(map()->m_cameraTarget.x, -1);  // arrived
    EXPECT_TRUE(host.playedEffect("open_level.mp3"));
    EXPECT_EQ(map()->m_mapProgress, 1);
    EXPECT_EQ(record()->currentLevel, 1);
    EXPECT_EQ(maptest::marker(2)->m_action, 1);  // open
    EXPECT_EQ(map()->m_arrowActor->getPositionX(), maptest::marker(2)->getPositionX());
    // Three stars for level 1, empty ones for level 2.
    int earned = 0;
    for (CActor* star : maptest::actorsOfKind(CMapScene::KIND_LEVEL_STAR))
        earned += star->getTexture() == eng::TextureCache::shared().textureForKey("level_star.png") ? 1 : 0;
    EXPECT_EQ(earned, 3);
    // Three stars under each of the two open levels; locked markers have none, not even empty
    // ones.
    EXPECT_EQ(maptest::actorsOfKind(CMapScene::KIND_LEVEL_STAR).size(), 6u);
}

// The stars fill in the order left, middle, right, but the actors are listed as left, right,
// middle. Two stars therefore light the first and third entries of the list.
TEST(MapScreen, TwoStarsLightTheLeftAndMiddleStar) {
    TestHost host(maptest::options());
    host.step(2);
    maptest::prepareWin(0, 2);
    // Stars on the frontier level count as a win when the map opens. Moving the frontier past
    // level 1 beforehand keeps that win, with its path and camera movement, out of this test.
    record()->unlockedLevel = 1;  // already advanced
    record()->saveRecord();
    maptest::openMap(host);
    std::vector<CActor*> stars;
    const eng::Point at = maptest::marker(1)->getPosition();
    // The stars are not tied to their marker, so they are found by distance: they lie up to 8
    // points aside and 12 below, just inside the limits of 9 and 13.
    for (CActor* s : maptest::actorsOfKind(CMapScene::KIND_LEVEL_STAR))
        if (std::fabs(s->getPositionX() - at.x) < 9 && std::fabs(s->getPositionY() - at.y) < 13) stars.push_back(s);
    ASSERT_EQ(stars.size(), 3u);
    eng::Texture* earned = eng::TextureCache::shared().textureForKey("level_star.png");
    struct Expect {
        float dx, dy;
        bool earned;
    } expect[] = {{-8, -10, true}, {8, -10, false}, {0, -12, true}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(stars[k]->getPositionX() - at.x, expect[k].dx);
        EXPECT_FLOAT_EQ(stars[k]->getPositionY() - at.y, expect[k].dy);
        EXPECT_EQ(stars[k]->getTexture() == earned, expect[k].earned) << k;
    }
}

TEST(MapScreen, CompletingAStageAwardsItAndItsCoverFadesOnceThePathArrives) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    host.clearSounds();
    // A stage has eight levels, so index 7, the eighth level, completes the first one.
    maptest::winAndReturn(host, 7, 1);
    EXPECT_EQ(map()->state, CMapScene::STATE_STAGE_AWARD);
    EXPECT_TRUE(host.playedEffect("open_stage.mp3"));
    // The map behind the award lies where the camera looks, which is where
    // the markers' badges are drawn.
    host.step(1);
    const CCamera* camera = CCamera::sharedCamera();
    EXPECT_EQ(map()->getPosition(), eng::Point(-camera->position.x, -camera->position.y));
    eng::Node* award = maptest::node("stageAward");
    ASSERT_NE(award, nullptr);
    auto* picture = static_cast<eng::Sprite*>(award->getChildByTag(1));
    EXPECT_EQ(picture->getTexture(), eng::TextureCache::shared().textureForKey("smallMap1.png"));
    const std::string text = static_cast<eng::Label*>(award->getChildByTag(2))->getString();
    const std::string name = CSceneManager::sharedTextDict()->textForKey("STAGE_NAME_1");
    EXPECT_FALSE(name.empty());
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_NE(text.find("1000"), std::string::npos) << text;
    // The starting 10000 coins plus the award of 1000. The money is paid and saved while the award
    // is still on the screen, so a game that ends before it is closed does not lose it.
    EXPECT_EQ(record()->coins, 11000);
    EXPECT_EQ(savedInt(host.dataDir(), 16), 11000);
    // The angle is measured as a difference, because the picture has been turning since the award
    // opened. Ten frames add 5 degrees, half a degree a frame.
    const float turned = award->getChildByTag(10)->getRotation();
    host.step(10);
    EXPECT_NEAR(award->getChildByTag(10)->getRotation() - turned, 5.0f, 0.01f);

    maptest::tapChild(host, "stageAward", 0);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
    EXPECT_EQ(maptest::node("stageAward"), nullptr);
    // Closing the award does not remove the cover. It has to stay until the path reaches level 9,
    // or the next stage would lie open before its first level does.
    ASSERT_NE(maptest::cover(1), nullptr);
    host.stepSeconds(6);  // the path to level 9 grows, then the cover fades over 3 s
    EXPECT_EQ(map()->m_mapProgress, 8);
    EXPECT_EQ(maptest::cover(1), nullptr);
    EXPECT_NE(maptest::cover(2), nullptr);
}

// The counterpart of the stage award: index 6 is the seventh of eight levels, so the win counts
// but pays nothing.
TEST(MapScreen, WinningTheSeventhLevelIndexGivesNoAward) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    maptest::winAndReturn(host, 6, 1);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
    EXPECT_EQ(maptest::node("stageAward"), nullptr);
    EXPECT_EQ(record()->coins, 10000);
}

TEST(MapScreen, WinningTheFirstMapsLastLevelOpensTheSecondMapBehindTheCurtainPicture) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    maptest::winAndReturn(host, 47, 1, 1);  // entered, not loaded yet
    ASSERT_NE(map()->loadingLayer, nullptr);
    bool curtain = false;
    eng::Texture* change = eng::TextureCache::shared().textureForKey("map_change_load.png");
    // The curtain is recognised by its texture among the loading layer's children. The test on
    // change matters: if the picture were not loaded, a sprite without a texture would otherwise
    // match null against null.
    for (eng::Node* child : map()->loadingLayer->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(child)) curtain |= change && s->getTexture() == change;
    EXPECT_TRUE(curtain);
    host.stepSeconds(1.5f);
    // The sixth stage is complete: its award shows over the second map.
    ASSERT_EQ(map()->state, CMapScene::STATE_STAGE_AWARD);
    // 48 levels in stages of eight make this the sixth stage.
    EXPECT_EQ(static_cast<eng::Sprite*>(maptest::node("stageAward")->getChildByTag(1))->getTexture(),
              eng::TextureCache::shared().textureForKey("smallMap6.png"));
    maptest::tapChild(host, "stageAward", 0);
    host.step(2);
    EXPECT_EQ(map()->m_mapVariant, 1);
    EXPECT_EQ(record()->currentLevel, 48);
    EXPECT_EQ(record()->unlockedLevel, 48);
    EXPECT_EQ(map()->m_mapProgress, 48);
    // The second map's markers begin at 49. Marker 48, just won, belongs to the first map and is
    // not built here.
    ASSERT_NE(maptest::marker(49), nullptr);
    EXPECT_EQ(maptest::marker(48), nullptr);
    EXPECT_EQ(map()->m_arrowActor->getPositionX(), maptest::marker(49)->getPositionX());
}

// The map is chosen from the current level: below 48 the first map, from 48 on the second, and
// from 1000 on the monthly map. The rows 47 and 48 sit on either side of the first limit.
TEST(MapScreen, MapChoiceFollowsTheCurrentLevel) {
    struct Case {
        int currentLevel;
        int variant;
        bool monthly;
        int firstMarker;
    } cases[] = {{0, 0, false, 1}, {47, 0, false, 1}, {48, 1, false, 49}, {71, 1, false, 49}, {1004, 0, true, 1001}};
    for (const Case& c : cases) {
        // variantForLevel is asked about normal levels alone; for a monthly row the expected
        // variant is just a placeholder 0.
        EXPECT_EQ(c.monthly ? 0 : CMapScene::variantForLevel(c.currentLevel), c.variant);
        TestHost host(maptest::options());
        host.step(2);
        // The record is changed after the boot and before the map opens, since the map takes its
        // choice from the record on opening. A change made later would not move it to another map.
        record()->unlockedLevel = c.monthly ? 20 : c.currentLevel;
        record()->unlockedMonthly = c.monthly ? c.currentLevel : 1000;
        record()->currentLevel = c.currentLevel;
        record()->saveRecord();
        maptest::openMap(host);
        EXPECT_EQ(map()->m_monthly, c.monthly) << c.currentLevel;
        if (!c.monthly) {
            EXPECT_EQ(map()->m_mapVariant, c.variant) << c.currentLevel;
        }
        EXPECT_NE(maptest::marker(c.firstMarker), nullptr) << c.currentLevel;
    }
}

TEST(MapScreen, MonthlyMarkersCountFromOneAtSevenTenths) {
    TestHost host(maptest::options());
    host.step(2);
    record()->unlockedLevel = 20;
    record()->unlockedMonthly = 1000;
    record()->currentLevel = 1000;
    record()->saveRecord();
    maptest::openMap(host);
    ASSERT_TRUE(map()->m_monthly);
    CActor* fifth = maptest::marker(1005);
    ASSERT_NE(fifth, nullptr);
    // The marker is drawn at 0.7, and its number, being a child, would shrink along with it. The
    // label's own scale of about 1.43 makes up for that, which the product below checks.
    EXPECT_FLOAT_EQ(fifth->getScale(), 0.7f);
    auto* label = dynamic_cast<eng::Label*>(fifth->getChildByTag(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "5");
    EXPECT_FLOAT_EQ(label->getScale() * fifth->getScale(), 1.0f);  // as large as a normal marker's number
    EXPECT_EQ(map()->m_mapWidth, 320);
    // No pinch on the monthly map.
    host.pinch({60, 240}, {260, 240}, {150, 240}, {170, 240}, 8);
    EXPECT_FLOAT_EQ(map()->getScale(), 1.0f);
    // No birds, clouds or sand gusts either.
    host.stepSeconds(62);
    // 62 seconds are longer than the minute the next test allows for the first flyer, so an empty
    // list is not just a matter of looking too early.
    EXPECT_TRUE(maptest::actorsOfKind(CMapScene::KIND_FLYER).empty());
    EXPECT_TRUE(maptest::actorsOfKind(CMapScene::KIND_SAND).empty());
}

TEST(MapScreen, BirdsAndCloudsCrossTheFirstMapAndSandBlowsOverTheSecond) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    size_t flyers = 0;
    // Looks once a second and stops at the first flyer, with a minute as the limit. The start of a
    // flight is not fixed, so the test does not name a moment.
    for (int s = 0; s < 60 && flyers == 0; ++s) {
        host.stepSeconds(1);
        flyers = maptest::actorsOfKind(CMapScene::KIND_FLYER).size();
    }
    EXPECT_GT(flyers, 0u);
    EXPECT_TRUE(maptest::actorsOfKind(CMapScene::KIND_SAND).empty());

    TestHost second(maptest::options());
    second.step(2);
    record()->unlockedLevel = 50;
    record()->currentLevel = 50;
    record()->saveRecord();
    maptest::openMap(second);
    ASSERT_EQ(map()->m_mapVariant, 1);
    bool sand = false;
    // Looks at every frame for up to six seconds, so that a short gust cannot come and go between
    // two looks.
    for (int frame = 0; frame < 6 * 60 && !sand; ++frame) {
        second.step();
        sand = !maptest::actorsOfKind(CMapScene::KIND_SAND).empty();
    }
    EXPECT_TRUE(sand);
    EXPECT_TRUE(maptest::actorsOfKind(CMapScene::KIND_FLYER).empty());
}

TEST(MapScreen, MapChangeButtonOpensTheSecondMapOnlyAfterTheFirst) {
    struct Case {
        int unlocked;
        bool changes;
    } cases[] = {{47, false}, {48, true}};
    for (const Case& c : cases) {
        TestHost host(maptest::options());
        host.step(2);
        record()->unlockedLevel = c.unlocked;
        // The current level stays on the first map although 48 levels may be passed; otherwise the
        // map would open on the second one and there would be nothing to change.
        record()->currentLevel = 0;
        record()->saveRecord();
        maptest::openMap(host);
        ASSERT_EQ(map()->m_mapVariant, 0);
        maptest::tapChild(host, "map_top", 7);
        if (c.changes) {
            EXPECT_EQ(map()->state, CMapScene::STATE_CHANGE_IN);
            // The change runs in two halves: the picture closes over the old map, the maps are
            // swapped behind it, and it opens again. After 2.2 seconds the swap is done and the
            // second half is running; 1.2 seconds more finish it.
            host.stepSeconds(2.2f);
            EXPECT_EQ(map()->state, CMapScene::STATE_CHANGE_OUT);
            EXPECT_EQ(map()->m_mapVariant, 1);
            host.stepSeconds(1.2f);
            EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
            EXPECT_EQ(map()->m_changeSprite, nullptr);
        } else {
            EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
            // With 47 levels passed the button brings up a notice instead, and the state stays on
            // browsing.
            ASSERT_NE(maptest::node("changenotice"), nullptr);
            host.stepSeconds(0.3f);
            maptest::tapChild(host, "changenotice", 2);
            EXPECT_EQ(maptest::node("changenotice"), nullptr);
        }
    }
}

TEST(MapScreen, AButtonHeldOrJustReleasedLocksTheOthers) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    eng::Node* top = maptest::node("map_top");
    eng::Node* gear = maptest::node("map_setting")->getChildByTag(0);
    eng::Node* change = top->getChildByTag(7);
    struct Step {
        eng::Ref* sender;
        int event;
        float waitAfter;
        bool panelOpensAfter;
    } steps[] = {
        {change, 1, 0, false},                              // the map-change button is held
        {gear, 1, 0, false},                                // a second button is ignored
        {gear, 32, 0, false},  {change, 128, 0.1f, false},  // released (cancelled): the lock holds 0.2 s
        {gear, 1, 0, false},   {gear, 32, 0.15f, false},   {gear, 1, 0, false},  // now free
        {gear, 32, 0, true},
    };
    for (const Step& s : steps) {
        // The events go straight to the handler, so that two buttons can overlap in an exact
        // order. At least one frame passes after each, even where the wait is 0.
        map()->handleButton(s.sender, s.event);
        host.stepSeconds(s.waitAfter);
        host.step();
        EXPECT_EQ(map()->m_settingsOpen, s.panelOpensAfter);
    }
}

TEST(MapScreen, SettingsPanelSlidesAndItsSwitchesPersistAndStopTheMusic) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    eng::Node* panel = maptest::node("map_setting");
    EXPECT_EQ(panel->getPositionX(), 305);
    maptest::tapChild(host, "map_setting", 0);
    EXPECT_TRUE(map()->m_settingsOpen);
    // A second press while it slides does nothing.
    host.stepSeconds(0.05f);
    // The first tap's lock is lifted by hand, so that the sliding panel is the reason for refusing
    // the second press. If that press counted, the panel would be closing again.
    CMapScene::sharedScene()->someButtonClicked = false;
    map()->handleButton(panel->getChildByTag(0), 32);
    EXPECT_TRUE(map()->m_settingsOpen);
    host.stepSeconds(0.4f);
    EXPECT_LT(panel->getPositionX(), 305);
    // Open, nothing of the panel is cut by the window's edge.
    for (eng::Node* child : panel->getChildren()) {
        const eng::Rect box = child->boundingBox();
        const eng::Point right = panel->convertToWorldSpace(eng::Point(box.maxX(), box.maxY()));
        // The box is measured in the window's coordinates after the slide. Half a point is allowed
        // for rounding.
        EXPECT_LE(right.x, eng::Director::shared().getWinSize().width + 0.5f) << child->getTag();
    }

    host.clearSounds();
    maptest::tapChild(host, "map_setting", 6);  // music off
    EXPECT_FALSE(eng::UserDefault::shared().getBoolForKey("MyMusicOn"));
    EXPECT_TRUE(playedMusic(host, eng::AudioEvent::Kind::StopMusic));
    host.stepSeconds(0.3f);
    maptest::tapChild(host, "map_setting", 5);  // sound off
    EXPECT_FALSE(eng::UserDefault::shared().getBoolForKey("MySoundOn"));
    host.stepSeconds(0.3f);
    // Cleared again, so that the music found below was started by this tap.
    host.clearSounds();
    maptest::tapChild(host, "map_setting", 6);  // music on again
    EXPECT_TRUE(playedMusic(host, eng::AudioEvent::Kind::PlayMusic, "map_bg.mp3"));
    host.stepSeconds(0.3f);
    maptest::tapChild(host, "map_setting", 6);  // and off, for the restart

    // Both switches are off at this point. They are read back after the restart, before the map
    // opens, so the values come from the saved settings and not from the panel.
    host.restart();
    EXPECT_FALSE(eng::UserDefault::shared().getBoolForKey("MySoundOn"));
    EXPECT_FALSE(eng::UserDefault::shared().getBoolForKey("MyMusicOn"));
    maptest::openMap(host);
    auto* music = dynamic_cast<eng::Button*>(maptest::node("map_setting")->getChildByTag(6));
    ASSERT_NE(music, nullptr);
    // The saved setting also has to reach the button's picture; a panel built with the default
    // face would show music that is not playing as on.
    auto* face = dynamic_cast<eng::Sprite*>(music->getBackgroundForState(eng::ControlState::Normal));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getTexture(), eng::TextureCache::shared().textureForKey("music_off.png"));

    // A touch on the map closes an open panel.
    maptest::tapChild(host, "map_setting", 0);
    host.stepSeconds(0.4f);
    ASSERT_TRUE(map()->m_settingsOpen);
    host.tap(100, 300);
    EXPECT_FALSE(map()->m_settingsOpen);
}

// With all five lives the countdown goes back to 1500 seconds, whatever it held. With fewer it is
// left alone: 61 reads 01:01, and -30 is shown as 00:00 while the record keeps the negative value.
TEST(MapScreen, CountdownAndStarLabels) {
    struct Case {
        int lives, countdown, totalStars;
        const char* timer;
        int countdownAfter;
        const char* starsText;
    } cases[] = {{5, 300, 0, "25:00", 1500, "0 / 216"},
                 {4, 61, 20, "01:01", 61, "20 / 216"},
                 {3, -30, 0, "00:00", -30, "0 / 216"}};
    for (const Case& c : cases) {
        TestHost host(maptest::options());
        maptest::openMap(host);
        record()->lives = c.lives;
        record()->lifeCountdown = c.countdown;
        record()->totalStars = c.totalStars;
        // Zero time passes, so the countdown does not run down and the table's values stay exact.
        // The update comes first because it resets the countdown that the label then shows.
        map()->mapUpdate(0);
        map()->updateLabelInfo();
        EXPECT_EQ(map()->m_lifeTimerLabel->getString(), c.timer);
        EXPECT_EQ(record()->lifeCountdown, c.countdownAfter);
        EXPECT_EQ(map()->m_starsLabel->getString(), c.starsText);
        EXPECT_EQ(map()->m_livesLabel->getString(), std::to_string(c.lives));
    }
}

TEST(MapScreen, AWinKeptOnlyInTheRecordStillOpensTheNextLevelAfterARelaunch) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    maptest::tapMarker(host, 1);
    host.stepSeconds(0.3f);
    maptest::tapChild(host, "ready", 15);
    host.step(3);
    // The result dialog has saved the stars; the process is killed before
    // the map was shown again, so nothing else of the win survives.
    maptest::prepareWin(0, 2);
    // The map's pass flag is not set here, unlike in the tests that return from a win. What the
    // relaunched map has to go by is the stars saved for a level that the record still counts as
    // the frontier.
    host.quit();
    host.launch();
    maptest::openMap(host);
    EXPECT_EQ(record()->unlockedLevel, 1);
    EXPECT_TRUE(host.logContains("the frontier level holds stars"));
    // The recovered win is shown like a fresh one, so the path needs its time to grow before the
    // progress reaches 1 and marker 2 opens.
    host.stepSeconds(3);
    EXPECT_EQ(map()->m_mapProgress, 1);
    EXPECT_EQ(maptest::marker(2)->m_action, 1);
}

// 72 counts the levels passed, but the highest index is 71. The current level has to stop there,
// since a marker 73 does not exist for the arrow to stand on.
TEST(MapScreen, WinningTheLastLevelKeepsTheCurrentLevelOnIt) {
    TestHost host(maptest::options());
    host.step(2);
    maptest::prepareWin(71, 3);
    maptest::openMap(host);
    host.stepSeconds(2);
    EXPECT_EQ(record()->unlockedLevel, 72);
    EXPECT_EQ(record()->currentLevel, 71);
    EXPECT_EQ(map()->m_mapVariant, 1);
    EXPECT_EQ(map()->m_arrowActor->getPositionX(), maptest::marker(72)->getPositionX());
    // The record read keeps the last level as current, too.
    host.restart();
    EXPECT_EQ(record()->currentLevel, 71);
}

TEST(MapScreen, TheMouseWheelPinchesOnTheDesktop) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    host.host().wheelPinch(eng::Point(160, 240), -3);  // scrolling down zooms out
    host.step();
    const float out = map()->getScale();
    // Each notch of the wheel is a factor of 1.1, so three notches out give 1 / 1.331, about 0.75.
    // Twenty notches either way run into the limits of 0.5 and 1.
    EXPECT_NEAR(out, 1.0f / (1.1f * 1.1f * 1.1f), 1e-4f);
    host.host().wheelPinch(eng::Point(160, 240), -20);
    host.step();
    EXPECT_FLOAT_EQ(map()->getScale(), 0.5f);
    host.host().wheelPinch(eng::Point(160, 240), 20);
    host.step();
    EXPECT_FLOAT_EQ(map()->getScale(), 1.0f);
    // The wheel's zoom has to leave no touch counted and the two-finger flag off, or the drag
    // below would not be taken as that of a single finger.
    EXPECT_EQ(CMapScene::sharedScene()->number_of_touches, 0);
    EXPECT_FALSE(CMapScene::sharedScene()->multiTouching);
    // The mouse drags again afterwards.
    const float before = CCamera::sharedCamera()->position.y;
    host.touchDown(160, 200);
    host.touchMove(160, 150);
    host.touchUp(160, 150);
    host.step();
    EXPECT_NE(CCamera::sharedCamera()->position.y, before);
}

// Opens the map by a plain tap, frame by frame, to catch it while the loading picture is still up.
// The map below already browses and counts its frames; the picture covers it without holding it
// back.
TEST(MapScreen, TheLoadingPictureStaysASecondWhileFramesRunOn) {
    TestHost host(maptest::options());
    host.step(2);
    host.tap(160, 240);
    int frames = 0;
    // The limit of 30 frames lets the test fail on the check below instead of waiting forever.
    while (!(maptest::onMap() && map()->state == CMapScene::STATE_BROWSE) && frames < 30) {
        host.step();
        ++frames;
    }
    ASSERT_EQ(map()->state, CMapScene::STATE_BROWSE);
    ASSERT_NE(map()->loadingLayer, nullptr);  // browsing already, under the cover
    const int before = map()->frameCounter;
    host.stepSeconds(0.5f);
    // Half a second at 60 frames a second is 30 frames, none of them skipped under the cover.
    EXPECT_EQ(map()->frameCounter - before, 30);
    EXPECT_NE(map()->loadingLayer, nullptr);
    // Together with the first wait this makes 1.1 seconds, just past the one second the picture
    // stays.
    host.stepSeconds(0.6f);
    EXPECT_EQ(map()->loadingLayer, nullptr);
}

// The sixteenth passed level is the limit, so 15 brings up a notice and 16 opens the monthly map.
// The same button, child 8, is used for the way there and the way back.
TEST(MapScreen, MonthlyButtonOpensTheMonthlyMapAfterSixteenLevelsAndLeadsBack) {
    struct Case {
        int unlocked;
        bool opens;
    } cases[] = {{15, false}, {16, true}};
    for (const Case& c : cases) {
        TestHost host(maptest::options());
        host.step(2);
        record()->unlockedLevel = c.unlocked;
        record()->currentLevel = c.unlocked;
        record()->saveRecord();
        maptest::openMap(host);
        maptest::tapChild(host, "map_top", 8);
        if (!c.opens) {
            EXPECT_NE(maptest::node("monthnotice"), nullptr);
            EXPECT_FALSE(map()->m_monthly);
            continue;
        }
        // Covers the closing and the opening of the map change, so that the state is back to
        // browsing when it is checked.
        host.stepSeconds(3.5f);
        ASSERT_EQ(map()->state, CMapScene::STATE_BROWSE);
        EXPECT_TRUE(map()->m_monthly);
        EXPECT_NE(maptest::marker(1001), nullptr);
        // Twenty monthly levels with three stars each; the normal map's 216 is replaced while the
        // monthly map is up.
        EXPECT_EQ(map()->m_starsLabel->getString(), "0 / 60");
        EXPECT_EQ(eng::UserDefault::shared().getIntegerForKey("showMark"), 1);
        maptest::tapChild(host, "map_top", 8);
        host.stepSeconds(3.5f);
        EXPECT_FALSE(map()->m_monthly);
        EXPECT_EQ(map()->m_mapVariant, 0);
        // Marker 17 is level index 16, the current one, so the way back has rebuilt the first
        // map's markers in place of the monthly ones.
        EXPECT_NE(maptest::marker(17), nullptr);
    }
}
