#pragma once
// Work handed to the engine's main (drawing) thread. Everything of the game
// runs there; the platform side may call back from a thread of its own, and
// such a call is queued here and run at the start of the next frame.
#include <functional>

namespace eng {

// True on the thread that started the process (the engine's main thread).
bool isMainThread();

// On the main thread: runs `task` at once. On any other thread: queues it
// for the next frame (`runMainThreadTasks`).
void runOnMainThread(std::function<void()> task);

// From any thread, the main thread included: queues `task` for the next
// frame, in line with the tasks queued by `runOnMainThread`.
void postToMainThread(std::function<void()> task);

// Main thread, once per frame: runs every queued task in the order queued.
// A task queued while they run waits for the next frame.
void runMainThreadTasks();

// Drops queued tasks without running them (teardown: what they would reach
// is gone).
void dropMainThreadTasks();

}  // namespace eng
