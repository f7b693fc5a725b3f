#include "network/CHttpService.h"

#include "engine/base/Log.h"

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
    // Without a service exchange the request fails at once: the server time
    // stays unknown and the lives fall back to the device clock.
    eng::log("CHttpService::saleLogs : no service host configured");
}
