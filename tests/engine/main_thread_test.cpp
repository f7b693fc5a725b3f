// Work handed to the main thread: at once on it, queued from other threads
// until the next frame, in order, and dropped at teardown.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/MainThread.h"

TEST(MainThread, OtherThreadsQueueForTheNextFrameInOrder) {
    std::vector<int> ran;
    ASSERT_TRUE(eng::isMainThread());
    eng::runOnMainThread([&] { ran.push_back(0); });
    EXPECT_EQ(ran, std::vector<int>{0});  // on the main thread: at once

    std::thread other([&] {
        EXPECT_FALSE(eng::isMainThread());
        for (int i = 1; i <= 3; ++i) eng::runOnMainThread([&ran, i] { ran.push_back(i); });
        // Queued by a task that is itself queued: waits for the frame after.
        eng::runOnMainThread([&] {
            std::thread nested([&] { eng::runOnMainThread([&] { ran.push_back(9); }); });
            nested.join();
        });
    });
    other.join();
    EXPECT_EQ(ran, std::vector<int>{0});
    eng::runMainThreadTasks();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    eng::runMainThreadTasks();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 9}));

    std::thread late([&] { eng::runOnMainThread([&] { ran.push_back(99); }); });
    late.join();
    eng::dropMainThreadTasks();
    eng::runMainThreadTasks();
    EXPECT_EQ(ran.back(), 9);
}
