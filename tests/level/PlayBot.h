#pragma once
// A player for end-to-end tests of level play: starts a level as the level
// start dialog does, waits for play, and aims and fires with real touches
// at design coordinates, choosing the aim along which the game's own aim
// line ends next to the most bubbles of the loaded colour.
#include <cmath>
#include <vector>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "level/CAimLine.h"
#include "level/CGameScene.h"
#include "shell/CSceneManager.h"
#include "support/TestHost.h"

namespace playbot {

namespace BG = BubbleGeometry;

inline eng::Point firingPoint() {
    return eng::Point(static_cast<float>(BG::FIRING_POINT.x), static_cast<float>(BG::FIRING_POINT.y));
}

inline std::vector<CActor*> bubbles(CGameScene* screen) {
    std::vector<CActor*> out;
    if (screen->m_bubbleList)
        for (eng::Ref* r : *screen->m_bubbleList) out.push_back(static_cast<CActor*>(r));
    return out;
}

// Starts `curLevel` of `file` with `bubbles` to shoot and waits until play
// begins (state 2); false when it never does.
inline bool startLevel(TestHost& host, int curLevel, int bubbleCount, int target, const char* file = "game_c.bin") {
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(curLevel, bubbleCount, target);
    screen->m_levelFile = file;
    CSceneManager::sharedSceneManager()->nextScene(screen);
    for (int i = 0; i < 600; ++i) {
        host.step();
        if (screen->isState(CGameScene::GAME_STATE_NORMAL)) return true;
    }
    return false;
}

// The touch that aims at `degrees` above the horizontal.
inline eng::Point touchFor(float degrees) {
    const float a = degrees / 57.29578f;
    return firingPoint() + eng::Point(std::cos(a), std::sin(a)) * 150.0f;
}

inline eng::Point direction(float degrees) {
    const float a = degrees / 57.29578f;
    return eng::Point(std::cos(a), std::sin(a));
}

// Bubbles of `colour` connected to `cell` through bubbles of that colour.
inline int groupAt(CGameScene* screen, const eng::Point& cell, int colour) {
    std::vector<CActor*> all = bubbles(screen), group;
    const float reach = static_cast<float>(BG::NEIGHBOUR_DISTANCE);
    auto near = [&](const eng::Point& a, const eng::Point& b) {
        const eng::Point d = a - b;
        return d.x * d.x + d.y * d.y <= reach * reach;
    };
    for (CActor* b : all)
        if (b->m_type == colour && !b->isStatus(STATUS_FALLING | STATUS_POPPED) && near(b->getPosition(), cell))
            group.push_back(b);
    for (size_t i = 0; i < group.size(); ++i)
        for (CActor* b : all) {
            if (b->m_type != colour || b->isStatus(STATUS_FALLING | STATUS_POPPED)) continue;
            bool listed = false;
            for (CActor* g : group) listed = listed || g == b;
            if (!listed && near(b->getPosition(), group[i]->getPosition())) group.push_back(b);
        }
    return static_cast<int>(group.size());
}

struct Aim {
    float degrees = 90;
    eng::Point cell;
    int group = -1;
};

// The aim whose long line ends next to the biggest group of the loaded colour.
inline Aim bestAim(CGameScene* screen) {
    Aim best;
    CActor* loaded = screen->loadedBubble();
    if (!loaded) return best;
    for (float degrees = 20; degrees <= 160; degrees += 2) {
        const CAimLine::Trace line = CAimLine::trace(screen->field(), firingPoint(), direction(degrees), 80, true, 0);
        if (!line.hit) continue;
        const int group = groupAt(screen, line.cell, loaded->m_type);
        if (group > best.group) best = Aim{degrees, line.cell, group};
    }
    return best;
}

// Waits until a bubble stands loaded at the firing point (or the state
// leaves play); false when none came.
inline bool waitForLoaded(TestHost& host, CGameScene* screen, int limit = 240) {
    for (int i = 0; i < limit; ++i) {
        CActor* loaded = screen->loadedBubble();
        if (!screen->isState(CGameScene::GAME_STATE_NORMAL)) return false;
        if (loaded && loaded->getPosition() == firingPoint() && !CGameScene::sharedScene()->m_fireBubble &&
            CGameScene::sharedScene()->allowFire)
            return true;
        host.step();
    }
    return false;
}

// Press, drag to the aim, release: the player's shot.
inline void fire(TestHost& host, float degrees) {
    const eng::Point aim = touchFor(degrees);
    host.touchDown(aim.x, 330);
    host.step();
    host.touchMove(aim.x, aim.y);
    host.step();
    host.touchUp(aim.x, aim.y);
    host.step();
}

// Steps until the shot in flight has landed and the field is at rest.
inline void settle(TestHost& host, CGameScene* screen, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
        bool moving = CGameScene::sharedScene()->m_fireBubble != nullptr;
        for (CActor* b : bubbles(screen))
            moving = moving || b->isStatus(STATUS_FALLING | STATUS_POPPED) || b->m_state != BUBBLE_STATE_REST;
        if (!moving) return;
        host.step();
    }
}

// Every bubble left on the field hangs from the ceiling through its neighbours.
inline bool allHang(CGameScene* screen) {
    for (CActor* b : bubbles(screen)) {
        if (b->isStatus(STATUS_FALLING | STATUS_POPPED | STATUS_FLYING)) continue;
        screen->removeAllBubbleStatus(STATUS_DROP_VISITED);
        if (b->checkDrop()) return false;
    }
    return true;
}

}  // namespace playbot
