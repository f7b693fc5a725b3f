#pragma once
// What the fuzz targets set up once, in LLVMFuzzerInitialize: a fuzzer feeds
// millions of bad inputs, so the log is silenced; targets that build nodes
// also get the headless engine (no window, no sound device).
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace fuzz {

inline void silenceLog() {
    eng::setLogSink([](const std::string&) {}, false);
}

inline void startHeadlessEngine() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    silenceLog();
}

}  // namespace fuzz
