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
    // The exchange is not built yet: the request goes nowhere and no answer
    // ever arrives, so the server time stays as the record holds it and no
    // correction for the time away runs.
    eng::log("CHttpService::saleLogs : no service host configured");
}
