/*
 * Keeps a level's bubbles and their Box2D world in step. initWorld builds the world and its edges,
 * and the contact listener holds the pointers to the four edge fixtures. After that, frame steps
 * the world, updates the shared scene's actors and runs fieldPass, which counts colours, removes
 * popped bubbles and may move the cluster down a row. Removed bubbles go to the scene's dead list
 * and are released in its next update. The ceiling proxy's contact list serves as the list of
 * top-row bubbles.
 */
#include "actors/CPlayField.h"

#include <cmath>
#include <vector>

#include "actors/CActor.h"
#include "actors/CBodyContactListener.h"
#include "actors/Cb2Body.h"
#include "actors/CScene.h"
#include "data/CTool.h"

namespace BG = BubbleGeometry;

namespace {

// CreateFixture clones the shape, so the edge may live on the stack.
b2Fixture* addEdge(b2Body* body, const b2Vec2& from, const b2Vec2& to, float friction, float restitution) {
    b2EdgeShape edge;
    edge.SetTwoSided(from, to);
    b2FixtureDef def;
    def.shape = &edge;
    def.density = 1;
    def.friction = friction;
    def.restitution = restitution;
    return body->CreateFixture(&def);
}

std::vector<CActor*> snapshot(const eng::Array* list) {
    std::vector<CActor*> out;
    if (list) out.reserve(list->count());
    if (list)
        for (eng::Ref* r : *list) out.push_back(static_cast<CActor*>(r));
    return out;
}

bool isColour(int type) { return type >= 0 && type < BUBBLE_COLOURS; }

}  // namespace

CPlayField::CPlayField() = default;

CPlayField::~CPlayField() {
    releaseWorld();
    eng::releaseAndNull(m_bubbleList);
    releaseParams();
}

// Keeps the rectangle's old height, since the edges are built from its origin and width alone.
// Edges that already exist do not move until updateLimitEdge runs.
void CPlayField::reset(const eng::Size& size) {
    m_screenSize = size;
    m_playRect = eng::Rect(static_cast<float>(BG::LEFT_EDGE), static_cast<float>(BG::topLine(size.height)),
                           size.width - 2 * static_cast<float>(BG::LEFT_EDGE), m_playRect.size.height);
    m_rowShift = 0;
    m_combo = 0;
    m_bubbleAttached = m_shotFinished = false;
    m_cleared = m_collapse = false;
    m_helpId = -1;
    bottomLineY = 9999;
    for (int& n : bubbleTypeNum) n = 0;
}

// --- world and edges ---------------------------------------------------------------

void CPlayField::initWorld(float width, float height) {
    releaseWorld();
    if (m_playRect.size.width <= 0)
        m_playRect = eng::Rect(static_cast<float>(BG::LEFT_EDGE), static_cast<float>(BG::topLine(height)),
                               width - 2 * static_cast<float>(BG::LEFT_EDGE), 0);
    m_world = new b2World(b2Vec2(0, -10));
    m_world->SetContinuousPhysics(true);
    // The listener must exist before buildEdges, which stores the fixtures in it.
    m_contactListener = new CBodyContactListener(this);
    m_world->SetContactListener(m_contactListener);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0, 0);
    m_edgeBody = m_world->CreateBody(&def);
    buildEdges();
    CBodyContactListener::setb2World(m_world);
    Cb2Body::setb2World(m_world);
}

// Works in metres: with the ratio of 32, 320 units become 10 m. The wall and ceiling pointers are
// overwritten without a check, so their old fixtures must be destroyed beforehand, as
// updateLimitEdge does.
void CPlayField::buildEdges() {
    const float L = m_playRect.origin.x / CTool::PTM_RATIO;
    const float R = (m_playRect.origin.x + m_playRect.size.width) / CTool::PTM_RATIO;
    const float T = m_playRect.origin.y / CTool::PTM_RATIO;
    CBodyContactListener* l = m_contactListener;
    if (!l->m_floor) l->m_floor = addEdge(m_edgeBody, b2Vec2(L, 0), b2Vec2(R, 0), 0.2f, 0.5f);
    // Box2D by default mixes friction as a geometric mean and restitution as the larger value, so
    // these walls cancel a bubble's friction and return it without loss of speed.
    l->m_leftWall = addEdge(m_edgeBody, b2Vec2(L, T), b2Vec2(L, 0), 0, 1);
    l->m_rightWall = addEdge(m_edgeBody, b2Vec2(R, T), b2Vec2(R, 0), 0, 1);
    l->m_ceiling = addEdge(m_edgeBody, b2Vec2(L, T), b2Vec2(R, T), 1, 0);
}

void CPlayField::updateLimitEdge() {
    // Box2D does not let fixtures be created or destroyed during a step, so a call from a contact
    // callback leaves the edges alone.
    if (!m_world || !m_edgeBody || m_world->IsLocked()) return;
    // Rebuilding the three moving edges refreshes their place in the broad
    // phase; the floor stays.
    CBodyContactListener* l = m_contactListener;
    for (b2Fixture** edge : {&l->m_leftWall, &l->m_rightWall, &l->m_ceiling}) {
        if (*edge) m_edgeBody->DestroyFixture(*edge);
        *edge = nullptr;
    }
    buildEdges();
}

void CPlayField::createEdgeActors() {
    CActor** proxies[] = {&m_leftWallActor, &m_rightWallActor, &m_ceilingActor, &m_floorActor};
    for (CActor** proxy : proxies)
        if (!*proxy) *proxy = CActor::AllocActor(KIND_PLAIN, -1, eng::Point(-1, -1), 0);
    if (m_ceilingActor && !m_ceilingActor->m_contactList) m_ceilingActor->m_contactList = new eng::Array();
}

void CPlayField::releaseWorld() {
    // The world frees its bodies; actors that still point at one forget it,
    // so that a later release does not reach into a freed world.
    if (m_world) {
        for (eng::Ref* r : *CScene::sharedScene()->actorList()) {
            CActor* actor = static_cast<CActor*>(r);
            if (actor->m_body && actor->m_body->GetWorld() == m_world) actor->m_body = nullptr;
        }
    }
    // The two statics may already point at another field's world; they are cleared only when they
    // name this one.
    if (Cb2Body::b2world() == m_world) Cb2Body::setb2World(nullptr);
    if (CBodyContactListener::b2world() == m_world) CBodyContactListener::setb2World(nullptr);
    // Deleting the world also frees the edge body and its fixtures, so that pointer is just
    // cleared. The world goes before the listener it points to.
    delete m_world;
    m_world = nullptr;
    m_edgeBody = nullptr;
    delete m_contactListener;
    m_contactListener = nullptr;
}

void CPlayField::forgetActors() {
    if (m_bubbleList) m_bubbleList->removeAllObjects();
    eng::releaseAndNull(m_bubbleList);
    m_leftWallActor = m_rightWallActor = m_ceilingActor = m_floorActor = nullptr;
}

void CPlayField::stepWorld() {
    if (m_world) m_world->Step(FRAME_SECONDS, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
}

// --- the frame -------------------------------------------------------------------------

FieldPassCounts CPlayField::frame(float dt) {
    // The world advances by a fixed 1/60 s whatever dt is, while the actors get dt itself. The
    // scene update also releases what the previous pass removed, before the new walk starts.
    stepWorld();
    CScene::sharedScene()->update(dt);
    return fieldPass();
}

FieldPassCounts CPlayField::fieldPass() {
    FieldPassCounts counts;
    counts.fieldWasEmpty = !m_bubbleList || m_bubbleList->empty();
    bottomLineY = 9999;
    for (int& n : bubbleTypeNum) n = 0;
    const float top = static_cast<float>(BG::topLine(screenHeight()));
    const float down = static_cast<float>(BG::downLine(screenHeight()));
    bool mayMoveDown = true;

    // removePopped takes bubbles out of m_bubbleList during this walk, hence the copy. Its
    // pointers stay valid because DeallocActor leaves the release to the next scene update.
    for (CActor* b : snapshot(m_bubbleList)) {
        const float y = b->getPositionY();
        if (!b->isStatus(STATUS_POPPED | STATUS_FALLING)) {
            if (isColour(b->m_type) && y < top) bubbleTypeNum[b->m_type] += 1;
            if (y < bottomLineY) bottomLineY = y;
        }
        // Comes before the popped test below, so that a bubble found stuck leaves the field in
        // this same pass.
        popIfStuck(b);
        if (m_collapse && !m_cleared) {
            b->removeContact();
            b->dropBubble();
        }
        if (b->isStatus(STATUS_POPPED)) {
            removePopped(b, counts);
            continue;
        }
        if (b->isStatus(STATUS_RECOLOURED)) {
            counts.iceBroke = true;
            b->removeStatus(STATUS_RECOLOURED);
        }
        const bool falling = b->isStatus(STATUS_FALLING);
        if (b->m_body && !falling && m_world) {
            // The weight in whole newtons (truncated), so a resting bubble
            // is held up slightly less than it weighs.
            const float weight = std::trunc(b->m_body->GetMass() * m_world->GetGravity().y);
            // With gravity -10, a mass of 1.25 gives -12.5, truncated to -12: the bubble gets 12 N
            // upward against a pull of 12.5 N. The force acts in the next step.
            b->m_body->ApplyForceToCenter(b2Vec2(0, -weight), true);
        }
        // y grows upward, so y <= down means the lower line is reached. One such bubble, or one
        // still moving down or in flight, holds the whole cluster back.
        if (!falling && (y <= down || b->isState(BUBBLE_STATE_ROW_DOWN) || b->isState(BUBBLE_STATE_SHOT)))
            mayMoveDown = false;
    }

    // The ceiling must stand at least a full row above the top line, so this move cannot take it
    // below that line. With no bubbles nothing objects, and the rectangle comes down alone.
    if (m_playRect.origin.y >= top + static_cast<float>(BG::ROW_PITCH) && mayMoveDown) {
        setAllBubbleState(BUBBLE_STATE_ROW_DOWN);
        counts.movedDown = true;
    }
    if (m_listener) m_listener->passFinished(counts);
    return counts;
}

// Counts passes in a row below STUCK_SPEED; one pass at 0.5 m/s or more starts again from 0. At
// 1/60 s a step, 60 passes are one second of rest.
void CPlayField::popIfStuck(CActor* b) {
    if (!b->isStatus(STATUS_FALLING) || b->isStatus(STATUS_POPPED) || !b->m_body) return;
    if (b->m_body->GetType() != b2_dynamicBody) return;
    const float speed = b->m_body->GetLinearVelocity().Length();
    b->m_restFrames = speed < STUCK_SPEED ? b->m_restFrames + 1 : 0;
    // A bubble that came to rest on a rim or in a corner would never reach
    // a basket or the floor, and the level would wait for it for ever.
    if (b->m_restFrames >= STUCK_FRAMES) b->addStatus(STATUS_POPPED);
}

void CPlayField::removePopped(CActor* b, FieldPassCounts& counts) {
    // Asked first, because the ceiling's list loses the bubble below and the listener still needs
    // the answer.
    const bool topRow = inTopRow(b);
    if (!b->isStatus(STATUS_FALLING)) b->dropContact();
    b->removeContact();
    if (topRow) m_ceilingActor->m_contactList->removeObject(b);
    const bool countsBubbles = (b->isStatus(STATUS_VIRUS) && !b->isStatus(STATUS_IN_BASKET | STATUS_BLASTED)) ||
                               (b->isStatus(STATUS_EXTRA_BUBBLES) && !b->isStatus(STATUS_IN_BASKET));
    if (!countsBubbles && b->m_type != BUBBLE_BOMB && b->m_type != BUBBLE_RAINBOW && b->m_type != BUBBLE_COIN &&
        b->m_type != BUBBLE_FOG)
        counts.recheckColours = true;
    if (m_listener) m_listener->bubbleRemoved(b, topRow);
    counts.removed += 1;
    b->retain();
    m_bubbleList->removeObject(b);
    CScene::sharedScene()->DeallocActor(b);
    b->release();
}

// --- operations on the whole field ------------------------------------------------------

void CPlayField::checkCollide(CActor* bubble) {
    if (!bubble || !m_bubbleList) return;
    const eng::Point at = bubble->getPosition();
    const float reach = static_cast<float>(BG::NEIGHBOUR_DISTANCE);
    for (eng::Ref* r : *m_bubbleList) {
        CActor* other = static_cast<CActor*>(r);
        if (other == bubble) continue;
        const eng::Point d = other->getPosition() - at;
        // Compares squares to avoid a root. With a reach of 33.8 the limit is 1142.44: an offset
        // of (30, 15) gives 1125 and links, (30, 16) gives 1156 and does not.
        if (d.x * d.x + d.y * d.y > reach * reach) continue;
        bubble->addContact(other);
        other->addContact(bubble);
    }
}

void CPlayField::removeAllBubbleStatus(int bits) {
    if (!m_bubbleList) return;
    for (eng::Ref* r : *m_bubbleList) static_cast<CActor*>(r)->removeStatus(static_cast<uint32_t>(bits));
}

// In a row move, falling and shot bubbles and those of type BUBBLE_PULSE keep their state and
// velocity; for other states no bubble is exempt. The rectangle changes before updateLimitEdge,
// which builds the edges from it.
void CPlayField::setAllBubbleState(int state) {
    const bool shift = state == BUBBLE_STATE_ROW_UP || state == BUBBLE_STATE_ROW_DOWN;
    if (m_bubbleList) {
        for (eng::Ref* r : *m_bubbleList) {
            CActor* bubble = static_cast<CActor*>(r);
            const bool keeps = bubble->m_type == BUBBLE_PULSE || bubble->isState(BUBBLE_STATE_FALLING) ||
                               bubble->isState(BUBBLE_STATE_SHOT);
            // The row move counts its progress in m_vy; a shot still in
            // flight keeps its velocity, or it would hang in the air for ever.
            if (shift && !keeps) bubble->m_vx = bubble->m_vy = 0;
            if (!shift || !keeps) bubble->setState(state);
        }
    }
    const float pitch = static_cast<float>(BG::ROW_PITCH);
    if (state == BUBBLE_STATE_ROW_UP) {
        m_playRect.origin.y += pitch;
        updateLimitEdge();
        m_rowShift += 1;
    } else if (state == BUBBLE_STATE_ROW_DOWN) {
        m_playRect.origin.y -= pitch;
        updateLimitEdge();
        // A move down at shift 0 still lowers the rectangle, but the count stays at 0.
        if (m_rowShift > 0) m_rowShift -= 1;
    }
}

bool CPlayField::inTopRow(const CActor* bubble) const {
    return m_ceilingActor && m_ceilingActor->m_contactList &&
           m_ceilingActor->m_contactList->containsObject(const_cast<CActor*>(bubble));
}

int CPlayField::topRowCount() const {
    return m_ceilingActor && m_ceilingActor->m_contactList ? static_cast<int>(m_ceilingActor->m_contactList->count())
                                                           : 0;
}

// --- tuning values ----------------------------------------------------------------------

float CPlayField::param(int index) const {
    if (!m_params || index < 0 || index >= PARAM_COUNT) return 0;
    return m_params[index];
}

// Copies the values. With a count of 3, indices 0 to 2 are taken and 3 to 6 become 0; a null array
// sets all seven to 0.
void CPlayField::setParams(const float* values, int count) {
    if (!m_params) m_params = new float[PARAM_COUNT];
    for (int i = 0; i < PARAM_COUNT; ++i) m_params[i] = (values && i < count) ? values[i] : 0.0f;
}

void CPlayField::releaseParams() {
    delete[] m_params;
    m_params = nullptr;
}
