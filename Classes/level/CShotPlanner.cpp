/*
 * Scores possible shots by simulating them on the resting bubbles, without changing the field.
 * `best` steps through the angles and passes each direction to `evaluate`, which traces it to a
 * cell, floods outwards through contact lists to find what would pop, then floods down from the
 * remaining top row to find what would drop. The counts are weighted into one value, and the
 * highest value wins. The contact lists must be up to date, since both floods see only the links
 * stored there.
 */
#include "level/CShotPlanner.h"

#include <cmath>
#include <unordered_set>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CPlayField.h"
#include "level/CAimLine.h"

namespace BG = BubbleGeometry;

namespace {

// Long enough to cross the field after one bounce.
constexpr int TRACE_DOTS = 80;
// Weights of what a shot achieves.
constexpr float POP_VALUE = 1.0f, DROP_VALUE = 1.4f, TOP_ROW_VALUE = 2.5f;
constexpr float COLLAPSE_VALUE = 1000;     // the ceiling falls: the level is as good as won
constexpr float VIRUS_COST = 2.5f;         // a popped virus costs two bubbles
constexpr float EXTRA_VALUE = 2.5f;        // a popped extra-bubbles bubble gives three
constexpr float SPECIAL_HIT_VALUE = 0.8f;  // a coin or fog bubble hit directly pops
// A shot that pops nothing: next to its own colour is better, high is better.
constexpr float SAME_NEIGHBOUR_VALUE = 0.35f, OTHER_NEIGHBOUR_COST = 0.1f, HEIGHT_VALUE = 0.4f;
constexpr float MISS_COST = 1.0f;  // no pop at all

// Bubbles in flight, falling or popped are ignored, as they can neither join a group nor hold
// others up.
bool resting(const CActor* a) {
    return a->m_kind == KIND_BUBBLE && !a->isStatus(STATUS_FLYING | STATUS_FALLING | STATUS_POPPED);
}

// A rainbow bubble matches every shot type, so it can link two parts of a group.
bool matches(const CActor* a, int type) { return a->m_type == type || a->m_type == BUBBLE_RAINBOW; }

float distanceSquared(const eng::Point& a, const eng::Point& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

std::vector<CActor*> neighboursOf(const CActor* a) {
    std::vector<CActor*> out;
    if (a->m_contactList)
        for (eng::Ref* r : *a->m_contactList) {
            CActor* n = static_cast<CActor*>(r);
            if (resting(n)) out.push_back(n);
        }
    return out;
}

}  // namespace

eng::Point CShotPlanner::directionOf(float degrees) {
    const float radians = degrees * 3.14159265f / 180;
    return eng::Point(std::cos(radians), std::sin(radians));
}

ShotPlan CShotPlanner::evaluate(const CPlayField& field, const eng::Point& direction, int shotType) {
    ShotPlan plan;
    plan.direction = direction;
    const eng::Point from(static_cast<float>(BG::FIRING_POINT.x), static_cast<float>(BG::FIRING_POINT.y));
    const CAimLine::Trace trace = CAimLine::trace(field, from, direction, TRACE_DOTS, true, 0);
    // The plan returned here is still marked invalid, and `best` skips it.
    if (!trace.hit || !field.m_bubbleList) return plan;
    plan.valid = true;
    plan.cell = trace.cell;

    std::vector<CActor*> bubbles;
    int topRow = 0;
    for (eng::Ref* r : *field.m_bubbleList) {
        CActor* b = static_cast<CActor*>(r);
        if (!resting(b)) continue;
        bubbles.push_back(b);
        if (b->isStatus(STATUS_TOP_ROW)) ++topRow;
    }
    const float near = static_cast<float>(BG::NEIGHBOUR_DISTANCE * BG::NEIGHBOUR_DISTANCE);
    std::vector<CActor*> touching;
    CActor* hit = nullptr;
    float hitDistance = 1e9f;
    for (CActor* b : bubbles) {
        const float d = distanceSquared(b->getPosition(), trace.cell);
        if (d > near) continue;
        touching.push_back(b);
        // The touching bubble nearest to the cell stands for the one struck; on equal distances
        // the first found stays.
        if (d < hitDistance) hitDistance = d, hit = b;
    }

    // The group of the shot's type the bubble joins.
    std::unordered_set<const CActor*> group;
    std::vector<CActor*> open;
    // A bubble is pushed only when its insert is new, so the flood ends even though contacts lead
    // back and forth.
    for (CActor* b : touching)
        if (matches(b, shotType) && group.insert(b).second) open.push_back(b);
    while (!open.empty()) {
        CActor* b = open.back();
        open.pop_back();
        for (CActor* n : neighboursOf(b))
            if (matches(n, shotType) && group.insert(n).second) open.push_back(n);
    }
    std::unordered_set<const CActor*> gone;
    // The extra 1 is the shot itself: two matching bubbles make a group of three that pops, one
    // alone does not.
    if (group.size() + 1 >= 3) {
        gone = group;
        plan.pops = static_cast<int>(group.size()) + 1;
    }
    if (hit && (hit->m_type == BUBBLE_COIN || hit->m_type == BUBBLE_FOG)) {
        // Adds the struck bubble to those removed, so whatever hung from it can drop. Its worth is
        // the fixed bonus, not a higher pop count.
        gone.insert(hit);
        plan.value += SPECIAL_HIT_VALUE;
    }
    int virusPopped = 0, extraPopped = 0;
    for (const CActor* b : gone) {
        if (b->isStatus(STATUS_TOP_ROW)) ++plan.topRowPopped;
        if (b->isStatus(STATUS_VIRUS)) ++virusPopped;
        if (b->isStatus(STATUS_EXTRA_BUBBLES)) ++extraPopped;
    }

    if (!gone.empty()) {
        // What still hangs from the ceiling once the popped bubbles are gone.
        std::unordered_set<const CActor*> held;
        // The stack is empty after the first flood and is reused here, starting from the top-row
        // bubbles that stay.
        for (CActor* b : bubbles)
            if (b->isStatus(STATUS_TOP_ROW) && !gone.count(b) && held.insert(b).second) open.push_back(b);
        while (!open.empty()) {
            CActor* b = open.back();
            open.pop_back();
            for (CActor* n : neighboursOf(b))
                if (!gone.count(n) && held.insert(n).second) open.push_back(n);
        }
        // Whatever the flood didn't reach has lost its hold on the ceiling and counts as a drop,
        // except pulse bubbles.
        for (CActor* b : bubbles)
            if (!gone.count(b) && !held.count(b) && b->m_type != BUBBLE_PULSE) ++plan.drops;
    }

    // Three pops, two drops and one popped virus give 3 + 2.8 - 2.5 = 3.3.
    plan.value += POP_VALUE * plan.pops + DROP_VALUE * plan.drops + TOP_ROW_VALUE * plan.topRowPopped -
                  VIRUS_COST * virusPopped + EXTRA_VALUE * extraPopped;
    // With six top-row bubbles and two popped, four remain and the bonus applies. The shot must
    // pop at least one itself, or every shot at an already short row would get it.
    if (plan.topRowPopped > 0 && topRow - plan.topRowPopped <= COLLAPSE_TOP_ROW) plan.value += COLLAPSE_VALUE;
    if (gone.empty()) {
        int same = 0, other = 0;
        // A miss beside one matching and two other bubbles scores 0.35 - 0.2 - 1 = -0.85 before
        // height is added.
        for (const CActor* b : touching) (matches(b, shotType) ? same : other) += 1;
        plan.value += SAME_NEIGHBOUR_VALUE * same - OTHER_NEIGHBOUR_COST * other - MISS_COST;
    }
    const float top = static_cast<float>(BG::topLine(field.screenHeight()));
    // Works out as 0.4 times the cell's height over the top line: halfway up adds 0.2. This small
    // share mainly separates shots that are otherwise equal.
    plan.value += HEIGHT_VALUE * (1 - (top - trace.cell.y) / top);
    return plan;
}

ShotPlan CShotPlanner::best(const CPlayField& field, int shotType) {
    ShotPlan best;
    // Tries 247 angles, the last near 163.6 degrees, each with a full evaluation, so a smaller
    // step costs proportionally more time.
    for (float degrees = FIRST_DEGREES; degrees <= LAST_DEGREES; degrees += STEP_DEGREES) {
        const ShotPlan plan = evaluate(field, directionOf(degrees), shotType);
        // The strict comparison keeps the smaller angle on a tie. The first valid plan is taken
        // even if its value is negative.
        if (plan.valid && (!best.valid || plan.value > best.value)) best = plan;
    }
    return best;
}
