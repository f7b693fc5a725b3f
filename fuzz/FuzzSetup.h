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

// A fresh scratch folder for the record and the settings, in memory (a
// tmpfs) where the machine has one: targets that save on every input then
// run at thousands of inputs a second. Empty when none can be made.
inline std::string scratchFolder(const char* name) {
    for (const char* base : {"/dev/shm/", "/tmp/"}) {
        std::string pattern = std::string(base) + name + "-XXXXXX";
        if (mkdtemp(pattern.data())) return pattern + "/";
    }
    return "";
}

inline void startHeadlessEngine() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    silenceLog();
}

}  // namespace fuzz
