// The changed part of a frame as a few boxes that never overlap.
#include <gtest/gtest.h>

#include "engine/render/PixelRegion.h"

using namespace eng;

namespace {

struct RegionCase {
    const char* name;
    std::vector<PixelBox> added;
    size_t boxes;  // how many boxes the region keeps
    long area;     // the pixels it covers
};

TEST(PixelRegionTest, BoxesThatOverlapMergeAndOthersStayApart) {
    const std::vector<RegionCase> cases = {
        {"a label at the top and a bubble at the bottom", {{10, 10, 60, 30}, {300, 900, 340, 940}}, 2, 1000 + 1600},
        {"overlapping boxes merge", {{0, 0, 10, 10}, {5, 5, 15, 15}}, 1, 225},
        {"a box that bridges two far ones merges all three",
         {{0, 0, 100, 100}, {300, 0, 400, 100}, {90, 40, 310, 60}},
         1,
         400 * 100},
        {"a row of stars close together is one box",
         {{15, 71, 50, 106}, {73, 71, 108, 106}, {131, 71, 165, 106}},
         1,
         150 * 35},
        {"boxes a little farther apart stay apart", {{0, 0, 100, 100}, {150, 0, 250, 100}}, 2, 20000},
        {"a box inside another adds nothing", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1, 10000},
        {"empty boxes are left out", {{0, 0, 0, 10}, {5, 5, 5, 5}}, 0, 0},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelRegion region;
        for (const PixelBox& box : c.added) region.add(box);
        EXPECT_EQ(region.boxes().size(), c.boxes);
        EXPECT_EQ(region.area(), c.area);
    }
}

// However boxes come, the region covers each of them and no pixel twice.
TEST(PixelRegionTest, ManyBoxesStayFewDisjointAndCoverEverythingAdded) {
    PixelRegion region;
    std::vector<PixelBox> added;
    uint32_t state = 12345;
    auto next = [&](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < 60; ++i) {
        const int x = next(600), y = next(900);
        added.push_back({x, y, x + 4 + next(60), y + 4 + next(60)});
        region.add(added.back());
        ASSERT_LE(region.boxes().size(), PixelRegion::kMaxBoxes);
        const std::vector<PixelBox>& boxes = region.boxes();
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) ASSERT_FALSE(overlaps(boxes[a], boxes[b])) << i;
        for (const PixelBox& box : added) {
            long covered = 0;
            for (const PixelBox& kept : boxes) covered += intersect(kept, box).area();
            ASSERT_EQ(covered, box.area()) << "box " << i << " is not wholly in the region";
        }
    }
}

TEST(PixelRegionTest, ClippingDropsWhatLiesOutside) {
    PixelRegion region;
    region.add({-20, -20, 10, 10});
    region.add({600, 900, 700, 1000});
    region.add({1000, 1000, 1100, 1100});
    region.clipTo({0, 0, 640, 960});
    ASSERT_EQ(region.boxes().size(), 2u);
    EXPECT_EQ(region.area(), 100 + 40 * 60);
    EXPECT_TRUE(region.bounds() == (PixelBox{0, 0, 640, 960}));
}

}  // namespace
