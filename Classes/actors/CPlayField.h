#pragma once
// The play field of a level: its bubbles, the physics world with the four
// edges and their proxy actors, the play rectangle, the row shift, the combo
// and shot flags, the tuning values, and the operations on the whole field.
//
// The level-play screen owns one and hands it to the actors and the contact
// listener (CActor::setField), the way the body factory is handed the world;
// tests build one on its own. `frame` is the one statement of what a frame
// of play does to the field, in order: step the world, update the level
// container, run the field pass.
#include <box2d/box2d.h>

#include "data/BubbleGeometry.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"

class CActor;
class CBodyContactListener;

namespace eng {
class Node;
}

// What the field pass saw, for the screen's follow-up.
struct FieldPassCounts {
    bool fieldWasEmpty = false;   // the bubble list was empty at the start
    bool iceBroke = false;        // an ice bubble took a colour
    bool recheckColours = false;  // a bubble other than bomb, rainbow, fog or coin popped
    bool movedDown = false;       // the cluster was moved down a row
    int removed = 0;              // popped bubbles taken off the field
};

// What the level-play screen does with the field pass: the consequences of
// a popped bubble (counts, effect, sound, score) and of the whole pass.
class CPlayFieldListener {
public:
    virtual ~CPlayFieldListener() = default;
    // `bubble` popped and is about to leave the field; `topRow`: it hung from
    // the ceiling. It is released right after this returns.
    virtual void bubbleRemoved(CActor* bubble, bool topRow) = 0;
    virtual void passFinished(const FieldPassCounts& counts) = 0;
    // A shot settled without removing anything (the session's count of
    // such shots).
    virtual void shotMissed() {}
    // The first-appearance tip `helpId` of `ninja`, which has slid into place.
    virtual void showNinjaTip(int helpId, CActor* ninja) {
        (void)helpId;
        (void)ninja;
    }
};

class CPlayField {
public:
    static constexpr int PARAM_COUNT = 7;
    static constexpr float FRAME_SECONDS = 1.0f / 60;
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 1;
    // A falling bubble slower than this (metres per second) for this many
    // frames in a row has come to rest somewhere: it pops as on the floor.
    static constexpr float STUCK_SPEED = 0.5f;
    static constexpr int STUCK_FRAMES = 60;

    CPlayField();
    ~CPlayField();
    CPlayField(const CPlayField&) = delete;
    CPlayField& operator=(const CPlayField&) = delete;

    // --- a level's life -------------------------------------------------------
    // A fresh field of a `size` screen: the play rectangle at the top line,
    // no combo, no shift, no flags. Keeps the world and the bubble list.
    void reset(const eng::Size& size);
    float screenWidth() const { return m_screenSize.width; }
    float screenHeight() const { return m_screenSize.height; }

    // --- world and edges ------------------------------------------------------
    // Creates the world (gravity (0, -10), continuous physics), its contact
    // listener and the static edge body: left and right walls, ceiling and
    // floor of `m_playRect` (metres = units / 32); hands the world to the body
    // factory and the listener.
    void initWorld(float width, float height);
    // Moves the ceiling and the side walls to the current `m_playRect`.
    void updateLimitEdge();
    // Creates the four edge proxy actors (kind -1) if they are missing.
    void createEdgeActors();
    // Destroys the world, its listener and the edge body; actors that still
    // point at a body of it forget it.
    void releaseWorld();
    // After the level container released every actor: forget the proxies
    // and the bubble list.
    void forgetActors();
    // One world step: 1/60 s, 8 velocity and 1 position iterations.
    void stepWorld();

    // --- the frame ----------------------------------------------------------------
    // Steps the world, updates every actor of the level container (with its
    // deferred releases), then runs the field pass.
    FieldPassCounts frame(float dt);
    // The walk over the bubble list after the actors have updated: colour
    // counts and the lowest row, the collapse, popped bubbles leaving the
    // field (their drops, the listener's effects and scores), the upward
    // force on resting bubbles, falling bubbles stuck at rest popping, and
    // the cluster moving down a row.
    FieldPassCounts fieldPass();

    // --- operations on the whole field ---------------------------------------------
    // Links `bubble` with every bubble of the field within 33.8 units.
    void checkCollide(CActor* bubble);
    // Clears the status `bits` on every bubble of the field.
    void removeAllBubbleStatus(int bits);
    // Gives every bubble of the field the bubble state `state`; 3 moves the
    // cluster up a row (the ceiling rises a row), 4 down a row.
    void setAllBubbleState(int state);
    // True when `bubble` hangs from the ceiling (the top row).
    bool inTopRow(const CActor* bubble) const;
    int topRowCount() const;

    // --- tuning values ---------------------------------------------------------------
    // The tuning value `index`, 0 when none is loaded.
    float param(int index) const;
    void setParams(const float* values, int count);
    void releaseParams();

    // --- what the field holds ---------------------------------------------------------
    eng::Size m_screenSize{320, 480};
    eng::Array* m_bubbleList = nullptr;
    b2World* m_world = nullptr;
    CBodyContactListener* m_contactListener = nullptr;
    b2Body* m_edgeBody = nullptr;
    CActor* m_leftWallActor = nullptr;
    CActor* m_rightWallActor = nullptr;
    CActor* m_ceilingActor = nullptr;
    CActor* m_floorActor = nullptr;
    int m_rowShift = 0;
    eng::Rect m_playRect;
    int m_combo = 0;
    // Bubbles removed by the current shot (the match pass counts them).
    int removeCount = 0;
    bool m_bubbleAttached = false;
    bool m_shotFinished = false;
    float* m_params = nullptr;
    // The help tip shown, -1 when none (the ninjas record their first
    // appearance through it).
    int m_helpId = -1;
    // The field is cleared (the remaining bubbles are fired off), and the
    // ceiling has collapsed (every bubble drops).
    bool m_cleared = false;
    bool m_collapse = false;
    // Which ninja picture set the level uses.
    int m_ninjaPicture = 0;
    // Where particle effects of the field are added (the screen), null for none.
    eng::Node* m_effectLayer = nullptr;
    CPlayFieldListener* m_listener = nullptr;

    // Counted by the field pass at the start of every frame.
    int bubbleTypeNum[6] = {};
    float bottomLineY = 9999;

private:
    void buildEdges();
    void removePopped(CActor* bubble, FieldPassCounts& counts);
    void popIfStuck(CActor* bubble);
};
