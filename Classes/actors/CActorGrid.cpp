// How a shot joins the field: resolving what it touched, settling next to
// the bubble it hit, snapping onto the lattice and shaking the cluster.
#include <cmath>
#include <vector>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "data/CTool.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "actors/CPlayField.h"
#include "kit/QPLKit.h"

namespace BG = BubbleGeometry;

namespace {

// Highest numbered jump sound used; the eleventh and later ninja hits of a shot repeat number 10.
constexpr int MAX_NINJA_JUMP_SOUND = 10;
// Snapping takes the integer part of a quotient; this keeps a value that
// sits exactly on a half step from falling below it by rounding.
constexpr double SNAP_EPSILON = 1e-6;

bool isFalling(const CActor* a) { return a->isState(BUBBLE_STATE_FALLING) || a->isStatus(STATUS_FALLING); }
bool isCoinOrFog(const CActor* a) { return a->m_type == BUBBLE_COIN || a->m_type == BUBBLE_FOG; }

// Copies a list so that it can be walked while popping or unlinking changes the original. The
// copies are plain pointers and keep nothing alive.
std::vector<CActor*> snapshot(eng::Array* list) {
    std::vector<CActor*> out;
    if (list)
        for (eng::Ref* r : *list) out.push_back(static_cast<CActor*>(r));
    return out;
}

// Neighbour links must exist on both sides, since removeContact finds the bubbles that refer to it
// through its own list.
void link(CActor* a, CActor* b) {
    a->addContact(b);
    b->addContact(a);
}

void unlink(CActor* a, CActor* b) {
    if (a->m_contactList) a->m_contactList->removeObject(b);
    if (b->m_contactList) b->m_contactList->removeObject(a);
}

// Box2D does not allow a body type change during a world step, so touches are recorded first and
// resolved afterwards.
void makeStatic(CActor* a) {
    if (a->m_body) a->m_body->SetType(b2_staticBody);
}

const char* breakSound(int removed) {
    if (removed <= 3) return "bubble_break01.mp3";
    if (removed == 4) return "bubble_break02.mp3";
    if (removed == 5) return "bubble_break03.mp3";
    if (removed == 6) return "bubble_break04.mp3";
    return "bubble_break05.mp3";
}

void showNinjaHit(CActor* ninja, const CPlayField* field) {
    // A running action is left to finish, so quick repeated hits do not restart the animation.
    if (ninja->numberOfRunningActions() > 0) return;
    const bool normal = ninja->m_grade == 1;
    const int picture = field->m_ninjaPicture;
    const std::string frameName = normal ? eng::format("ninja%d0.png", picture) : "ninja_special00.png";
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(frameName))
        ninja->setDisplayFrame(frame);
    eng::Animation* animation = eng::AnimationCache::shared().animationByName(normal ? "ninja" : "ninja_special");
    if (animation) ninja->runAction(eng::Animate::create(animation));
}

}  // namespace

void CActor::resolveCollideList() {
    if (!m_collideList || m_collideList->empty()) return;
    // Read once before the loop, because turning a body static sets its velocity to zero.
    const b2Vec2 velocity = m_body ? m_body->GetLinearVelocity() : b2Vec2(0, 0);
    for (CActor* touched : snapshot(m_collideList)) {
        // Once the shot has settled, the remaining touches no longer count; they are cleared below
        // with the rest.
        if (isStatus(STATUS_HIT)) break;
        collideBubble(touched, velocity);
    }
    if (m_collideList) m_collideList->removeAllObjects();
}

void CActor::collideBubble(CActor* other, b2Vec2 velocity) {
    CPlayField* field = playField();
    if (!field || !other || other == this) return;
    bool attached = false;
    if (other->m_kind == KIND_NINJA) {
        showNinjaHit(other, field);
        // This counts the shot's own ninja hits and picks the sound; the m_grade read in
        // showNinjaHit is the ninja's.
        m_grade += 1;
        QPLKit::playEffect(eng::format("ninja_jump%02d.mp3", std::min(m_grade, MAX_NINJA_JUMP_SOUND)).c_str());
    } else if (other == field->m_leftWallActor || other == field->m_rightWallActor) {
        if (isState(BUBBLE_STATE_SHOT)) QPLKit::playEffect("edge_collide.mp3");
    } else if (other == field->m_floorActor) {
        // The floor only catches falling bubbles; a shot touching it stays in flight.
    } else if (other == field->m_ceilingActor) {
        adjustBubblePosition();
        field->checkCollide(this);
        setCollideSpeed();
        makeStatic(this);
        // Set here as well because setCollideSpeed may return early without marking the bubble,
        // and this bit ends the resolve loop.
        addStatus(STATUS_HIT);
        removeStatus(STATUS_FLYING);
        attached = true;
    } else {
        // A pulse bubble, or any shot touching a coin or fog, is linked for matching but neither
        // moved nor stopped.
        const bool pulse = m_type == BUBBLE_PULSE;
        const bool solid = !isCoinOrFog(other);
        if (!pulse && solid) {
            const float length = velocity.Length();
            // Only the direction matters: velocity (3, 4) has length 5 and gives a shake of (0.06,
            // 0.08). The vertical part is made positive, and a resting body gives zero instead of
            // a division by zero.
            const b2Vec2 n = length > 0 ? b2Vec2(velocity.x / length, velocity.y / length) : b2Vec2(0, 0);
            m_vx = n.x * BG::SHAKE_SPEED;
            m_vy = std::fabs(n.y) * BG::SHAKE_SPEED;
            m_ax = m_ay = m_savedAx = m_savedAy = BG::SHAKE_AMPLITUDE;
            setPosition(bubbleCollidePoint(other, velocity));
        }
        // Linking comes before the shake and the match, as the shake spreads through the contact
        // list.
        link(this, other);
        if (solid) {
            field->checkCollide(this);
            setCollideSpeed();
        }
        attached = true;
        if (!pulse && solid) {
            if (!isFalling(this)) makeStatic(this);
            makeStatic(other);
        }
    }
    // Reset for each touch, so the count read after matching belongs to this touch alone.
    field->removeCount = 0;
    if (!attached) return;

    // Taken before matching, which may pop this bubble. One that had already popped on an earlier
    // touch does not raise the combo again.
    const bool poppedBefore = isStatus(STATUS_POPPED);
    if (m_type == BUBBLE_RAINBOW) {
        for (CActor* c : snapshot(m_contactList)) {
            if (c->isStatus(STATUS_POPPED) || c->m_type < 0 || c->m_type >= BUBBLE_COLOURS) continue;
            // Each colour needs a fresh search; visited marks left by the previous colour would
            // block it.
            field->removeAllBubbleStatus(STATUS_MATCH_VISITED);
            checkRemoveWithType(1, c->m_type);
        }
    } else {
        checkRemoveWithType(1, m_type);
    }

    const bool pulse = m_type == BUBBLE_PULSE;
    // A pulse bubble neither raises nor breaks the combo.
    if (!pulse) {
        if (field->removeCount >= 1 && !poppedBefore) {
            field->m_combo += 1;
            QPLKit::playEffect(breakSound(field->removeCount));
        } else if (field->removeCount < 1) {
            field->m_combo = 0;
            if (field->m_listener) field->m_listener->shotMissed();
            QPLKit::playEffect("bubble_collide.mp3");
            QPLKit::playEffect("bubble_fire2.mp3");
        }
    }
    const bool passedThrough = other != field->m_ceilingActor && isCoinOrFog(other);
    if (passedThrough && other->isStatus(STATUS_POPPED)) unlink(this, other);
    if (pulse) removeContact();

    const float H = field->screenHeight();
    // For a screen height of 480 the line lies at 480 - 30 - 8 x 24.94153, about 250.47.
    const bool belowLowLine = getPosition().y < BG::lowLine(H);
    if (belowLowLine && !isStatus(STATUS_POPPED) && !isFalling(this) && !pulse &&
        field->m_rowShift <= BG::MAX_ROW_SHIFT) {
        field->setAllBubbleState(BUBBLE_STATE_ROW_UP);
    } else if (belowLowLine && !isStatus(STATUS_POPPED) && field->m_rowShift > BG::MAX_ROW_SHIFT) {
        // Unlinked first, so that dropBubble finds no neighbours to take down with this bubble.
        removeContact();
        dropBubble();
    }
    field->m_bubbleAttached = true;
    if (!pulse && !passedThrough) removeStatus(STATUS_FLYING);
}

eng::Point CActor::bubbleCollidePoint(CActor* other, b2Vec2 velocity) const {
    const eng::Point at = getPosition();
    const eng::Point o = other->getPosition();
    const double dx = at.x - o.x, dy = at.y - o.y;
    // Folded into 0 to 90 degrees, with the side chosen separately. Below 45 the shot settles
    // beside the other bubble, otherwise diagonally beneath it, never above. With the other at
    // (100, 200), a shot at (120, 190) goes to (128.8, 200) and one at (110, 175) to about (114.4,
    // 175.06).
    const double angle = dx == 0 ? 90 : std::fabs(std::atan(dy / dx)) * 180 / M_PI;
    double ux, uy;
    if (angle < 45) {
        ux = at.x < o.x ? -1 : 1;
        uy = 0;
    } else {
        // Directly in line, the horizontal velocity picks the side; with none, it goes left.
        const double side = at.x < o.x ? -1 : at.x > o.x ? 1 : (velocity.x > 0 ? 1 : -1);
        const double length = std::sqrt(1 + 1.732 * 1.732);
        ux = side / length;
        uy = 1.732 / length;
    }
    return eng::Point(static_cast<float>(o.x + ux * BG::DIAMETER), static_cast<float>(o.y - uy * BG::DIAMETER));
}

void CActor::adjustBubblePosition() {
    CPlayField* field = playField();
    if (!field) return;
    const double H = field->screenHeight();
    const eng::Point at = getPosition();
    double x;
    if (isStatus(STATUS_TOP_ROW)) {
        // Nearest top-row column centre; exactly half-way goes right.
        const double u = at.x - BG::LEFT_EDGE + BG::RADIUS;
        // Column centres lie at 16.4, 45.2 and so on. For x = 40, u is 52.4, c is 1 and d is 23.6,
        // which rounds up to 45.2.
        const double c = std::floor(u / BG::DIAMETER);
        const double d = u - BG::DIAMETER * c;
        x = (d >= BG::RADIUS ? BG::DIAMETER * (c + 1) : BG::DIAMETER * c) - BG::RADIUS + BG::LEFT_EDGE;
    } else {
        const double q = (at.x - BG::LEFT_EDGE + BG::LATTICE_STEP / 2) / BG::LATTICE_STEP;
        // Other rows use the finer 7.2 step: x = 40 gives q of about 5.78 and snaps to 38.
        x = BG::LATTICE_STEP * std::floor(q + SNAP_EPSILON) + BG::LEFT_EDGE;
    }
    // Chosen so that row 100 has its centre at H - 44.4, one radius under the top line; the 1000
    // cancels out. With H = 480, y = 410 falls in row 101 and snaps to about 410.66.
    const double base = 1044.4 - 100 * BG::ROW_PITCH;
    const double depth = H - at.y + 1000;
    const double row = std::floor((depth - base + BG::ROW_PITCH / 2) / BG::ROW_PITCH + SNAP_EPSILON);
    const double y = H - (BG::ROW_PITCH * row + base - 1000);
    if (y >= field->m_playRect.origin.y - BG::ROW_PITCH) {
        // Only the ceiling's list gets this link, so walking the bubble's own neighbours never
        // leads to the ceiling.
        if (field->m_ceilingActor) field->m_ceilingActor->addContact(this);
        addStatus(STATUS_TOP_ROW);
    }
    setPosition(eng::Point(static_cast<float>(x), static_cast<float>(y)));
}

void CActor::setCollideSpeed() {
    // The amplitude test ends the spread: starting from 5 and losing 0.6 per step, the eighth
    // neighbour still shakes with 0.2 and the ninth, at -0.4, does not.
    if (m_type == BUBBLE_PULSE || isState(BUBBLE_STATE_FALLING) || (m_ax <= 0 && m_ay <= 0)) return;
    if (m_type == BUBBLE_FOG && playField() && getPosition().y < BG::topLine(playField()->screenHeight()))
        addStatus(STATUS_POPPED);
    // Set before the neighbours are visited, so that a ring of bubbles does not recurse forever.
    setState(BUBBLE_STATE_SHAKE_OUT);
    addStatus(STATUS_HIT);
    const std::vector<CActor*> neighbours = snapshot(m_contactList);
    for (CActor* n : neighbours) {
        if (n->isState(BUBBLE_STATE_SHAKE_OUT) || n->isStatus(STATUS_HIT)) continue;
        n->m_ax = n->m_savedAx = m_ax - BG::SHAKE_FALLOFF;
        n->m_ay = n->m_savedAy = m_ay - BG::SHAKE_FALLOFF;
        n->m_vx = m_vx;
        n->m_vy = m_vy;
        // All direct neighbours get their amplitude and mark before any of them spreads the shake,
        // so a longer way round cannot overwrite it with a weaker one.
        n->addStatus(STATUS_HIT);
    }
    for (CActor* n : neighbours)
        if (!n->isState(BUBBLE_STATE_SHAKE_OUT)) n->setCollideSpeed();
}
