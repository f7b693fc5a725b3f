#pragma once
// A small field for attachment and matching tests: the level-play screen
// of a 320 x 480 screen (ceiling line at 450, so the top row's centres are
// at y = 435.6), its world and edge proxies, and bubbles put on lattice
// places by row and column.
#include <gtest/gtest.h>

#include "actors/BubbleGeometry.h"
#include "actors/CActor.h"
#include "data/CScene.h"
#include "data/Cb2ShapeCache.h"
#include "engine/base/Ref.h"
#include "level/CGameScene.h"

class GridFixture : public ::testing::Test {
protected:
    static constexpr float H = 480;
    static constexpr float FACTOR = 10;  // score factor 0

    void SetUp() override {
        CScene::purgeScene();
        CGameScene::purgeScene();
        Cb2ShapeCache::purgeShapeCache();
        savedWinSize = winSize;
        winSize = eng::Size(320, H);
        screen = CGameScene::sharedScene();
        const float params[7] = {FACTOR, 0, 0, 0, 0, 0, 0};
        screen->setParams(params, 7);
        screen->m_playRect = eng::Rect(2, 450, 316, 0);
        screen->initBox2dWorld(320, H);
        screen->createEdgeActors();
        if (!screen->m_bubbleList) screen->m_bubbleList = new eng::Array();
        removeCount = 0;
    }
    void TearDown() override {
        CScene::sharedScene()->ActorListRelease();
        CGameScene::purgeScene();
        CScene::purgeScene();
        Cb2ShapeCache::purgeShapeCache();
        eng::AutoreleasePool::shared().drain();
        winSize = savedWinSize;
    }

    // The centre of lattice place (row k from the top, column m).
    static eng::Point place(int k, int m) {
        const double x = 16.4 + 28.8 * m + (k % 2 ? 14.4 : 0);
        return eng::Point(static_cast<float>(x), static_cast<float>(435.6 - k * BubbleGeometry::ROW_PITCH));
    }
    CActor* bubbleAt(eng::Point p, int type, int state = BUBBLE_STATE_REST) {
        CActor* b = CScene::sharedScene()->AllocActor(-1, 0, false);
        b->setPosition(p);
        b->m_kind = KIND_BUBBLE;
        b->m_action = type;
        b->setState(state);
        b->ActiveInit();  // a shot (state 1) gets a moving body
        screen->m_bubbleList->addObject(b);
        return b;
    }
    // A resting bubble at (k, m), linked to the field's bubbles around it;
    // a top-row bubble hangs from the ceiling.
    CActor* cell(int k, int m, int type) {
        CActor* b = bubbleAt(place(k, m), type);
        if (k == 0) {
            b->addStatus(STATUS_TOP_ROW);
            screen->m_ceilingActor->addContact(b);
        }
        screen->checkCollide(b);
        return b;
    }
    // A shot in flight at `p`, not yet linked to anything.
    CActor* shot(eng::Point p, int type) {
        CActor* s = bubbleAt(p, type, BUBBLE_STATE_SHOT);
        s->addStatus(STATUS_FLYING);
        return s;
    }
    static bool linked(CActor* a, CActor* b) {
        return a->m_contactList && a->m_contactList->containsObject(b) && b->m_contactList &&
               b->m_contactList->containsObject(a);
    }
    static int contacts(CActor* a) { return a->m_contactList ? static_cast<int>(a->m_contactList->count()) : 0; }

    CGameScene* screen = nullptr;
    eng::Size savedWinSize;
};
