#include "level/CGameScene.h"

#include "actors/CActor.h"
#include "actors/CBodyContactListener.h"
#include "actors/Cb2Body.h"
#include "data/CScene.h"
#include "data/CTool.h"

namespace {
CGameScene* s_screen = nullptr;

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
}  // namespace

CGameScene* CGameScene::sharedScene() {
    if (!s_screen) s_screen = new CGameScene();
    return s_screen;
}

void CGameScene::purgeScene() { eng::releaseAndNull(s_screen); }

CGameScene::CGameScene() = default;

CGameScene::~CGameScene() {
    releaseWorld();
    delete[] m_params;
}

float CGameScene::param(int index) const {
    if (!m_params || index < 0 || index >= PARAM_COUNT) return 0;
    return m_params[index];
}

void CGameScene::setParams(const float* values, int count) {
    if (!m_params) m_params = new float[PARAM_COUNT];
    for (int i = 0; i < PARAM_COUNT; ++i) m_params[i] = (values && i < count) ? values[i] : 0.0f;
}

void CGameScene::createEdgeActors() {
    CActor** proxies[] = {&m_leftWallActor, &m_rightWallActor, &m_ceilingActor, &m_floorActor};
    for (CActor** proxy : proxies)
        if (!*proxy) *proxy = CActor::AllocActor(KIND_PLAIN, -1, eng::Point(-1, -1), 0);
    if (m_ceilingActor && !m_ceilingActor->m_contactList) m_ceilingActor->m_contactList = new eng::Array();
}

void CGameScene::initBox2dWorld(float width, float height) {
    releaseWorld();
    if (m_playRect.size.width <= 0) m_playRect = eng::Rect(2, height - 30, width - 4, 0);
    m_world = new b2World(b2Vec2(0, -10));
    m_world->SetContinuousPhysics(true);
    m_contactListener = new CBodyContactListener();
    m_world->SetContactListener(m_contactListener);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0, 0);
    m_edgeBody = m_world->CreateBody(&def);
    buildEdges();
    CBodyContactListener::setb2World(m_world);
    Cb2Body::setb2World(m_world);
}

void CGameScene::buildEdges() {
    const float L = m_playRect.origin.x / CTool::PTM_RATIO;
    const float R = (m_playRect.origin.x + m_playRect.size.width) / CTool::PTM_RATIO;
    const float T = m_playRect.origin.y / CTool::PTM_RATIO;
    CBodyContactListener* l = m_contactListener;
    if (!l->m_floor) l->m_floor = addEdge(m_edgeBody, b2Vec2(L, 0), b2Vec2(R, 0), 0.2f, 0.5f);
    l->m_leftWall = addEdge(m_edgeBody, b2Vec2(L, T), b2Vec2(L, 0), 0, 1);
    l->m_rightWall = addEdge(m_edgeBody, b2Vec2(R, T), b2Vec2(R, 0), 0, 1);
    l->m_ceiling = addEdge(m_edgeBody, b2Vec2(L, T), b2Vec2(R, T), 1, 0);
}

void CGameScene::updateLimitEdge() {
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

void CGameScene::releaseWorld() {
    // The world frees its bodies; actors that still point at one forget it,
    // so that a later release does not reach into a freed world.
    if (m_world) {
        for (eng::Ref* r : *CScene::sharedScene()->actorList()) {
            CActor* actor = static_cast<CActor*>(r);
            if (actor->m_body && actor->m_body->GetWorld() == m_world) actor->m_body = nullptr;
        }
    }
    if (Cb2Body::b2world() == m_world) Cb2Body::setb2World(nullptr);
    if (CBodyContactListener::b2world() == m_world) CBodyContactListener::setb2World(nullptr);
    delete m_world;
    m_world = nullptr;
    m_edgeBody = nullptr;
    delete m_contactListener;
    m_contactListener = nullptr;
}
