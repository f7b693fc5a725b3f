#include "platform/CAppFlurry.h"

#include "engine/base/Log.h"

namespace {
CAppFlurry* g_flurry = nullptr;
}

CAppFlurry* CAppFlurry::sharedAppFlurry() {
    if (!g_flurry) g_flurry = new CAppFlurry();
    return g_flurry;
}

void CAppFlurry::purgeAppFlurry() {
    delete g_flurry;
    g_flurry = nullptr;
}

void CAppFlurry::logEventWithKey(const std::string& eventName) {
    // The parameter sets and the hand-over to the analytics bridge arrive
    // with the analytics work; the counters already follow the events.
    eng::log("CAppFlurry::logEventWithKey %s", eventName.c_str());
    if (eventName == "EXIT_SESSION") sessionGameCount = 0;
}
