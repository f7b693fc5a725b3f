// The vertical fit of a tall field: it moves down by whole rows, one for
// every full 24 units its lowest bubble reaches below the fit line, and only
// when its highest bubble is above the ceiling line.
#include <gtest/gtest.h>

#include "data/BubbleGeometry.h"
#include "level/CGameScene.h"

namespace {

constexpr float H = 480;
const int kFitLine = static_cast<int>(H - 194.04918f);  // 285
constexpr float kHigh = 600;                            // well above the ceiling line (450)

TEST(FieldFit, WholeRowsOnEachSideOfTheirEdge) {
    struct Case {
        float highest, lowest;
        int rows;
    } cases[] = {
        {kHigh, kFitLine + 0.0f, 0},       // on the line: fits
        {kHigh, kFitLine + 23.0f, 0},      // not a whole row below it
        {kHigh, kFitLine + 24.0f, 1},      // one whole row
        {kHigh, kFitLine + 47.9f, 1},      // not yet two
        {kHigh, kFitLine + 48.0f, 2},      // two
        {H - 30, kFitLine + 48.0f, 0},     // the highest bubble on the ceiling line: no move
        {H - 29.5f, kFitLine + 48.0f, 2},  // just above it
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CGameScene::fieldShift(c.highest, c.lowest, H),
                        static_cast<float>(c.rows * BubbleGeometry::ROW_PITCH))
            << "highest " << c.highest << ", lowest " << c.lowest;
    }
}

}  // namespace
