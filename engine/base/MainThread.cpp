#include "engine/base/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace eng {
namespace {

// Static initialisation runs on the thread that starts the process.
const std::thread::id g_mainThread = std::this_thread::get_id();

// Never destroyed: a worker thread may still queue while the process's
// statics are being destroyed.
std::mutex& queueMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::vector<std::function<void()>>& queuedTasks() {
    static auto* tasks = new std::vector<std::function<void()>>();
    return *tasks;
}

}  // namespace

bool isMainThread() { return std::this_thread::get_id() == g_mainThread; }

void runOnMainThread(std::function<void()> task) {
    if (!task) return;
    if (isMainThread()) {
        task();
        return;
    }
    postToMainThread(std::move(task));
}

void postToMainThread(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(queueMutex());
    queuedTasks().push_back(std::move(task));
}

void runMainThreadTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        tasks.swap(queuedTasks());
    }
    for (auto& task : tasks) task();
}

void dropMainThreadTasks() {
    std::lock_guard<std::mutex> lock(queueMutex());
    queuedTasks().clear();
}

}  // namespace eng
