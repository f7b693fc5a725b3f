// The level-play screen loading a level through the real game: the bubbles
// of the level source at their mapped places with bodies in the world, the
// edges, the stage art, the stage music, the loading cover; and the pure
// rules of the load (colour rotation, vertical fit, neighbours).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/levels/LevelSource.h"
#include "actors/CActor.h"
#include "actors/CBodyContactListener.h"
#include "actors/CScene.h"
#include "desktop/HostOptions.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "engine/render/TextureCache.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "shell/CSceneManager.h"
#include "support/ResourceOverlay.h"
#include "support/TestHost.h"

namespace {

// Boots the game on a test host, sends the level screen through its real load and compares what it
// built with the level's source text. Most tests go through startLevel(), which sets the level,
// switches scene and steps three frames; they then read the screen's public fields and the shared
// actor list. Expected values are worked out from the source records by the same mapping and
// colour rotation the load uses. The screens are shared singletons, so each test makes its own
// TestHost before touching them. The rule tests for rotation, shift and the level option call
// static or free functions and need no host.
constexpr float H = 480;

// Runs without drawing: only the screenshot test needs pixels.
TestHost::Options quiet() {
    TestHost::Options options;
    options.pixels = false;
    return options;
}

// Uses EXPECT because a function that returns a value can't use ASSERT. After a failed read or
// parse the caller therefore still gets a level, possibly an empty one, and its own comparisons
// fail as well.
levels::Level levelSource(const std::string& file) {
    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::string text, error;
    levels::Level level;
    EXPECT_TRUE(levels::readTextFile((root / "assets/levels/normal" / file).string(), text));
    EXPECT_TRUE(levels::parseLevel(text, level, error)) << error;
    return level;
}

// Boots the game, hands the level over as the level start dialog does and
// steps until the screen has loaded it.
CGameScene* startLevel(TestHost& host, int curLevel) {
    // `curLevel` counts from 0, so level 1 is index 0. The level has to be set before the scene
    // change, because the load happens in the frames stepped afterwards. The 25 bubbles and the
    // target of 1500 are fixed here and don't come from the level's source.
    CGameScene* screen = CGameScene::sharedScene();
    screen->setLevel(curLevel, 25, 1500);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    host.step(3);
    return screen;
}

// Searches the whole sound log, so the track may have started at any time since boot. The same
// track played without looping doesn't count.
bool playedMusic(const TestHost& host, const std::string& name) {
    for (const eng::AudioEvent& e : host.sounds())
        if (e.kind == eng::AudioEvent::Kind::PlayMusic && e.name == name && e.loop) return true;
    return false;
}

}  // namespace

TEST(LevelLoad, LevelOnePlacesItsSourceBubblesWithBodiesUnderTheCeiling) {
    TestHost host;
    CGameScene* screen = startLevel(host, 0);
    ASSERT_EQ(CSceneManager::sharedSceneManager()->currentScreen, screen);
    EXPECT_TRUE(screen->isState(3));
    EXPECT_TRUE(host.logContains("CScene::sharedScene()-> LoadScene(game_c.bin ,m_curLevel) : 0"));
    // The cover stays a second after the load, then goes; the intro scroll
    // waits for it and brings the field back to where the load placed it.
    ASSERT_NE(screen->loadingLayer, nullptr);
    EXPECT_NE(screen->loadingLayer->getParent(), nullptr);
    // The two waits bracket the one-second cover: it must still be there after 0.9 s and be gone
    // after 1.1 s. Changing the cover's time means changing both.
    host.stepSeconds(0.9f);
    EXPECT_NE(screen->loadingLayer, nullptr);
    EXPECT_TRUE(screen->isState(CGameScene::GAME_STATE_PREVIEW));
    host.stepSeconds(0.2f);
    EXPECT_EQ(screen->loadingLayer, nullptr);
    while (screen->isState(CGameScene::GAME_STATE_PREVIEW)) host.step();

    const levels::Level source = levelSource("level01.txt");
    // A multiset keeps duplicates, so two bubbles wrongly stacked on one point can't hide behind a
    // single entry.
    std::multiset<std::pair<int, int>> expected;
    std::map<std::pair<int, int>, int> codeAt;
    for (const levels::ActorRecord& r : levels::levelRecords(source)) {
        // Record y grows downwards from 1000 while the screen's y grows upwards: 1000 maps to 480
        // - 30 = 450 and 1100 to 350. No downward shift is applied, so this holds only while level
        // 1 is short enough not to be moved by fieldShift.
        const std::pair<int, int> at(r.x + 2, static_cast<int>(H - 30 - (r.y - 1000)));
        expected.insert(at);
        codeAt[at] = r.action;
    }
    ASSERT_NE(screen->m_bubbleList, nullptr);
    ASSERT_EQ(screen->m_bubbleList->count(), expected.size());

    std::multiset<std::pair<int, int>> placed;
    float highest = 0;
    for (eng::Ref* r : *screen->m_bubbleList) {
        CActor* bubble = static_cast<CActor*>(r);
        // Positions are floats and the expected points are whole numbers, so rounding lets a
        // bubble be off by less than half a unit.
        const std::pair<int, int> at(static_cast<int>(std::lround(bubble->getPositionX())),
                                     static_cast<int>(std::lround(bubble->getPositionY())));
        placed.insert(at);
        highest = std::max(highest, bubble->getPositionY());
        ASSERT_NE(bubble->m_body, nullptr);
        EXPECT_EQ(bubble->m_body->GetWorld(), screen->m_world);
        // The physics world works in units of 32 screen points. A body that didn't follow its
        // bubble through the intro scroll would show up here.
        EXPECT_NEAR(bubble->m_body->GetPosition().y * 32, bubble->getPositionY(), 0.01);
        // Must come before codeAt[at] is read: the map's operator[] would insert code 0 for an
        // unknown place and compare the bubble with that.
        ASSERT_TRUE(codeAt.count(at)) << at.first << "," << at.second;
        // The load turns the colours by an index picked for that run, so the raw source code can't
        // be compared directly; the same rotation is applied to it first.
        EXPECT_EQ(bubble->m_type, CGameScene::rotatedBubbleCode(codeAt[at], CGameScene::sharedScene()->bubbleRndIndex));
        EXPECT_FALSE(bubble->m_contactList->count() == 0) << "every bubble of level 1 has a neighbour";
    }
    EXPECT_EQ(placed, expected);

    // Edges: the ceiling one radius above the top row, walls 2 units in.
    CBodyContactListener* edges = screen->m_contactListener;
    ASSERT_NE(edges, nullptr);
    for (b2Fixture* f : {edges->m_leftWall, edges->m_rightWall, edges->m_ceiling, edges->m_floor})
        ASSERT_NE(f, nullptr);
    // The line is cut to a whole number: a top row at 436 gives 436 + 14.4 = 450.4, stored as 450.
    // `highest` comes from the bubbles as they stand now, so it is valid only once the scroll is
    // over.
    EXPECT_EQ(screen->m_playRect.origin.y, static_cast<int>(highest + 14.4f));
    const auto* ceiling = static_cast<const b2EdgeShape*>(edges->m_ceiling->GetShape());
    EXPECT_FLOAT_EQ(ceiling->m_vertex1.y * 32, screen->m_playRect.origin.y);
    EXPECT_FLOAT_EQ(ceiling->m_vertex1.x * 32, 2);
    EXPECT_FLOAT_EQ(ceiling->m_vertex2.x * 32, 318);

    // Level index 0: stage 0 art and "stage1.mp3" (21 + 0 % 3), the first
    // tuning value on every bubble, five baskets and the counter at 25.
    EXPECT_EQ(CGameScene::sharedScene()->bgActor->getTexture(),
              eng::TextureCache::shared().textureForKey("game_bg0.jpg"));
    EXPECT_TRUE(playedMusic(host, "stage1.mp3"));
    EXPECT_EQ(screen->param(0), 10);
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 25);
    // Scoring baskets carry the 5th, 6th and 7th tuning value by basket
    // number; the outer two share one.
    int gradeOfBasket[5] = {};
    for (eng::Ref* r : *CScene::sharedScene()->actorList()) {
        CActor* basket = static_cast<CActor*>(r);
        // The list holds all the scene's actors, and baskets without a body are passed over. The
        // range checks that follow protect the index into the five-entry array.
        if (basket->m_kind != KIND_BASKET || !basket->m_body) continue;
        ASSERT_GE(basket->m_type, 0);
        ASSERT_LT(basket->m_type, 5);
        gradeOfBasket[basket->m_type] = basket->m_grade;
        // Grades 1, 2 and 3 read param(4), param(5) and param(6), which are the 5th to 7th values
        // counted from 0.
        EXPECT_EQ(basket->m_score, static_cast<int>(screen->param(3 + basket->m_grade)));
    }
    // A basket that was not found leaves its entry at 0, so this also proves that all five exist.
    EXPECT_EQ((std::vector<int>(gradeOfBasket, gradeOfBasket + 5)), (std::vector<int>{1, 2, 3, 2, 1}));

    EXPECT_TRUE(host.screenshot(TestHost::shotPath("level1")));
}

// Stage art by level index / 8 and the music by level index % 3; a monthly
// stage takes picture 6 and "game_bg8.jpg". The build's containers hold
// neither level yet, so the test's own resource set repeats level 1 in
// every block of both.
TEST(LevelLoad, StageArtAndMusicFollowTheLevelIndex) {
    const ResourceOverlay resources;
    const levels::Bytes block = levels::blockBytes(levels::levelRecords(levelSource("level01.txt")));
    // Level index 17 reads the 18th block, hence 18 copies. Monthly indexes start at 1000, so the
    // first monthly stage needs just one block in its own container.
    resources.replace("game_c.bin", levels::containerBytes(std::vector<levels::Bytes>(18, block)));
    resources.replace("game_mc.bin", levels::containerBytes({block}));
    struct Case {
        int curLevel;
        const char* smallMap;
        const char* background;
        const char* swap;
        // Worked by hand: 17 / 8 = 2 selects the pictures numbered 2, and 17 % 3 = 2 selects
        // "stage3.mp3", as remainder 0 means "stage1.mp3". For 1000 the remainder is 1, which
        // gives "stage2.mp3".
        const char* music;
    } cases[] = {
        {17, "smallMap2.png", "game_bg2.jpg", "swap_bubble2.png", "stage3.mp3"},
        {1000, "smallMap6.png", "game_bg8.jpg", "swap_bubble6.png", "stage2.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curLevel);
        TestHost::Options options = quiet();
        options.resources = resources.root();
        TestHost host(options);
        CGameScene* screen = startLevel(host, c.curLevel);
        ASSERT_EQ(CSceneManager::sharedSceneManager()->currentScreen, screen);
        ASSERT_NE(screen->loadingLayer, nullptr);
        // front() on an empty list is undefined, so this has to stop the test first. The small map
        // is expected to be the cover's first child.
        ASSERT_FALSE(screen->loadingLayer->getChildren().empty());
        auto* map = dynamic_cast<eng::Sprite*>(screen->loadingLayer->getChildren().front());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getTexture(), eng::TextureCache::shared().textureForKey(c.smallMap));
        ASSERT_NE(CGameScene::sharedScene()->bgActor, nullptr);
        EXPECT_EQ(CGameScene::sharedScene()->bgActor->getTexture(),
                  eng::TextureCache::shared().textureForKey(c.background));
        EXPECT_EQ(CGameScene::sharedScene()->swapBubbleActor->getTexture(),
                  eng::TextureCache::shared().textureForKey(c.swap));
        EXPECT_TRUE(playedMusic(host, c.music));
        ASSERT_NE(screen->m_bubbleList, nullptr);
        EXPECT_EQ(screen->m_bubbleList->count(), levelSource("level01.txt").bubbles.size());
    }
}

TEST(LevelLoad, ColourRotationTurnsColoursAndVirusesButNotExtraBubbles) {
    // Colours wrap within six: 5 turned by 2 is 7 % 6 = 1. Viruses do the same from 13 upwards: 17
    // is colour 4, and 4 + 2 wraps to 0, giving 13. A turn of 6 changes nothing, and codes such as
    // 10 and 23 stay as they are.
    const int cases[][3] = {
        // code, rotation, rotated code
        {5, 2, 1}, {17, 2, 13}, {23, 2, 23}, {0, 6, 0}, {3, 0, 3}, {10, 4, 10}, {18, 1, 13},
    };
    for (const auto& c : cases) EXPECT_EQ(CGameScene::rotatedBubbleCode(c[0], c[1]), c[2]) << c[0] << " by " << c[1];
}

TEST(LevelLoad, TallFieldMovesDownByWholeRows) {
    // 480 - 194.04918 is cut to 285, so `g + 50` below is 335.
    const float g = static_cast<int>(H - 194.04918f);
    EXPECT_EQ(CGameScene::fieldShift(440, 300, H), 0) << "fits below the line";
    // Fifty units hold two whole rows of 24.94153, so the field moves by 49.88306 and the
    // remaining 0.12 is ignored.
    EXPECT_FLOAT_EQ(CGameScene::fieldShift(600, g + 50, H), 2 * 24.94153f);
    EXPECT_EQ(CGameScene::fieldShift(440, g + 50, H), 0) << "does not rise above the ceiling line";
    // The ceiling stays one radius above the moved top row.
    const float shift = CGameScene::fieldShift(600, g + 50, H);
    // In numbers: 600 - 49.88 + 14.4 = 564.52, cut to 564.
    EXPECT_EQ(CGameScene::ceilingLine(600, shift), static_cast<int>(600 - shift + 14.4f));
    EXPECT_EQ(CGameScene::ceilingLine(435.6f, 0), 450);
}

TEST(LevelLoad, BubblesWithin33Point8UnitsAreNeighbours) {
    TestHost host(quiet());
    CGameScene* screen = startLevel(host, 0);
    CActor* a = CActor::AllocActor(KIND_BUBBLE, 0, eng::Point(100, 200));
    // The two other bubbles lie 33.7 and 33.9 units from `a`, just either side of the limit. One
    // is placed sideways and one below, so both axes count.
    CActor* near = CActor::AllocActor(KIND_BUBBLE, 0, eng::Point(133.7f, 200));
    CActor* far = CActor::AllocActor(KIND_BUBBLE, 0, eng::Point(100, 200 - 33.9f));
    ASSERT_TRUE(a && near && far);
    // Allocated bubbles are put on the screen's list by hand here, next to the ones the level
    // loaded.
    for (CActor* b : {a, near, far}) screen->m_bubbleList->addObject(b);
    screen->checkCollide(a);
    EXPECT_TRUE(a->m_contactList->containsObject(near));
    // One call on `a` links both ends. Code that removes a bubble has to think of both lists.
    EXPECT_TRUE(near->m_contactList->containsObject(a));
    EXPECT_FALSE(a->m_contactList->containsObject(far));
    screen->checkCollide(a);
    // The count of 1 also needs level 1's own bubbles to stay out of reach of (100, 200); a field
    // reaching that low would break this test.
    EXPECT_EQ(a->m_contactList->count(), 1u) << "a neighbour is listed once";
}

TEST(LevelLoad, EveryEntryStartsFromAFreshLoad) {
    TestHost host(quiet());
    CGameScene* screen = startLevel(host, 0);
    const size_t bubbles = screen->m_bubbleList->count();
    // Taken three frames after the entry, the same moment as the second reading below. An actor
    // left over from the first visit would make the second count higher.
    const int live = CScene::sharedScene()->liveCount();
    CSceneManager::sharedSceneManager()->nextScene(CMapScene::sharedScene());
    host.step(2);
    // Leaving the screen drops the world and the bubble list and clears both pointers, so code
    // running after the exit must expect null.
    EXPECT_EQ(screen->m_world, nullptr);
    EXPECT_EQ(screen->m_bubbleList, nullptr);
    screen = startLevel(host, 0);
    ASSERT_NE(screen->m_bubbleList, nullptr);
    EXPECT_EQ(screen->m_bubbleList->count(), bubbles);
    EXPECT_EQ(CScene::sharedScene()->liveCount(), live);
    EXPECT_NE(screen->m_ceilingActor, nullptr);
    host.stepSeconds(1.1f);
    EXPECT_EQ(screen->loadingLayer, nullptr);
}

TEST(LevelLoad, AddBubblesItemRaisesTheCounterWhenPlayBeginsNotAtTheLoad) {
    TestHost host(quiet());
    CGameScene* screen = CGameScene::sharedScene();
    // startLevel() can't be used here, because the items have to be handed over between setLevel
    // and the scene change.
    screen->setLevel(0, 25, 1500);
    const int items[CGameScene::ITEM_COUNT] = {1, -1, -1, -1, -1, -1, -1};
    const int bag[CGameScene::BAG_SLOTS] = {0, -1, -1};
    screen->setItems(items, bag);
    CSceneManager::sharedSceneManager()->nextScene(screen);
    host.step(3);
    // Reads the text the player sees, not the number behind it. A missing actor or label gives
    // "(none)", which fails the comparison with a readable message and avoids a null pointer.
    auto counterText = [] {
        auto* label = CGameScene::sharedScene()->bubbleNumActor
                          ? dynamic_cast<eng::Label*>(CGameScene::sharedScene()->bubbleNumActor->getChildByTag(0))
                          : nullptr;
        return label ? label->getString() : std::string("(none)");
    };
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 25);
    EXPECT_EQ(counterText(), "25");
    // Called directly to begin play without sitting through the cover and the scroll. The item
    // adds 5 to the 25, and the screen's count, the remaining number, the total and the label must
    // all agree on 30.
    screen->ReadyInit();
    EXPECT_EQ(screen->m_bubbleCount, 30);
    EXPECT_EQ(CGameScene::sharedScene()->lastBubbleNum, 30);
    EXPECT_EQ(CGameScene::sharedScene()->totalBubbleNum, 30);
    EXPECT_EQ(counterText(), "30");
    // "+5" rises beside the counter in the large digits.
    std::string shown;
    for (eng::Ref* r : *CScene::sharedScene()->actorList()) {
        CActor* a = static_cast<CActor*>(r);
        // Actors without children are skipped so that front() is valid. If no digits are found,
        // `shown` stays empty and the check after the loop fails.
        if (a->m_effect != 2 || a->getChildrenCount() == 0) continue;
        if (auto* digits = dynamic_cast<eng::LabelAtlas*>(a->getChildren().front())) {
            shown = digits->getString();
            EXPECT_EQ(digits->getCharMapFile(), "number5.png");
            EXPECT_NEAR(a->getPositionX(), 159 + 50, 1e-3);
        }
    }
    EXPECT_EQ(shown, "+5");
    EXPECT_EQ(screen->m_tutorialIndex, 0) << "level index 0 opens with the first tutorial";
    EXPECT_EQ(CGameScene::sharedScene()->helpStep, 0);
}

TEST(LevelLoad, LevelOptionTakesLevelAndMonthlyNumbers) {
    // The values sit on both edges of the two ranges: 1 and 72 for normal levels, 1001 and 1020
    // for monthly ones, with 0, 73 and 1021 just outside. For refused values `level` is a
    // placeholder and isn't compared.
    struct Case {
        const char* value;
        bool accepted;
        int level;
    } cases[] = {{"1", true, 1},  {"72", true, 72}, {"1001", true, 1001}, {"1020", true, 1020},
                 {"0", false, 0}, {"73", false, 0}, {"1021", false, 0},   {"x", false, 0}};
    for (const Case& c : cases) {
        const char* argv[] = {"glimmerdrops", "--level", c.value};
        HostOptions options;
        std::string error;
        EXPECT_EQ(parseHostOptions(3, const_cast<char**>(argv), options, error), c.accepted) << c.value;
        if (c.accepted) {
            EXPECT_EQ(options.level, c.level);
        }
    }
}
