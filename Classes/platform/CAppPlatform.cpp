#include "platform/CAppPlatform.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "platform/PlatformConfig.h"

namespace {

using eng::BridgeMethodInfo;
using eng::BridgeValue;
using eng::JavaBridge;

const char* const kPlatformClass = "com/manvex/common/AppPlatform";
const char* const kConfigClass = "com/manvex/common/AppConfig";

CAppPlatform* g_platform = nullptr;

// A missing static method is skipped without a word.
bool callStatic(const char* cls, const char* name, const char* signature,
                const std::vector<BridgeValue>& args, BridgeValue* result = nullptr) {
    BridgeMethodInfo info;
    if (!JavaBridge::shared().getStaticMethodInfo(info, cls, name, signature)) return false;
    BridgeValue value = JavaBridge::shared().call(info, args);
    if (result) *result = value;
    return true;
}

// Instance methods run on a fresh object; a missing one is logged.
void callInstance(const char* name, const char* signature, const std::vector<BridgeValue>& args) {
    BridgeMethodInfo info;
    if (!JavaBridge::shared().getMethodInfo(info, kPlatformClass, name, signature)) {
        eng::log("jni:此函数不存在");
        return;
    }
    JavaBridge::shared().call(info, args);
}

}  // namespace

CAppPlatform* CAppPlatform::sharedAppPlatform() {
    if (!g_platform) {
        g_platform = new CAppPlatform();
        g_platform->initPlatform();
    }
    return g_platform;
}

void CAppPlatform::purgeAppPlatform() {
    delete g_platform;
    g_platform = nullptr;
}

void CAppPlatform::initPlatform() {
    callStatic(kConfigClass, "setAppDebug", "(Z)V", {BridgeValue::ofBool(false)});
    callStatic(kConfigClass, "setAppGameName", "(Ljava/lang/String;)V", {BridgeValue::ofString("Glimmerdrops")});
    callStatic(kConfigClass, "setAppId", "(Ljava/lang/String;)V", {BridgeValue::ofString("com.manvex.glimmerdrop")});
    callStatic(kConfigClass, "setDeviceId", "(Ljava/lang/String;)V", {BridgeValue::ofString(PlatformConfig::deviceId())});
}

void CAppPlatform::initFlurry() {
    sharedAppPlatform();
    callInstance("initFlurry", "(Ljava/lang/String;)V", {BridgeValue::ofString(PlatformConfig::analyticsKey())});
    eng::log("Flurry init successed!");
}

void CAppPlatform::displayFlurryAds(const std::string& adSpace) {
    sharedAppPlatform();
    callInstance("displayFlurryAds", "(Ljava/lang/String;)V", {BridgeValue::ofString(adSpace)});
}

void CAppPlatform::purchasePayment(const std::string& productId) {
    sharedAppPlatform();
    callInstance("paymentActivity", "(Ljava/lang/String;)V", {BridgeValue::ofString(productId)});
}

double CAppPlatform::getElapsedRealtime() {
    sharedAppPlatform();
    BridgeValue result;
    if (!callStatic(kPlatformClass, "getRealtime", "()Ljava/lang/String;", {}, &result)) return 0;
    if (result.type != BridgeValue::Type::String) return 0;
    return std::strtod(result.s.c_str(), nullptr);
}

bool CAppPlatform::connectedToNet() {
    sharedAppPlatform();
    BridgeValue result;
    if (!callStatic(kPlatformClass, "connectedToNetwork", "()Z", {}, &result)) return false;
    return result.type == BridgeValue::Type::Bool && result.b;
}

void CAppPlatform::fireAlarm(int seconds, const std::string& text) {
    sharedAppPlatform();
    callStatic(kPlatformClass, "fireNotification", "(ILjava/lang/String;)V",
               {BridgeValue::ofInt(seconds), BridgeValue::ofString(text)});
}

void CAppPlatform::cancelAllAlarms() {
    sharedAppPlatform();
    callStatic(kPlatformClass, "cancelAllNotifications", "()V", {});
}
