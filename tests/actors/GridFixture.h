#pragma once
// A small field for attachment and matching tests, built without the
// level-play screen: the play field of a 320 x 480 screen (ceiling line at
// 450, so the top row's centres are at y = 435.6), its world and edge
// proxies, and bubbles put on lattice places by row and column.
#include <gtest/gtest.h>

#include "data/BubbleGeometry.h"
#include "actors/CActor.h"
#include "actors/CPlayField.h"
#include "actors/CScene.h"
#include "data/Cb2ShapeCache.h"
#include "engine/base/Ref.h"

class GridFixture : public ::testing::Test {
protected:
    static constexpr float H = 480;
    static constexpr float FACTOR = 10;  // score factor 0

    void SetUp() override {
        // Tests that run several fields in one go call SetUp again.
        field->forgetActors();
        field->releaseWorld();
        CScene::purgeScene();
        Cb2ShapeCache::purgeShapeCache();
        CActor::setPlayField(&playField);
        field->reset(eng::Size(320, H));
        const float params[7] = {FACTOR, 0, 0, 0, 0, 0, 0};
        field->setParams(params, 7);
        field->initWorld(320, H);
        field->createEdgeActors();
        field->m_bubbleList = new eng::Array();
        field->removeCount = 0;
    }
    void TearDown() override {
        CScene::sharedScene()->ActorListRelease();
        field->forgetActors();
        field->releaseWorld();
        CActor::setPlayField(nullptr);
        CScene::purgeScene();
        Cb2ShapeCache::purgeShapeCache();
        eng::AutoreleasePool::shared().drain();
    }

    // The centre of lattice place (row k from the top, column m).
    static eng::Point place(int k, int m) {
        namespace BG = BubbleGeometry;
        const double x = BG::SIDE_LIMIT + BG::DIAMETER * m + (k % 2 ? BG::RADIUS : 0);
        const double topRow = BG::topLine(H) - BG::RADIUS;
        return eng::Point(static_cast<float>(x), static_cast<float>(topRow - k * BG::ROW_PITCH));
    }
    CActor* bubbleAt(eng::Point p, int type, int state = BUBBLE_STATE_REST) {
        CActor* b = CScene::sharedScene()->AllocActor(-1, 0, false);
        b->setPosition(p);
        b->m_kind = KIND_BUBBLE;
        b->m_action = type;
        b->setState(state);
        b->ActiveInit();  // a shot (state 1) gets a moving body
        field->m_bubbleList->addObject(b);
        return b;
    }
    // A resting bubble at (k, m), linked to the field's bubbles around it;
    // a top-row bubble hangs from the ceiling.
    CActor* cell(int k, int m, int type) {
        CActor* b = bubbleAt(place(k, m), type);
        if (k == 0) {
            b->addStatus(STATUS_TOP_ROW);
            field->m_ceilingActor->addContact(b);
        }
        field->checkCollide(b);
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

    CPlayField playField;
    CPlayField* field = &playField;
};
