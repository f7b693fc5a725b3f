#include "network/CHttpService.h"

#include "engine/base/Log.h"
#include "record/CRecordManager.h"

namespace {
CHttpService* g_service = nullptr;
}

CHttpService* CHttpService::sharedService() {
    if (!g_service) g_service = new CHttpService();
    return g_service;
}

void CHttpService::purgeService() {
    delete g_service;
    g_service = nullptr;
}

void CHttpService::saleLogs() {
    // The exchange is not built yet: with no service the request fails at
    // once, and a failed request hands over no server time, so the lives
    // correction runs on the device clock.
    eng::log("CHttpService::saleLogs : no service host configured");
    CRecordManager::sharedRecord()->updateServerTime(-1);
}
