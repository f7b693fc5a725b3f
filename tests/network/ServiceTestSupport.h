#pragma once
// The headless game against the service stand-in: stepping frames while the
// exchange runs on the network, and looks at what the game kept.
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "data/CTool.h"
#include "engine/net/HttpClient.h"
#include "record/CRecordManager.h"
#include "service/ServiceStandIn.h"
#include "support/TestHost.h"

namespace servicetest {

// Frames of 1/60 s until `done` holds or a few seconds of wall time pass.
template <typename Done>
bool stepUntil(TestHost& host, Done done, double seconds = 8) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Until every request sent has been answered (or failed).
inline bool settle(TestHost& host) {
    return stepUntil(host, [] { return eng::HttpClient::shared().pendingCount() == 0; });
}

inline TestHost::Options gameOptions(const service::ServiceStandIn* stand, bool pixels = false) {
    TestHost::Options o;
    o.pixels = pixels;
    if (stand) o.service = stand->hostAndPort();
    return o;
}

inline CRecordManager* record() { return CRecordManager::sharedRecord(); }

// A big-endian int of the record file as saved, at `offset` (16 coins, 20 gems, 8 lives).
inline int savedRecordInt(const TestHost& host, int offset) {
    std::ifstream in(host.dataDir() + "/" + CRecordManager::RECORD_FILE_NAME, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < static_cast<size_t>(offset + 4)) return -1;
    return CTool::readInt(reinterpret_cast<const unsigned char*>(bytes.data()), offset);
}

inline int countLines(const TestHost& host, const std::string& text) {
    int count = 0;
    for (const auto& line : host.logLines())
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

}  // namespace servicetest
