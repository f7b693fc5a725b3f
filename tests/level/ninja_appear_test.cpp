// Ninjas over the baskets: arrivals with the run of good shots, upgrades,
// departures on a miss, the immortal-ninja item, the first-appearance tips
// and the bonus a bubble takes from a ninja's body.
#include <gtest/gtest.h>

#include "actors/CActor.h"
#include "actors/CScene.h"
#include "engine/platform/UserDefault.h"
#include "level/level_play_support.h"

using namespace playtest;

namespace {

constexpr int LEVEL = 4;  // a full field, no tutorial

struct Count {
    int normal = 0, special = 0;
};

Count standing() {
    Count c;
    for (CActor* n : game()->m_ninjaSlots) {
        if (!n) continue;
        (n->m_grade == 2 ? c.special : c.normal) += 1;
    }
    return c;
}

void tipsSeen(bool seen) {
    eng::UserDefault& store = eng::UserDefault::shared();
    store.setBoolForKey("NORMAL_NINJA_APPEAR", seen);
    store.setBoolForKey("SPECIAL_NINJA_APPEAR", seen);
    store.flush();
}

}  // namespace

TEST(NinjaAppear, ARunBringsTwoNormalsAndASpecialThenUpgradesUntilAllAreSpecial) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, LEVEL, 25, 1500));
    tipsSeen(true);
    host.clearSounds();
    game()->updateNinjaAppear(1);
    game()->updateNinjaAppear(2);
    EXPECT_EQ(standing().normal, 2);
    game()->updateNinjaAppear(3);
    EXPECT_EQ(standing().special, 1);
    EXPECT_TRUE(host.playedEffect("ninja_appear.mp3"));
    // A new ninja starts at the top and slides down to its place, where it gets its body.
    for (CActor* n : game()->m_ninjaSlots)
        if (n) {
            EXPECT_EQ(n->getPositionY(), CGameScene::sharedScene()->winSize.height - 30);
            EXPECT_NE(n->getChildByTag(1), nullptr);  // the badge
        }
    host.stepSeconds(2);
    for (CActor* n : game()->m_ninjaSlots)
        if (n) {
            EXPECT_NE(n->m_body, nullptr);
            EXPECT_TRUE(n->isState(1));
        }

    game()->updateNinjaAppear(4);  // the last free place
    EXPECT_EQ(standing().normal + standing().special, 4);
    EXPECT_EQ(standing().normal, 3);
    host.clearSounds();
    for (int shot = 0; shot < 3; ++shot) game()->updateNinjaAppear(1);
    EXPECT_EQ(standing().special, 4);
    EXPECT_FALSE(host.playedEffect("ninja_appear.mp3"));  // upgraded in place
    int upgraded = 0;
    for (CActor* n : game()->m_ninjaSlots) upgraded += n->m_score == static_cast<int>(game()->param(3));
    EXPECT_GE(upgraded, 3);
    const std::vector<CActor*> before(game()->m_ninjaSlots, game()->m_ninjaSlots + 4);
    game()->updateNinjaAppear(5);
    EXPECT_EQ(std::vector<CActor*>(game()->m_ninjaSlots, game()->m_ninjaSlots + 4), before);
}

TEST(NinjaAppear, AMissSendsASpecialNinjaAwayFirst) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, LEVEL, 25, 1500));
    tipsSeen(true);
    game()->updateNinjaAppear(1);
    game()->updateNinjaAppear(2);
    game()->updateNinjaAppear(3);
    host.stepSeconds(2);
    host.clearSounds();
    game()->updateNinjaAppear(0);
    EXPECT_EQ(standing().special, 0);
    EXPECT_EQ(standing().normal, 2);
    EXPECT_TRUE(host.playedEffect("ninja_disappear.mp3"));
    game()->updateNinjaAppear(0);
    game()->updateNinjaAppear(0);
    EXPECT_EQ(standing().normal, 0);
    game()->updateNinjaAppear(0);  // nobody left: nothing happens
    EXPECT_EQ(standing().normal + standing().special, 0);
    // The leavers rise and are gone once up.
    host.stepSeconds(2);
    int ninjas = 0;
    for (eng::Ref* r : *CScene::sharedScene()->actorList()) ninjas += static_cast<CActor*>(r)->m_kind == KIND_NINJA;
    EXPECT_EQ(ninjas, 0);
}

TEST(NinjaAppear, ImmortalNinjasStandFromTheStartWhateverTheShots) {
    TestHost host(options());
    tipsSeen(true);
    const int immortal[7] = {-1, -1, -1, -1, -1, 0, -1};
    const int slots[3] = {5, 1, 2};
    ASSERT_TRUE(startLevel(host, LEVEL, 25, 1500, immortal, slots));
    EXPECT_EQ(standing().special, 4);
    for (int shot = 0; shot < 3; ++shot) {
        game()->m_combo = 0;
        game()->m_bubbleAttached = true;  // a shot that removed nothing
        host.step();
    }
    EXPECT_EQ(standing().special, 4);
}

TEST(NinjaAppear, TheFirstNinjaShowsItsTipOnceAndHoldsTheOthersMeanwhile) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, LEVEL, 25, 1500));
    tipsSeen(false);
    game()->updateNinjaAppear(1);
    host.stepSeconds(2);
    EXPECT_EQ(game()->m_helpId, 101);
    EXPECT_TRUE(eng::UserDefault::shared().getBoolForKey("NORMAL_NINJA_APPEAR", false));
    ASSERT_NE(CGameScene::sharedScene()->helpTipSprite, nullptr);
    CActor* first = nullptr;
    for (CActor* n : game()->m_ninjaSlots) first = n ? n : first;
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(CGameScene::sharedScene()->helpTipSprite->getPositionX(), first->getPositionX(), 0.01);
    game()->updateNinjaAppear(2);
    game()->updateNinjaAppear(0);
    EXPECT_EQ(standing().normal, 1);
    // Within its first second the tip stays; after it a shot closes it.
    // Then the upgrade of a full row brings the special ninja's tip.
    game()->setHelpStep(-1);
    EXPECT_EQ(game()->m_helpId, 101);
    host.stepSeconds(1);
    game()->setHelpStep(-1);
    EXPECT_EQ(CGameScene::sharedScene()->helpTipSprite, nullptr);
    for (int i = 0; i < 3; ++i) game()->updateNinjaAppear(1);
    EXPECT_EQ(standing().normal, 4);
    game()->updateNinjaAppear(1);
    EXPECT_EQ(game()->m_helpId, 102);
    EXPECT_TRUE(eng::UserDefault::shared().getBoolForKey("SPECIAL_NINJA_APPEAR", false));
}

TEST(NinjaAppear, ABubbleBouncingOffANinjaTakesItsBonus) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, LEVEL, 25, 1500));
    tipsSeen(true);
    game()->updateNinjaAppear(3);  // one special ninja (grade 2)
    host.stepSeconds(2);
    CActor* ninja = nullptr;
    for (CActor* n : game()->m_ninjaSlots) ninja = n ? n : ninja;
    ASSERT_NE(ninja, nullptr);
    ASSERT_NE(ninja->m_body, nullptr);
    CActor* b = CActor::AllocActor(KIND_BUBBLE, 0, ninja->getPosition() + eng::Point(0, 40));
    ASSERT_NE(b, nullptr);
    b->setState(BUBBLE_STATE_FALLING);
    b->addStatus(STATUS_FALLING);
    b->m_body->SetType(b2_dynamicBody);
    b->m_body->SetLinearVelocity(b2Vec2(0, -6));
    const int before = b->m_score;
    game()->m_combo = 1;
    bool hit = false;
    for (int i = 0; i < 30 && !hit; ++i) {
        host.step();
        hit = b->m_score != before;
    }
    ASSERT_TRUE(hit);
    // grade 2 x value 0 x (combo 1 + 1)
    EXPECT_EQ(b->m_score, static_cast<int>(before + 2 * game()->param(0) * 2));
}
