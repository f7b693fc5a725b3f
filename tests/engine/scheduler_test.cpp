// Timers and per-frame updates of the scheduler.
#include <string>
#include <vector>

#include "EngineTestSupport.h"

using namespace eng;
using enginetest::kFrame;
using enginetest::stepFrames;

class SchedulerTest : public enginetest::EngineFixture {
protected:
    Scheduler& scheduler = Scheduler::shared();
    int m_target = 0;  // any address serves as a target
};

TEST_F(SchedulerTest, IntervalRepeatAndDelayGiveTheFramesOfEachCall) {
    struct Case {
        float interval;
        int repeat;
        float delay;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {1.0f, -1, 0, {60, 120, 180}},  // one-second timer, forever
        {0.5f, 2, 0, {30, 60, 90}},     // repeat 2 = three calls
        {0.25f, 1, 1.0f, {60, 75}},     // delay first, then the interval
        {0, 0, 0.5f, {30}},             // once after a delay
        {0, 3, 0, {1, 2, 3, 4}},        // every frame, four times
    };
    for (const Case& c : cases) {
        std::vector<int> frames;
        int frame = 0;
        scheduler.schedule(
            &m_target, "t", [&](float) { frames.push_back(frame); }, c.interval, c.repeat, c.delay);
        for (frame = 1; frame <= 180; ++frame) scheduler.tick(kFrame);
        EXPECT_EQ(frames, c.frames) << "interval " << c.interval << " repeat " << c.repeat << " delay " << c.delay;
        scheduler.unschedule(&m_target, "t");
    }
}

TEST_F(SchedulerTest, ALongFrameRunsEveryWholeIntervalItCovers) {
    std::vector<float> dts;
    scheduler.schedule(
        &m_target, "t", [&](float dt) { dts.push_back(dt); }, 1.0f, -1, 0);
    scheduler.tick(3.5f);
    EXPECT_EQ(dts, (std::vector<float>{1, 1, 1}));
    scheduler.tick(0.5f);
    EXPECT_EQ(dts.size(), 4u);
}

TEST_F(SchedulerTest, TimeLeftOverFromTheDelayCountsTowardsTheInterval) {
    // Delay 1 s, then every 0.5 s: what a tick carries past the delay is
    // not lost, on either side of the first interval's end.
    struct Case {
        std::vector<float> ticks;
        std::vector<float> dts;
    };
    const Case cases[] = {
        {{1.3f, 0.19f}, {1.0f}},         // 0.49 s into the interval
        {{1.3f, 0.2f}, {1.0f, 0.5f}},    // 0.5 s: the interval is due
        {{1.6f}, {1.0f, 0.5f}},          // one tick covers both
        {{0.99f, 0.52f}, {1.0f, 0.5f}},  // 0.51 s over the delay
        {{0.99f, 0.5f}, {1.0f}},         // 0.49 s over the delay
    };
    for (const Case& c : cases) {
        std::vector<float> dts;
        scheduler.schedule(
            &m_target, "t", [&](float dt) { dts.push_back(dt); }, 0.5f, -1, 1.0f);
        for (float dt : c.ticks) scheduler.tick(dt);
        EXPECT_EQ(dts, c.dts) << "first tick " << c.ticks.front();
        scheduler.unschedule(&m_target, "t");
    }
}

TEST_F(SchedulerTest, PausedSchedulerAndPausedTargetsRunNothing) {
    int timer = 0, update = 0;
    scheduler.schedule(
        &m_target, "t", [&](float) { ++timer; }, 0, -1, 0);
    scheduler.scheduleUpdate(&m_target, 0, [&](float) { ++update; });
    scheduler.setPaused(true);
    stepFrames(10);
    EXPECT_EQ(timer + update, 0);
    scheduler.setPaused(false);
    scheduler.pauseTarget(&m_target);
    stepFrames(10);
    EXPECT_EQ(timer + update, 0);
    scheduler.resumeTarget(&m_target);
    stepFrames(10);
    EXPECT_EQ(timer, 10);
    EXPECT_EQ(update, 10);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrderBeforeTimers) {
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, d = 0;  // only their addresses serve, as targets
    scheduler.schedule(
        &d, "timer", [&](float) { order.push_back("timer"); }, 0, -1, 0);
    scheduler.scheduleUpdate(&a, 5, [&](float) { order.push_back("a5"); });
    scheduler.scheduleUpdate(&b, -3, [&](float) { order.push_back("b-3"); });
    scheduler.scheduleUpdate(&c, 5, [&](float) { order.push_back("c5"); });
    scheduler.tick(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"b-3", "a5", "c5", "timer"}));
}

TEST_F(SchedulerTest, SchedulingFromInsideCallbacksIsSafe) {
    int self = 0, other = 0, added = 0;
    int otherTarget;
    scheduler.schedule(
        &m_target, "self",
        [&](float) {
            ++self;
            scheduler.unschedule(&m_target, "self");         // itself
            scheduler.unscheduleAllForTarget(&otherTarget);  // one later in the list
            scheduler.schedule(
                &m_target, "added", [&](float) { ++added; }, 0, -1, 0);
            for (int i = 0; i < 50; ++i)  // growth must not move running entries
                scheduler.schedule(
                    &m_target, "filler" + std::to_string(i), [](float) {}, 10, -1, 0);
        },
        0, -1, 0);
    scheduler.schedule(
        &otherTarget, "other", [&](float) { ++other; }, 0, -1, 0);
    scheduler.tick(kFrame);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(added, 0);  // additions start with the next tick
    EXPECT_TRUE(scheduler.isScheduled(&m_target, "added"));
    EXPECT_FALSE(scheduler.isScheduled(&m_target, "self"));
    stepFrames(2);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 2);
}

TEST_F(SchedulerTest, ReschedulingAKeyOnlyChangesItsInterval) {
    int first = 0, second = 0;
    scheduler.schedule(
        &m_target, "t", [&](float) { ++first; }, 1.0f, -1, 0);
    scheduler.schedule(
        &m_target, "t", [&](float) { ++second; }, 0.5f, -1, 0);
    stepFrames(60);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
}
