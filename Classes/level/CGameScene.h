#pragma once
// The level-play screen: the loading cover, the level's art, animations,
// shapes and tuning values, the physics world with its four edges and their
// proxy actors, and the level's bubbles placed from the level container.
//
// Everything the screen shows is an actor of the level container; the screen
// draws the container's list in Z order. What happens after the load (the
// intro scroll, shooting, matching) is the play loop's; the screen waits in
// state 3 once loaded.
#include <box2d/box2d.h>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "record/CRecordManager.h"
#include "shell/CSceneNode.h"

class CActor;
class CBodyContactListener;

class CGameScene : public CSceneNode {
public:
    static constexpr int PARAM_COUNT = 7;
    static constexpr int ITEM_COUNT = 7;
    static constexpr int BAG_SLOTS = 3;
    // m_curLevel of a monthly stage is this plus the stage index.
    static constexpr int MONTHLY_BASE = CRecordManager::MONTHLY_LEVEL_BASE;
    // Item ids that act when play begins.
    static constexpr int ITEM_ADD_BUBBLES = 0;
    static constexpr int ITEM_BOMB_BUBBLE = 1;
    static constexpr int ADDED_BUBBLES = 5;

    static CGameScene* sharedScene();
    // At shutdown the level container goes right after this, before the
    // screen leaves the stage, so a screen still on stage frees its level here.
    static void purgeScene();

    // --- what the world map hands over before switching here -------------------
    // The level (0-based index, or MONTHLY_BASE + stage index), its bubble
    // budget and three-star score. Clears the items (none chosen, empty bag);
    // setItems, called after it, hands over the chosen ones.
    void setLevel(int curLevel, int bubbleCount, int targetScore);
    // Item uses by item id (-1 = not chosen) and the bag's three slots.
    void setItems(const int* itemCount, const int* bagSlot);
    // The desktop's quick start: level `levelId` (1..72, or 1001..1020 for a
    // monthly stage) with DEBUG_BUBBLES bubbles and no items, asked of the
    // scene manager as the level start dialog will.
    static constexpr int DEBUG_BUBBLES = 30;
    static void startDebugLevel(int levelId);
    bool isMonthly() const { return m_curLevel >= MONTHLY_BASE; }
    // Whether the resource set holds the level `curLevel` (0-based index, or
    // MONTHLY_BASE + stage index), and how many normal levels or monthly
    // stages it holds (the leading blocks of their level containers).
    static bool levelExists(int curLevel);
    static int availableLevels(bool monthly);
    // The world picture number: the stage (level index / 8, 0..8), 6 for a
    // monthly stage.
    int worldPicture() const;

    // --- stage life -----------------------------------------------------------------
    // Builds the loading cover and the world, then waits for the first update
    // (state 1) to load the level.
    void initScene() override;
    // State 1: loads the level, starts the stage music and waits (state 3).
    // A level the resource set does not hold is logged and the map asked for.
    bool updateScene(float dt) override;
    // Loads the level's resources, actors and bubbles; the cover goes one
    // second later.
    virtual void loadScene();
    // When play begins: the level's tutorial row, and the chosen items that
    // act at the start (five more bubbles, the bomb bubble's animation).
    void ReadyInit();
    void releaseScene() override;
    // Draws the level container's actors in Z order.
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) override;

    // --- world and field ---------------------------------------------------------------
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
    // Loads the level block and places its bubbles under the ceiling line.
    void initBubbles();
    // Links `bubble` with every bubble of the field within 33.8 units.
    void checkCollide(CActor* bubble);
    // Clears the status `bits` on every bubble of the field.
    void removeAllBubbleStatus(int bits);
    // Gives every bubble of the field the bubble state `state`; 3 moves the
    // cluster up a row (the ceiling rises a row), 4 down a row.
    void setAllBubbleState(int state);
    // The colour rotation of the level applied to a record's bubble code.
    static int rotatedBubbleCode(int code, int rotation);
    // How far the field moves down so that its lowest bubble fits above the
    // launcher: whole rows, and only for a field whose top also rises above
    // the ceiling line (30 below the top of the screen).
    static float fieldShift(float highest, float lowest, float screenHeight);
    // The ceiling line one radius above the top row once the field has moved
    // down by `shift` (truncated to a whole unit).
    static float ceilingLine(float highest, float shift);

    // The tuning value `index`, 0 when none is loaded.
    float param(int index) const;
    void setParams(const float* values, int count);

    ~CGameScene() override;

    eng::Array* m_bubbleList = nullptr;
    eng::Array* m_shooterQueue = nullptr;
    CActor* m_ninjaSlots[4] = {};
    b2World* m_world = nullptr;
    CBodyContactListener* m_contactListener = nullptr;
    b2Body* m_edgeBody = nullptr;
    int m_curLevel = 0;
    CActor* m_leftWallActor = nullptr;
    CActor* m_rightWallActor = nullptr;
    CActor* m_ceilingActor = nullptr;
    CActor* m_floorActor = nullptr;
    int m_rowShift = 0;
    int m_bubbleCount = 0;
    int m_targetScore = 0;
    eng::Point m_aimDir;
    eng::Rect m_playRect;
    int m_levelScore = 0;
    int m_stars = 0;
    int m_coins = 0;
    int m_combo = 0;
    bool m_bubbleAttached = false;
    bool m_shotFinished = false;
    float* m_params = nullptr;
    int m_itemCount[ITEM_COUNT] = {-1, -1, -1, -1, -1, -1, -1};
    int m_bagSlot[BAG_SLOTS] = {-1, -1, -1};
    int m_tutorialIndex = -1;
    int m_helpId = -1;

private:
    bool m_levelLive = false;  // initScene built content that releaseLevel has not freed
    CGameScene();
    void buildEdges();
    void buildLoadingCover();
    void loadFrameAnimations();
    void loadFixedActors();
    void loadBaskets();
    void loadFrames();
    void loadTopStars();
    void loadTopBar();
    void placeRecord(int index, float& highest, float& lowest);
    // What releaseScene frees of the level, once per entry.
    void releaseLevel();
    void loadBombAnimation();
    void showBubbleCount();
};

// Run-time state of the level-play unit, shared with the actors.
extern eng::Size winSize;
extern CActor* m_fireBubble;
extern int lastBubbleNum;
extern int totalBubbleNum;
extern int bubbleRndIndex;
extern bool gameWin;
extern bool allowFire;
extern CActor* bgActor;
extern CActor* swapBubbleActor;
extern CActor* fattyActor;
extern CActor* bubbleNumActor;
extern CActor* dogActor;
extern eng::Node* gameTopLayer;
extern int helpStep;
