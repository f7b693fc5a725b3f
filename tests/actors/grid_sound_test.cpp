// What attachment and dropping sound like, and the shot counts they keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/GridFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

namespace {

// The grid field with sound effects switched on (settings in a directory of
// their own) and the silent backend recording what plays.
class GridSound : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        oldWritable = eng::FileUtils::shared().getWritablePath();
        eng::FileUtils::shared().setWritablePath(dir.path());
        eng::UserDefault::shared().reload();
        eng::UserDefault::shared().setBoolForKey("MySoundOn", true);
        eng::AudioEngine::shared().useSilentBackend();
        eng::AudioEngine::shared().clearEvents();
    }
    void TearDown() override {
        eng::AudioEngine::shared().clearEvents();
        eng::FileUtils::shared().setWritablePath(oldWritable);
        eng::UserDefault::shared().reload();
        GridFixture::TearDown();
    }
    static std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (const eng::AudioEvent& e : eng::AudioEngine::shared().events())
            if (e.kind == eng::AudioEvent::Kind::PlayEffect) names.push_back(e.name);
        return names;
    }

    TempDir dir{"gd-grid"};
    std::string oldWritable;
};

using Names = std::vector<std::string>;

// Counts the shots the field reports as removing nothing, as the level
// screen does for the session's analytics.
struct MissCounter : CPlayFieldListener {
    void bubbleRemoved(CActor*, bool) override {}
    void passFinished(const FieldPassCounts&) override {}
    void shotMissed() override { ++misses; }
    int misses = 0;
};

TEST_F(GridSound, WallTouchInFlightSoundsAndAShotRemovingNothingIsCounted) {
    MissCounter counter;
    field->m_listener = &counter;
    CActor* o = cell(0, 0, 1);
    CActor* s = shot(eng::Point(12, 410), 2);
    s->addCollideBubble(field->m_leftWallActor);
    s->addCollideBubble(o);
    s->resolveCollideList();
    field->m_listener = nullptr;
    EXPECT_EQ(effects(), (Names{"edge_collide.mp3", "bubble_collide.mp3", "bubble_fire2.mp3"}));
    EXPECT_EQ(counter.misses, 1);
}

TEST_F(GridSound, AShotThatRemovesBubblesBreaksThem) {
    cell(0, 0, 2);
    CActor* o = cell(0, 1, 2);
    CActor* s = shot(eng::Point(35, 412), 2);
    s->collideBubble(o, b2Vec2(1, 18));
    EXPECT_EQ(effects(), (Names{"bubble_break01.mp3"}));
}

// The break sound climbs with the bubbles one shot removes besides itself:
// a row of the shot's colour hanging from the ceiling, the shot joining it
// from below its first two.
TEST_F(GridSound, TheBreakSoundClimbsWithTheBubblesRemoved) {
    struct Case {
        int removed;  // the row's length
        const char* sound;
    } cases[] = {{3, "bubble_break01.mp3"}, {4, "bubble_break02.mp3"}, {5, "bubble_break03.mp3"},
                 {6, "bubble_break04.mp3"}, {7, "bubble_break05.mp3"}, {10, "bubble_break05.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        GridFixture::TearDown();
        GridFixture::SetUp();
        eng::AudioEngine::shared().clearEvents();
        CActor* first = cell(0, 0, 2);
        for (int m = 1; m < c.removed; ++m) cell(0, m, 2);
        CActor* s = shot(eng::Point(35, 412), 2);
        s->collideBubble(first, b2Vec2(1, 18));
        EXPECT_EQ(field->removeCount, c.removed);
        EXPECT_EQ(effects(), (Names{c.sound}));
    }
}

TEST_F(GridSound, NinjaHitsCountUpTheJumpSound) {
    CActor* ninja = bubbleAt(eng::Point(160, 300), 0);
    ninja->m_kind = KIND_NINJA;
    ninja->m_grade = 1;
    CActor* s = shot(eng::Point(160, 270), 2);
    s->m_grade = 0;
    for (int i = 0; i < 11; ++i) s->collideBubble(ninja, b2Vec2(0, 18));
    const Names played = effects();
    ASSERT_EQ(played.size(), 11u);
    EXPECT_EQ(played[0], "ninja_jump01.mp3");
    EXPECT_EQ(played[9], "ninja_jump10.mp3");
    EXPECT_EQ(played[10], "ninja_jump10.mp3");
    EXPECT_TRUE(s->isStatus(STATUS_FLYING));  // a ninja never stops the shot
}

TEST_F(GridSound, BigDropsSurprise) {
    struct Case {
        int below;
        Names played;
    } cases[] = {{9, {}}, {10, {"surprise_01.mp3"}}, {19, {"surprise_01.mp3"}}, {20, {"surprise_02.mp3"}}};
    for (const Case& c : cases) {
        GridFixture::TearDown();
        GridFixture::SetUp();
        eng::AudioEngine::shared().clearEvents();
        CActor* top = cell(0, 0, 1);
        for (int k = 1; k <= c.below; ++k) cell(k, 0, k % 3);
        top->addStatus(STATUS_POPPED);
        EXPECT_EQ(top->dropContact(), c.below);
        EXPECT_EQ(effects(), c.played) << c.below;
    }
}

}  // namespace

// Popping the bubble that joins a hanging group at two places sets the group
// falling once: its count is the group's size, not once more per place.
TEST_F(GridSound, ADropIsCountedOncePerFallingBubble) {
    struct Case {
        int rows;  // rows of the two-wide group below the popped bubble
        const char* sound;
    } cases[] = {{2, nullptr}, {5, "surprise_01.mp3"}};
    for (const Case& c : cases) {
        SetUp();
        CActor* p = cell(0, 4, 1);
        std::vector<CActor*> group;
        // Row 1 sits under p at columns 3 and 4 (both touch p); the rows below
        // hang from them only.
        for (int k = 1; k <= c.rows; ++k) {
            group.push_back(cell(k, 3, 2));
            group.push_back(cell(k, 4, 2));
        }
        p->addStatus(STATUS_POPPED);
        ASSERT_TRUE(p->m_contactList->containsObject(group[0]));
        ASSERT_TRUE(p->m_contactList->containsObject(group[1]));
        EXPECT_EQ(p->dropContact(), static_cast<int>(group.size())) << c.rows << " rows";
        const std::vector<std::string> expected =
            c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{};
        EXPECT_EQ(effects(), expected) << c.rows << " rows";
        TearDown();
    }
    SetUp();
}
