#include "network/CHttpService.h"

#include "engine/base/Log.h"
#include "engine/scheduler/Scheduler.h"
#include "record/CRecordManager.h"

namespace {
CHttpService* g_service = nullptr;
}

CHttpService* CHttpService::sharedService() {
    if (!g_service) g_service = new CHttpService();
    return g_service;
}

void CHttpService::purgeService() {
    if (g_service) eng::Scheduler::shared().unscheduleAllForTarget(g_service);
    delete g_service;
    g_service = nullptr;
}

void CHttpService::saleLogs() {
    // The exchange is not built yet: with no service the request fails, and
    // a failed request hands over no server time, so the lives correction
    // runs on the device clock. Like a real answer, the failure arrives on a
    // later frame, once the screen that asked is up to show its message.
    eng::log("CHttpService::saleLogs : no service host configured");
    eng::Scheduler::shared().schedule(
        this, "saleLogsFailed", [](float) { CRecordManager::sharedRecord()->updateServerTime(-1); }, 0, 0, 0);
}
