// Headless screenshots of the world map as a player sees it.
#include <gtest/gtest.h>

#include "map/map_support.h"

TEST(MapShot, FirstMapAtLaunch) {
    TestHost host(maptest::options(true));
    maptest::openMap(host);
    ASSERT_TRUE(maptest::onMap());
    EXPECT_EQ(maptest::map()->state, CMapScene::STATE_BROWSE);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("map_first_en")));
}
