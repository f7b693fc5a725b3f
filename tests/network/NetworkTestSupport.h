#pragma once
// Shared pieces of the network tests: compressing answers as the service
// does, stepping frames until callbacks arrive, and a receiver that records
// which callback ran, with what, and on which thread.
#include <zlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/scheduler/Scheduler.h"

namespace nettest {

enum class Wrapper { Gzip, Zlib };

inline std::string compress(const std::string& text, Wrapper wrapper = Wrapper::Gzip) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, wrapper == Wrapper::Gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Frames of 1/60 s until `done` holds or a few seconds of wall time pass.
template <typename Done>
bool stepUntil(Done done, double seconds = 8) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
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
