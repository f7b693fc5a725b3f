// Level markers whole in the window: where the view stands across so that
// no marker is cut by the window's sides (a table of rows of markers), and
// the map at the default window size, at the scroll it opens at on every
// stage page and wherever the keyboard focus takes it, with every marker in
// the window whole. Screenshots: shots/map_markers_whole_{en,zh}.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "map/MarkerFraming.h"
#include "map/map_support.h"

namespace {

using MarkerFraming::Span;

// A row of markers 40 wide, 73 apart from x = 62, as the first map sets them.
std::vector<Span> row(int count, float first = 62) {
    std::vector<Span> spans;
    for (int i = 0; i < count; ++i) spans.push_back({first + 73 * i - 20, first + 73 * i + 20});
    return spans;
}

int cutCount(const std::vector<Span>& spans, float left, float width) {
    int cuts = 0;
    for (const Span& s : spans) {
        const bool inside = s.low >= left && s.high <= left + width;
        const bool outside = s.high <= left || s.low >= left + width;
        cuts += !inside && !outside;
    }
    return cuts;
}

}  // namespace

TEST(MarkerFraming, TheViewStandsWhereNoMarkerIsCutNearestToWhereItWouldStand) {
    const std::vector<Span> markers = row(8);
    struct Case {
        const char* what;
        float wanted;
        int focus;  // index into markers, -1 none
        float expected;
    } cases[] = {
        // Near level 6 (x 427) at 270: levels 4 (x 281) and 8 (x 573) would be
        // cut; from 233 to 301 every place cuts one, 301 is nearer.
        {"a marker at each side cut", 270, 5, 301},
        {"the left side cuts level 4", 300, 7, 301},
        // Already clean: it stays.
        {"a place that cuts none", 10, -1, 10},
        // Beyond the map's ends the camera's limits hold (both clean).
        {"left end", -40, 0, 0},
        {"right end", 330, 7, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkerFraming::View view{c.wanted, 0, 320, 320, 80};
        const float left = MarkerFraming::viewLeft(markers, c.focus >= 0 ? &markers[c.focus] : nullptr, view);
        EXPECT_FLOAT_EQ(left, c.expected);
        EXPECT_EQ(cutCount(markers, left, 320), 0);
        if (c.focus >= 0) {
            EXPECT_GE(markers[c.focus].low, left);
            EXPECT_LE(markers[c.focus].high, left + 320);
        }
    }
    // Markers packed so that every place cuts one: the focus stays whole and
    // the fewest are cut; a map narrower than the view keeps the place asked.
    std::vector<Span> dense;
    for (int i = 0; i < 20; ++i) dense.push_back({10.0f + 30 * i - 20, 10.0f + 30 * i + 20});
    MarkerFraming::View view{100, 0, 320, 320, 80};
    const float left = MarkerFraming::viewLeft(dense, &dense[8], view);
    EXPECT_GE(dense[8].low, left);
    EXPECT_LE(dense[8].high, left + 320);
    EXPECT_EQ(cutCount(dense, left, 320), 2);  // one at each side, no fewer anywhere
    MarkerFraming::View narrow{-12, 0, -20, 320, 80};
    EXPECT_FLOAT_EQ(MarkerFraming::viewLeft(markers, nullptr, narrow), -12);
}

namespace {

// Markers in the window cut by its left or right side, by the picture a
// marker draws (its frame, as wide as its tap box's middle part).
std::vector<int> markersCutBySides() {
    std::vector<int> cut;
    const eng::Size win = eng::Director::shared().getWinSize();
    for (CActor* m : maptest::actorsOfKind(CMapScene::KIND_MARKER)) {
        if (!m->isVisible() || m->m_recordParamCount < 1) continue;
        const eng::Point at = maptest::onScreen(m->getPosition());
        const float half = 20 * m->getScale() * maptest::map()->getScale();
        if (at.y + half <= 0 || at.y - half >= win.height) continue;
        const bool inside = at.x - half >= 0 && at.x + half <= win.width;
        const bool outside = at.x + half <= 0 || at.x - half >= win.width;
        if (!inside && !outside) cut.push_back(m->m_recordParams[0]);
    }
    return cut;
}

std::string ids(const std::vector<int>& v) {
    std::string s;
    for (int id : v) s += std::to_string(id) + " ";
    return s;
}

}  // namespace

// Every stage of both maps and the monthly page, at the default window size.
TEST(MarkersWhole, AtTheScrollTheMapOpensAtOnEveryStage) {
    struct Case {
        int passed, current;
    } cases[] = {{0, 0},   {4, 4},   {5, 5},   {10, 10}, {19, 19}, {27, 27}, {34, 34},  {42, 42},
                 {47, 47}, {49, 49}, {53, 53}, {60, 60}, {66, 66}, {71, 71}, {20, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("current level index " + std::to_string(c.current));
        TestHost host(maptest::options());
        host.step(2);
        maptest::progress(c.passed, c.current);
        if (c.current >= CRecordManager::MONTHLY_LEVEL_BASE) {
            maptest::record()->unlockedMonthly = c.current;
            maptest::record()->saveRecord();
        }
        maptest::openMap(host);
        ASSERT_EQ(maptest::map()->state, CMapScene::STATE_BROWSE);
        EXPECT_EQ(ids(markersCutBySides()), "");
    }
}

class MarkersWholeFocus : public ::testing::TestWithParam<const char*> {};

TEST_P(MarkersWholeFocus, WhereverTheFocusTakesTheMap) {
    TestHost host(maptest::options(true, GetParam()));
    host.step(2);
    maptest::progress(30, 30);
    maptest::openMap(host);
    ASSERT_EQ(maptest::map()->state, CMapScene::STATE_BROWSE);
    CKeyboardFocus& focus = CSceneManager::sharedSceneManager()->keyboardFocus();
    const HostKey walk[] = {HostKey::Left,  HostKey::Left,  HostKey::Left,  HostKey::Down, HostKey::Right,
                            HostKey::Right, HostKey::Right, HostKey::Right, HostKey::Down, HostKey::Left,
                            HostKey::Left,  HostKey::Up,    HostKey::Up,    HostKey::Right};
    int onMarkers = 0;
    for (const HostKey k : walk) {
        host.host().keyDown(k, false);
        host.step(2);
        const eng::FocusTarget* target = focus.focused();
        ASSERT_NE(target, nullptr);
        const eng::Size win = eng::Director::shared().getWinSize();
        EXPECT_GE(target->box.minX(), 0);
        EXPECT_LE(target->box.maxX(), win.width);
        EXPECT_EQ(ids(markersCutBySides()), "");
        for (CActor* m : maptest::actorsOfKind(CMapScene::KIND_MARKER)) onMarkers += target->id == m;
    }
    EXPECT_GE(onMarkers, 8);  // the walk went from marker to marker
    EXPECT_TRUE(host.screenshot(TestHost::shotPath(std::string("map_markers_whole_") + GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Languages, MarkersWholeFocus, ::testing::Values("en", "zh"));
