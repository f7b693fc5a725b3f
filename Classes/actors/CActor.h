#pragma once
// The one game object: an engine sprite that also plays an animation of its
// bank (bank id = kind), may own a physics body, and carries a state, status
// bits, a bubble type, neighbour lists and per-kind values.
//
// Actors are created and owned by the level container (CScene). They are
// never attached to the node tree: the screens draw them by visiting the
// container's list, and their animation advances once per drawn frame.
#include <box2d/box2d.h>

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/Sprite.h"

namespace eng {
class Texture;
class SpriteFrame;
class Renderer;
}  // namespace eng

class CAnimation;
class CMapScene;
class CPlayField;

// Status bits of m_status.
constexpr uint32_t STATUS_MATCH_VISITED = 0x0001;
constexpr uint32_t STATUS_DROP_VISITED = 0x0002;
constexpr uint32_t STATUS_HIT = 0x0004;
constexpr uint32_t STATUS_POPPED = 0x0010;
constexpr uint32_t STATUS_FALLING = 0x0020;
constexpr uint32_t STATUS_TOP_ROW = 0x0040;
constexpr uint32_t STATUS_FREEZE = 0x0080;
constexpr uint32_t STATUS_RECOLOURED = 0x0100;
constexpr uint32_t STATUS_VIRUS = 0x0200;
constexpr uint32_t STATUS_FLYING = 0x0400;
constexpr uint32_t STATUS_IN_BASKET = 0x0800;
constexpr uint32_t STATUS_BLASTED = 0x1000;
constexpr uint32_t STATUS_DOG_SAD = 0x4000;
constexpr uint32_t STATUS_EXTRA_BUBBLES = 0x8000;

// Actor kinds (also the animation bank id).
constexpr int KIND_PLAIN = -1;
constexpr int KIND_BACKGROUND = 0;
constexpr int KIND_BUBBLE = 1;
constexpr int KIND_BASKET = 9;
constexpr int KIND_NINJA = 10;
constexpr int KIND_COIN = 100;
constexpr int KIND_TOP_STAR = 101;
constexpr int KIND_LAUNCHER = 102;
constexpr int KIND_FOG = 103;
constexpr int KIND_DOG = 104;
constexpr int KIND_ONE_SHOT = 105;

// Bubble types (m_type of a bubble); 0..5 are the colours.
constexpr int BUBBLE_COLOURS = 6;
constexpr int BUBBLE_ICE = 7;
constexpr int BUBBLE_FOG = 8;
constexpr int BUBBLE_PULSE = 9;
constexpr int BUBBLE_BOMB = 10;
constexpr int BUBBLE_RAINBOW = 11;
constexpr int BUBBLE_COIN = 12;
constexpr int BUBBLE_VIRUS_LOOK = 13;  // 13..18: virus look of colour c - 13
constexpr int BUBBLE_SPIDER = 19;
constexpr int BUBBLE_EXTRA_LOOK = 20;  // 20..25: extra-bubbles look of colour c - 20

// Bubble states (m_state of a bubble).
constexpr int BUBBLE_STATE_REST = 0;
constexpr int BUBBLE_STATE_SHOT = 1;
constexpr int BUBBLE_STATE_SHAKE_OUT = 2;
constexpr int BUBBLE_STATE_ROW_UP = 3;
constexpr int BUBBLE_STATE_ROW_DOWN = 4;
constexpr int BUBBLE_STATE_SHAKE_BACK = 5;
constexpr int BUBBLE_STATE_FALLING = 7;

struct BezierConfig {
    eng::Point end;
    eng::Point control1;
    eng::Point control2;
};

struct BezierVertex {
    float x = 0, y = 0;
    float angle = 0;  // radians, the tangent direction
};

class CActor : public eng::Sprite {
public:
    CActor();
    ~CActor() override;

    // The field the actors of a level play on (handed over by the level-play
    // screen or a test; null outside a level).
    static void setPlayField(CPlayField* field);
    static CPlayField* playField();

    // --- factories (all may return null when the container refuses) ------
    static CActor* actorWithFile(int kind, int z, const char* image);
    static CActor* actorWithTexture(int kind, int z, eng::Texture* texture);
    static CActor* actorWithFrame(int kind, int z, eng::SpriteFrame* frame);
    static CActor* AllocActor(int kind, int action, const eng::Point& position, int z);
    static CActor* AllocActor(int kind, int action, const eng::Point& position);
    CActor* AllocActor(int kind, int action, int dx, int dy);

    // --- loading and start-up ------------------------------------------------
    void LoadActor(int index);
    void ActiveInit();

    // --- animation -------------------------------------------------------------
    void setAnimation(int kind, int action);
    void changeAction(int action);
    void getFrameInfo();
    int nextFrame();
    void InitMech();
    // Number of steps of the current action, 0 when there is none.
    int stepCount() const;

    // --- drawing and node overrides ----------------------------------------------
    void update(float dt) override;
    void setPosition(const eng::Point& p) override;
    using eng::Node::setPosition;
    void onExit() override;
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) override;

    // --- position --------------------------------------------------------------------
    void setPositionNoBody(const eng::Point& p);
    // Brings the sprite to its body (the body is left where it is).
    void setPositionWithBody();

    // --- flags -----------------------------------------------------------------------
    void setState(int s);
    bool isState(int s) const { return m_state == s; }
    void addStatus(uint32_t bits);
    void removeStatus(uint32_t bits);
    bool isStatus(uint32_t bits) const { return (m_status & bits) != 0; }
    void setType(int t);

    // --- bodies ------------------------------------------------------------------------
    void setBody(b2Body* body) { m_body = body; }
    void createBody();
    void setBodyShape(const char* name);
    void removeBody();

    // --- touch and geometry ------------------------------------------------------------
    bool isTouched(const eng::Point& p) const;
    bool isTouchInside(const eng::Point& viewLocation) const;
    static BezierVertex bezierVertex(float t, const BezierConfig& c);

    // --- links, neighbours and release -------------------------------------------------
    void linkActor(CActor* other);
    void releaseActor();
    // Records a touch of a moving bubble (kept until its next update).
    void addCollideBubble(CActor* other);
    // Unlinks this bubble from every neighbour.
    void removeContact();
    // Adds `other` to this actor's neighbour list once.
    void addContact(CActor* other);
    // Shows a score number on this actor: a digit label as child 0 that
    // rises or fades by style (0 basket catch, 1 removed bubble, 2 large
    // number); the actor goes once the label has finished.
    void createScoreEffect(int style, int value);
    // The text a score effect of `style` shows for `value`.
    static std::string scoreEffectText(int style, int value);

    // --- attachment to the field (CActorGrid.cpp) -----------------------------------
    // Resolves the touches recorded since the last update, in order, until
    // the bubble is hit; then forgets them.
    void resolveCollideList();
    // Resolves one recorded touch of the shot; `velocity` is its body's.
    void collideBubble(CActor* other, b2Vec2 velocity);
    // Where the shot settles next to `other`.
    eng::Point bubbleCollidePoint(CActor* other, b2Vec2 velocity) const;
    // Snaps onto the field's lattice; a bubble at the ceiling joins the top row.
    void adjustBubblePosition();
    // Starts the shake here and spreads it through the neighbours.
    void setCollideSpeed();

    // --- matching and dropping (CActorMatch.cpp) ---------------------------------------
    // Pops the group of `type` around this bubble once it reaches three;
    // returns the updated count.
    int checkRemoveWithType(int count, int type);
    // True when this bubble is not connected to the top row.
    bool checkDrop();
    // Sets this bubble and its connected rest falling; returns how many.
    int dropBubble();
    // Drops every unsupported group around this popped bubble; returns how many.
    int dropContact();

    // --- per-frame behaviours (CActorUpdate.cpp) --------------------------------------
    // A frozen actor's body turns static once, then the bit is cleared.
    void updateFreeze();
    // What the actor's kind does this frame; true when it handed the actor
    // back to the container.
    bool updateKind(float dt);
    // What the actor's effect does this frame.
    void updateEffect(float dt);
    // A bubble: follows its body, keeps a shot's velocity, resolves its
    // touches, lets a spider infect, and shakes or moves a row by state.
    void bubbleUpdate();
    // These return true when they handed the actor back to the container.
    bool ninjaUpdate();
    bool fogUpdate();
    void dogUpdate();
    void flightUpdate(float dt);

    // --- the world map's markers, dots and covers (CActorMap.cpp) -------------------
    // Kinds 4, 7 and 8 on the map; true when it handed the actor back.
    bool mapItemUpdate();
    // The three star actors of a level marker, earned or grey by the record.
    void addLevelStar();

    // The Z order the container sorts by.
    void setActorZ(int z) { m_zOrder = z; }

    int m_id = 0;
    int m_effect = 0;
    int m_type = 0;
    int m_state = 0;
    uint32_t m_status = 0;
    int m_stateTime = 0;
    float m_vx = 0, m_vy = 0;
    float m_ax = 0, m_ay = 0;
    b2Body* m_body = nullptr;
    int m_kind = 0;
    CAnimation* m_anim = nullptr;
    float m_timer = 0;
    BezierConfig m_bezier;
    int32_t* m_recordParams = nullptr;
    int m_recordParamCount = 0;
    int m_action = 0;
    int m_tick = 0;
    int m_stepTime = 0;
    bool m_actionEnd = false;
    int m_step = 0;
    int m_frame = 0;
    float m_savedAx = 0, m_savedAy = 0;
    eng::Array* m_collideList = nullptr;
    eng::Array* m_contactList = nullptr;
    int m_grade = 0;
    int m_score = 0;
    CActor* m_link = nullptr;
    // Frames a falling bubble has spent nearly still (the field pass pops it
    // once it has clearly come to rest).
    int m_restFrames = 0;

private:
    static CActor* allocOnDemand(int kind, int z);
    void markerUpdate(CMapScene* map, bool loading);
    void dotUpdate(CMapScene* map);
};
