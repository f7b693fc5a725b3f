// Shots joining a level of three wide bands as the game loads it: where the
// shot settles, what a match of its colour removes, and that the rest still
// hangs from the ceiling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actors/CActor.h"
#include "level/CGameScene.h"
#include "shell/CSceneManager.h"
#include "support/TestHost.h"

namespace {

TestHost::Options quiet() {
    TestHost::Options options;
    options.pixels = false;
    return options;
}

std::vector<CActor*> field(CGameScene* screen) {
    std::vector<CActor*> out;
    for (eng::Ref* r : *screen->m_bubbleList) out.push_back(static_cast<CActor*>(r));
    return out;
}

// The bottom row's leftmost bubble.
CActor* bottomLeft(CGameScene* screen) {
    CActor* best = nullptr;
    for (CActor* b : field(screen))
        if (!best || b->getPositionY() < best->getPositionY() - 1 ||
            (std::fabs(b->getPositionY() - best->getPositionY()) <= 1 && b->getPositionX() < best->getPositionX()))
            best = b;
    return best;
}

// A shot in flight of `type` just below and right of `target`, in the field
// as the shooter puts it there.
CActor* fireAt(CGameScene* screen, CActor* target, int type) {
    CActor* s = CActor::AllocActor(KIND_BUBBLE, type, target->getPosition() + eng::Point(6, -26));
    s->setState(BUBBLE_STATE_SHOT);
    s->addStatus(STATUS_FLYING);
    s->m_body->SetType(b2_dynamicBody);
    screen->m_bubbleList->addObject(s);
    s->addCollideBubble(target);
    s->m_body->SetLinearVelocity(b2Vec2(-2, 18));
    s->resolveCollideList();
    return s;
}

// What the field pass does with popped bubbles: drop what they held, unlink.
int releasePopped(CGameScene* screen) {
    int dropped = 0;
    for (CActor* b : field(screen)) {
        if (!b->isStatus(STATUS_POPPED) || b->isStatus(STATUS_FALLING)) continue;
        dropped += b->dropContact();
        b->removeContact();
    }
    return dropped;
}

// The test levels' block of "wide_bands.txt" (after all_codes and the four small ones).
constexpr int BANDS_BLOCK = 5;

CGameScene* startBandsLevel(TestHost& host) {
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(BANDS_BLOCK, 25, 1500);
    screen->m_levelFile = "test_c.bin";
    CSceneManager::sharedSceneManager()->nextScene(screen);
    // Until the intro scroll has brought the field back where the load put it.
    for (int i = 0; i < 200 && !screen->isState(CGameScene::GAME_STATE_READY); ++i) host.step();
    screen->m_levelFile = "game_c.bin";
    return screen;
}

TEST(AttachLevel, AShotOfAnotherColourJoinsBelowTheBubbleItHit) {
    TestHost host(quiet());
    CGameScene* screen = startBandsLevel(host);
    ASSERT_NE(screen->m_bubbleList, nullptr);
    CActor* target = bottomLeft(screen);
    ASSERT_NE(target, nullptr);
    const size_t before = screen->m_bubbleList->count();
    CActor* s = fireAt(screen, target, (target->m_type + 1) % 3 == target->m_type ? 4 : 5);
    EXPECT_NEAR(s->getPositionX(), target->getPositionX() + 14.4, 0.05);
    EXPECT_NEAR(s->getPositionY(), target->getPositionY() - 24.94, 0.05);
    EXPECT_TRUE(s->m_contactList->containsObject(target));
    EXPECT_TRUE(target->m_contactList->containsObject(s));
    EXPECT_EQ(s->m_body->GetType(), b2_staticBody);
    EXPECT_FALSE(s->isStatus(STATUS_FLYING));
    EXPECT_EQ(screen->m_combo, 0);
    int popped = 0;
    for (CActor* b : field(screen)) popped += b->isStatus(STATUS_POPPED);
    EXPECT_EQ(popped, 0);
    EXPECT_EQ(screen->m_bubbleList->count(), before + 1);
}

TEST(AttachLevel, AShotOfTheBandsColourRemovesTheBandAndTheRestStillHangs) {
    TestHost host(quiet());
    CGameScene* screen = startBandsLevel(host);
    // The load snapped the field onto the lattice; its top row hangs from the ceiling.
    for (CActor* b : field(screen)) {
        const bool top = std::fabs(b->getPositionY() - 435.6) < 0.01;
        EXPECT_EQ(b->isStatus(STATUS_TOP_ROW), top) << b->getPositionX() << "," << b->getPositionY();
        EXPECT_EQ(screen->m_ceilingActor->m_contactList->containsObject(b), top);
    }
    CActor* target = bottomLeft(screen);
    ASSERT_NE(target, nullptr);
    const int colour = target->m_type;
    int band = 0;
    for (CActor* b : field(screen)) band += b->m_type == colour;
    CActor* s = fireAt(screen, target, colour);
    int popped = 0;
    for (CActor* b : field(screen)) {
        popped += b->isStatus(STATUS_POPPED);
        EXPECT_EQ(b->isStatus(STATUS_POPPED), b->m_type == colour) << b->getPositionX() << "," << b->getPositionY();
    }
    EXPECT_EQ(popped, band + 1);  // the left band is one group, and the shot
    EXPECT_TRUE(s->isStatus(STATUS_POPPED));
    EXPECT_EQ(screen->m_combo, 1);
    EXPECT_EQ(releasePopped(screen), 0);
    for (CActor* b : field(screen)) {
        if (b->isStatus(STATUS_POPPED)) continue;
        screen->removeAllBubbleStatus(STATUS_DROP_VISITED);
        EXPECT_FALSE(b->checkDrop()) << b->getPositionX() << "," << b->getPositionY();
    }
}

}  // namespace
