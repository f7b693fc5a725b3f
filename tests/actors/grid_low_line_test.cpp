// The low line that lifts the field: a shot that comes to rest just below it
// moves the field up a row while the field has moved up at most four times,
// and falls after that; just above it nothing moves.
#include <gtest/gtest.h>

#include "actors/GridFixture.h"

namespace {

using GridLowLine = GridFixture;

TEST_F(GridLowLine, BothSidesOfTheLineAndOfTheShiftLimit) {
    const double line = BubbleGeometry::lowLine(H);
    struct Case {
        double restOffset;  // where the shot comes to rest, from the line
        int rowShift;
        bool rowUp, falls;
    } cases[] = {
        {+0.5, 0, false, false},
        {-0.5, 0, true, false},
        {-0.5, BubbleGeometry::MAX_ROW_SHIFT, true, false},
        {-0.5, BubbleGeometry::MAX_ROW_SHIFT + 1, false, true},
        {+0.5, BubbleGeometry::MAX_ROW_SHIFT + 1, false, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.restOffset << ", row shift " << c.rowShift);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        field->m_rowShift = c.rowShift;
        // Straight up into the bubble above: the shot rests one row pitch below it.
        const float otherY = static_cast<float>(line + c.restOffset + BubbleGeometry::ROW_PITCH);
        CActor* o = bubbleAt(eng::Point(160, otherY), 0);
        CActor* s = shot(eng::Point(160, otherY - 28), 2);
        s->collideBubble(o, b2Vec2(1, 18));
        ASSERT_EQ(s->getPositionY() < line, c.restOffset < 0) << s->getPositionY() << " against " << line;
        EXPECT_EQ(o->m_state == BUBBLE_STATE_ROW_UP, c.rowUp);
        EXPECT_EQ(field->m_rowShift, c.rowShift + (c.rowUp ? 1 : 0));
        EXPECT_EQ(s->isStatus(STATUS_FALLING), c.falls);
    }
}

}  // namespace
