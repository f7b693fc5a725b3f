// Map pages with damaged marker records: each such marker is logged and
// stays locked, a tap on it opens nothing, and the rest of the map works.
#include <gtest/gtest.h>

#include "../../tools/levels/ContainerWriter.h"
#include "map/map_support.h"
#include "support/TempDir.h"

using maptest::map;

namespace {

levels::ActorRecord markerRecord(int x, int y, std::vector<int32_t> params) {
    levels::ActorRecord r;
    r.type = 4;
    r.action = 1;
    r.z = 3;
    r.x = x;
    r.y = y;
    r.params = std::move(params);
    return r;
}

levels::ActorRecord dotRecord(int x, int y, int next) {
    levels::ActorRecord r;
    r.type = 7;
    r.z = 2;
    r.x = x;
    r.y = y;
    r.params = {next};
    return r;
}

}  // namespace

TEST(MapBadRecords, DamagedMarkersAreLoggedAndStayLocked) {
    TempDir dir("gd-map-fixture");
    // Records: 0 a sound marker (level 1, path through dot 6 to marker 1),
    // 1 id outside the family, 2 too few parameters, 3 a target of 0, 4 a
    // bubble count below 0, 5 no parameters at all, 6 the dot, 7 a bubble
    // count and 8 a target beyond what the map compiler writes.
    const std::vector<levels::ActorRecord> records = {
        markerRecord(60, 900, {1, 6, 1500, 25, 12}),
        markerRecord(130, 900, {200, -1, 1500, 25, 12}),
        markerRecord(200, 900, {3, -1, 1500}),
        markerRecord(270, 900, {4, -1, 0, 25, 12}),
        markerRecord(60, 800, {5, -1, 1500, -1, 12}),
        markerRecord(130, 800, {}),
        dotRecord(95, 900, 1),
        markerRecord(200, 800, {6, -1, 1500, 100000, 12}),
        markerRecord(270, 800, {7, -1, 2147483647, 25, 12}),
    };
    const std::string file = dir.path() + "/fixture_c.bin";
    ASSERT_TRUE(levels::writeFile(file, levels::containerBytes({levels::blockBytes(records)})));

    TestHost host(maptest::options());
    host.step(2);
    map()->m_mapFile = file;
    // Let the record hold every level as open, so only the data locks them.
    maptest::record()->unlockedLevel = 10;
    maptest::record()->saveRecord();
    maptest::openMap(host);
    ASSERT_EQ(map()->state, CMapScene::STATE_BROWSE);

    EXPECT_TRUE(host.logContains("marker record 1 has no level id of this map"));
    EXPECT_TRUE(host.logContains("marker record 5 has no level id of this map"));
    EXPECT_TRUE(host.logContains("marker 3 (record 2) has no playable level data"));
    EXPECT_TRUE(host.logContains("marker 4 (record 3) has no playable level data"));
    EXPECT_TRUE(host.logContains("marker 5 (record 4) has no playable level data"));
    EXPECT_TRUE(host.logContains("marker 6 (record 7) has no playable level data"));
    EXPECT_TRUE(host.logContains("marker 7 (record 8) has no playable level data"));
    EXPECT_EQ(map()->m_maxLevelId, 7);

    std::vector<CActor*> markers = maptest::actorsOfKind(4);
    ASSERT_EQ(markers.size(), 8u);
    EXPECT_EQ(markers[0]->m_action, 1);  // the sound one is open
    for (size_t i = 1; i < markers.size(); ++i) {
        EXPECT_EQ(markers[i]->m_action, 4) << "record " << i;
        const eng::Point at = maptest::onScreen(markers[i]->getPosition());
        host.tap(at.x, at.y);
        host.step(2);
        EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE) << "record " << i;
    }
    // The last level (the page's only sound marker) has no path onwards and
    // the game runs on.
    host.stepSeconds(2);
    maptest::tapMarker(host, 1);
    EXPECT_EQ(map()->state, CMapScene::STATE_READY);
}

TEST(MapBadRecords, AMissingMapFileGivesAnEmptyMapThatStillWorks) {
    TestHost host(maptest::options());
    host.step(2);
    map()->m_mapFile = "no_such_map.bin";
    maptest::openMap(host);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
    EXPECT_TRUE(host.logContains("map page 0 of no_such_map.bin did not load"));
    EXPECT_TRUE(maptest::actorsOfKind(4).empty());
    host.stepSeconds(2);
    host.tap(160, 240);
    EXPECT_EQ(map()->state, CMapScene::STATE_BROWSE);
}
