#pragma once
// The level-play screen. For now it holds what the physics rules read: the
// world with its four edges and their proxy actors, the tuning values
// (`m_params`) and the combo counter.
#include <box2d/box2d.h>

#include "engine/base/Geometry.h"
#include "shell/CSceneNode.h"

class CActor;
class CBodyContactListener;

class CGameScene : public CSceneNode {
public:
    static constexpr int PARAM_COUNT = 7;

    static CGameScene* sharedScene();
    static void purgeScene();

    // Creates the world (gravity (0, -10), continuous physics), its contact
    // listener and the static edge body: left and right walls, ceiling and
    // floor of `m_playRect` (metres = units / 32), and hands the world to the
    // body factory and the listener.
    void initBox2dWorld(float width, float height);
    // Moves the ceiling and the side walls to the current `m_playRect`.
    void updateLimitEdge();
    // Creates the four edge proxy actors (kind -1) if they are missing.
    void createEdgeActors();
    // Destroys the world, its listener and the edge body.
    void releaseWorld();
    // The tuning value `index`, 0 when none is loaded.
    float param(int index) const;
    void setParams(const float* values, int count);

    ~CGameScene() override;

    b2World* m_world = nullptr;
    CBodyContactListener* m_contactListener = nullptr;
    b2Body* m_edgeBody = nullptr;
    int m_curLevel = 0;
    CActor* m_leftWallActor = nullptr;
    CActor* m_rightWallActor = nullptr;
    CActor* m_ceilingActor = nullptr;
    CActor* m_floorActor = nullptr;
    int m_bubbleCount = 0;
    int m_targetScore = 0;
    eng::Rect m_playRect;
    int m_combo = 0;
    float* m_params = nullptr;

private:
    CGameScene();
    void buildEdges();
};
