/*
 * Turns a touch into a unit aim direction and walks a dotted line along such a direction until it
 * meets the cluster, the top line, a final wall or the dot limit. trace moves ahead one step per
 * pass and asks settlesAgainst about the bubbles of the field; that helper borrows the collision
 * and snap rules of the real shot through a temporary actor. No state is kept between calls.
 */
#include "level/CAimLine.h"

#include <algorithm>
#include <cmath>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CBodyContactListener.h"
#include "actors/CPlayField.h"
#include "data/CTool.h"
#include "level/CGameScene.h"

namespace BG = BubbleGeometry;

namespace {

constexpr float DEGREES_PER_RADIAN = 57.29578f;
constexpr float MIN_AIM_DEGREES = 15;
constexpr float FIRST_STEP = 20, STEP_GROWTH = 10, MAX_STEP = 40;
constexpr float FIRST_SCALE = 0.4f, SCALE_LOSS = 0.02f, MIN_SCALE = 0.15f, THICK_EXTRA = 0.1f;
constexpr float CONTACT_BACK_OFF = 6;  // further back per axis from the touching point
constexpr int TAKEN_CELL = 14;         // a cell this close to a neighbour is taken

eng::Point normalised(const eng::Point& p) {
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    return length > 0 ? eng::Point(p.x / length, p.y / length) : eng::Point(0, 0);
}

float dot(const eng::Point& a, const eng::Point& b) { return a.x * b.x + a.y * b.y; }

// The free cell where a bubble travelling from `previous` to `point` along
// `v` settles against `bubble`; false when it would pass or the cell is taken.
bool settlesAgainst(CActor* bubble, const eng::Point& previous, const eng::Point& point, const eng::Point& v,
                    const eng::Point& direction, bool atWall, eng::Point& cell) {
    const eng::Point centre = bubble->getPosition();
    // `v` must have length 1 for this projection: it gives the point of the flight line closest to
    // the bubble's centre. If that point is more than a diameter from the centre, the shot passes
    // by.
    const eng::Point nearest = point + v * dot(v, centre - point);
    const eng::Point off = centre - nearest;
    const float distSquared = dot(off, off);
    const float diameter = static_cast<float>(BG::DIAMETER);
    if (distSquared > diameter * diameter) return false;
    // The product is negative when the closest point lies between the two ends of this step. A
    // step cut short at a wall is let through, as its closest point may lie beyond the wall.
    const bool withinSegment = dot(previous - nearest, point - nearest) <= 0;
    if (!withinSegment && !atWall) return false;
    // Pythagoras gives the way back from the closest point to where the two bubbles touch. For a
    // head-on shot straight up it is a whole diameter, and the contact point lies a further 6
    // below that. The max keeps rounding from handing sqrt a negative number.
    const float back = std::sqrt(std::max(0.0f, static_cast<float>(BG::DIAMETER_SQUARED) - distSquared));
    const float sideBack = back * std::fabs(v.x) + CONTACT_BACK_OFF * std::fabs(direction.x);
    const eng::Point contact(v.x > 0 ? nearest.x - sideBack : nearest.x + sideBack,
                             nearest.y - back * std::fabs(v.y) - CONTACT_BACK_OFF * std::fabs(direction.y));
    CActor probe;
    probe.setPositionNoBody(contact);
    const eng::Point travel = normalised(point - previous);
    const b2Vec2 d(travel.x, travel.y);
    if (!CBodyContactListener::isBubbleCollide(&probe, bubble, d)) return false;
    const eng::Point snap = probe.bubbleCollidePoint(bubble, d);
    // A cell next to the bubble may already be filled by one of the bubble's own contacts.
    if (bubble->m_contactList) {
        for (eng::Ref* r : *bubble->m_contactList) {
            const CActor* neighbour = static_cast<const CActor*>(r);
            if (CTool::isPointInZone(snap, neighbour->getPosition(), TAKEN_CELL)) return false;
        }
    }
    cell = snap;
    return true;
}

}  // namespace

CAimLine::Change CAimLine::aimForTouch(const eng::Point& touch, eng::Point& direction) {
    const float fx = static_cast<float>(BG::FIRING_POINT.x), fy = static_cast<float>(BG::FIRING_POINT.y);
    // A touch slightly below the firing point still aims, as if it were FIRE_OFF_Y above it. With
    // dx -100 and dy 50 the angle is 26.6 degrees and the line shows; fabs treats left and right
    // alike. For Keep and Hide `direction` is left as it was.
    const float dy = std::max(touch.y - fy, static_cast<float>(FIRE_OFF_Y));
    const float dx = touch.x - fx;
    const float angle = dx == 0 ? 90.0f : std::fabs(std::atan(dy / dx)) * DEGREES_PER_RADIAN;
    const bool lowTouch = touch.y < fy - FIRE_OFF_Y;
    if (angle > MIN_AIM_DEGREES && !lowTouch) {
        direction = normalised(eng::Point(dx, dy));
        return Change::Show;
    }
    return lowTouch ? Change::Hide : Change::Keep;
}

CAimLine::Trace CAimLine::trace(const CPlayField& field, const eng::Point& from, const eng::Point& direction, int dots,
                                bool mayBounce, int phase) {
    Trace out;
    const float W = field.screenWidth();
    const float top = static_cast<float>(BG::topLine(field.screenHeight()));
    const float leftLimit = static_cast<float>(BG::SIDE_LIMIT), rightLimit = W - leftLimit;
    float step = FIRST_STEP, scale = FIRST_SCALE;
    // `p` runs one pass ahead and `q` is the place before it; the dot drawn in a pass is `q`.
    eng::Point p = from + direction * (step + static_cast<float>(BG::RADIUS));
    eng::Point q = p;
    for (int i = 0; i < dots; ++i) {
        float sign = out.bounced ? -1.0f : 1.0f;
        bool last = false, atWall = false;
        p.x += sign * direction.x * step;
        if (p.x < leftLimit || p.x > rightLimit) {
            if (out.bounced || !mayBounce) last = true;
            const float wall = p.x < leftLimit ? leftLimit : rightLimit;
            p.x -= sign * direction.x * step;
            // The share of the step that fits before the wall: with 20 units sideways to go and
            // the wall 5 away, it is 0.25, and y rises by a quarter of its step too. The sign
            // turns in the next pass, so this pass still tests the incoming direction.
            const float part = direction.x != 0 ? std::fabs((p.x - wall) / (direction.x * step)) : 0.0f;
            p.x = wall;
            p.y += direction.y * step * part;
            out.bounced = true;
            atWall = true;
        } else {
            p.y += direction.y * step;
        }

        const eng::Point v = normalised(eng::Point(sign * direction.x, direction.y));
        if (field.m_bubbleList) {
            // Goes from the end of the list and takes the first bubble that accepts the shot,
            // without comparing distances. Flying and falling bubbles are no part of the cluster.
            for (size_t k = field.m_bubbleList->count(); k > 0 && !out.hit; --k) {
                CActor* bubble = field.m_bubbleList->at<CActor>(k - 1);
                if (bubble->isStatus(STATUS_FLYING | STATUS_FALLING)) continue;
                eng::Point cell;
                if (!settlesAgainst(bubble, q, p, v, direction, atWall, cell)) continue;
                p = cell;
                out.hit = true;
                out.cell = cell;
            }
        }

        // With phase 0 the dots 0, 3 and 6 are thicker, with phase 1 the dots 2, 5 and 8.
        const float dotScale = scale + ((phase + i) % 3 == 0 ? THICK_EXTRA : 0.0f);
        step = std::min(step + STEP_GROWTH, MAX_STEP);
        scale = std::max(scale - SCALE_LOSS, MIN_SCALE);
        if (p.y >= top) break;
        if (out.hit) {
            // The last dot is left out when it lies beside the cell: further than TAKEN_CELL from
            // it, yet not more than a radius below.
            const eng::Point off = q - out.cell;
            if (std::sqrt(dot(off, off)) <= TAKEN_CELL || q.y < out.cell.y - static_cast<float>(BG::RADIUS))
                out.dots.push_back({q, dotScale});
            break;
        }
        out.dots.push_back({q, dotScale});
        q = p;
        if (last) break;
    }
    return out;
}
