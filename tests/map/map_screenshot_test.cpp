// Headless screenshots of the world map as a player sees it, in English,
// Arabic and Japanese: shots/map_{first,second,monthly,zoomed,award,settings}_{en,ar,jp}.png.
#include <gtest/gtest.h>

#include "map/map_support.h"

namespace {

// The parameter is a language code. It goes both into the host's options and into the picture's
// file name, so the languages do not overwrite each other's pictures.
class MapShot : public ::testing::TestWithParam<const char*> {
protected:
    std::string shot(const char* what) const {
        return TestHost::shotPath(std::string("map_") + what + "_" + GetParam());
    }
};

}  // namespace

TEST_P(MapShot, FirstMapAfterSomeLevels) {
    TestHost host(maptest::options(true, GetParam()));
    host.step(2);
    maptest::progress(5, 5);
    maptest::openMap(host);
    ASSERT_EQ(maptest::map()->state, CMapScene::STATE_BROWSE);
    host.stepSeconds(10.5f);  // the first birds set off
    EXPECT_TRUE(host.screenshot(shot("first")));
}

TEST_P(MapShot, SecondMap) {
    TestHost host(maptest::options(true, GetParam()));
    host.step(2);
    // Must come before openMap(), because the saved record decides which map loads; here it gives
    // variant 1.
    maptest::progress(52, 52);
    maptest::openMap(host);
    ASSERT_EQ(maptest::map()->m_mapVariant, 1);
    host.stepSeconds(5.3f);  // a sand gust
    EXPECT_TRUE(host.screenshot(shot("second")));
}

TEST_P(MapShot, MonthlyMap) {
    TestHost host(maptest::options(true, GetParam()));
    host.step(2);
    // Twenty levels are passed, but the current level is 1000, the monthly base, so the monthly
    // map opens instead of the normal one.
    maptest::progress(20, 1000);
    maptest::record()->unlockedMonthly = 1000;
    // progress() has already saved the record, so the monthly frontier set after it needs its own
    // save.
    maptest::record()->saveRecord();
    maptest::openMap(host);
    ASSERT_TRUE(maptest::map()->m_monthly);
    host.stepSeconds(1);
    EXPECT_TRUE(host.screenshot(shot("monthly")));
}

TEST_P(MapShot, ZoomedOutToHalf) {
    TestHost host(maptest::options(true, GetParam()));
    host.step(2);
    maptest::progress(12, 12);
    maptest::openMap(host);
    // The fingers close from 200 apart to 20, a tenth, yet the scale ends at 0.5: the pinch runs
    // past the lower limit of the zoom.
    host.pinch({60, 240}, {260, 240}, {150, 240}, {170, 240}, 10);
    ASSERT_FLOAT_EQ(maptest::map()->getScale(), 0.5f);
    EXPECT_TRUE(host.screenshot(shot("zoomed")));
}

TEST_P(MapShot, StageAward) {
    TestHost host(maptest::options(true, GetParam()));
    maptest::openMap(host);
    // Writes the record itself: levels 0 to 6 get one star where they have none, and index 7 gets
    // three.
    maptest::winAndReturn(host, 7, 3);
    host.stepSeconds(1.2f);
    ASSERT_EQ(maptest::map()->state, CMapScene::STATE_STAGE_AWARD);
    EXPECT_TRUE(host.screenshot(shot("award")));
}

TEST_P(MapShot, SettingsPanelOpen) {
    TestHost host(maptest::options(true, GetParam()));
    maptest::openMap(host);
    maptest::tapChild(host, "map_setting", 0);
    host.stepSeconds(0.5f);
    ASSERT_TRUE(maptest::map()->m_settingsOpen);
    EXPECT_TRUE(host.screenshot(shot("settings")));
}

INSTANTIATE_TEST_SUITE_P(Languages, MapShot, ::testing::Values("en", "ar", "jp"));
