// The settings file as a damaged disk or a hostile hand could leave it: any
// bytes as "settings.json" read without fault (as empty when corrupt), and
// whatever was read survives a flush and a fresh read unchanged.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "fuzz/FuzzSetup.h"

namespace {

const char* const kKeys[] = {"dfeawf3", "MySoundOn", "AppSessionCount", "lastTime", "uniqueDeviceIdentifier", ""};

std::string snapshot(eng::UserDefault& settings) {
    std::string seen;
    for (const char* key : kKeys) {
        seen += std::to_string(settings.getBoolForKey(key)) + "|" + std::to_string(settings.getIntegerForKey(key)) +
                "|" + std::to_string(settings.getDoubleForKey(key)) + "|" + settings.getStringForKey(key) + "\n";
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    const std::string scratch = fuzz::scratchFolder("gd-settings-fuzz");
    if (!scratch.empty()) eng::FileUtils::shared().setWritablePath(scratch);
    // Every input saves; waiting for the disk each time would hold the run
    // to a few hundred inputs a second, and nothing here must survive a crash.
    eng::FileUtils::setSyncedWrites(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::UserDefault& settings = eng::UserDefault::shared();
    {
        std::ofstream file(settings.filePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    settings.reload();
    const std::string read = snapshot(settings);
    settings.setIntegerForKey("fuzzMark", 7);
    if (!settings.flush()) return 0;
    settings.reload();
    if (snapshot(settings) != read || settings.getIntegerForKey("fuzzMark") != 7) abort();
    return 0;
}
