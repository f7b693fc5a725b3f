#pragma once
// Shared pieces of the network tests: compressing answers as the service
// does, stepping frames until callbacks arrive, and a receiver that records
// which callback ran, with what, and on which thread.

#include <chrono>
#include <string>
#include <thread>

#include "engine/base/Dictionary.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/scheduler/Scheduler.h"
#include "service/ServiceStandIn.h"

namespace nettest {

enum class Wrapper { Gzip, Zlib };

// The answer body as the service stand-in compresses it.
inline std::string compress(const std::string& text, Wrapper wrapper = Wrapper::Gzip) {
    return service::gzipText(text, wrapper == Wrapper::Zlib);
}

// Frames of 1/60 s until `done` holds or a few seconds of wall time pass.
template <typename Done>
bool stepUntil(Done done, double seconds = 8) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // As a frame does: what other threads queued for the main thread, then
        // the timers.
        eng::runMainThreadTasks();
        eng::Scheduler::shared().tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class Receiver : public eng::Ref {
public:
    void onSuccess(eng::Dictionary* answer) { record(answer, successes); }
    void onFailure(eng::Dictionary* answer) { record(answer, failures); }
    int calls() const { return successes + failures; }
    ~Receiver() override { eng::releaseAndNull(answer); }

    int successes = 0, failures = 0;
    bool hadAnswer = false;
    eng::Dictionary* answer = nullptr;  // retained
    bool onMainThread = true;
    std::thread::id mainThread = std::this_thread::get_id();

private:
    void record(eng::Dictionary* given, int& counter) {
        ++counter;
        hadAnswer = given != nullptr;
        eng::assignRetained(answer, given);
        if (std::this_thread::get_id() != mainThread) onMainThread = false;
    }
};

}  // namespace nettest
