/*
 * Calls Java methods of the app through the JavaBridge, by class, name and signature. The public
 * calls first go through sharedAppPlatform, whose first use creates the object and sends the app's
 * settings to the configuration class. After that, callStatic or callInstance looks the method up
 * and runs it, and answers that come back are checked for type and content before the game gets
 * them. A missing method or an unfit answer turns into false, 0 or an empty string.
 */
#include "platform/CAppPlatform.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "platform/PlatformConfig.h"

namespace {

using eng::BridgeMethodInfo;
using eng::BridgeValue;
using eng::JavaBridge;

const char* const PLATFORM_CLASS = "com/manvex/common/AppPlatform";
const char* const CONFIG_CLASS = "com/manvex/common/AppConfig";
// A price is a short line: anything longer (or with a line break or another
// control character) is no price the shop can show.
constexpr size_t MAX_PRICE_BYTES = 24;

bool isShowablePrice(const std::string& text) {
    if (text.empty() || text.size() > MAX_PRICE_BYTES) return false;
    // The bytes are read as unsigned because those of UTF-8 characters lie above 0x7f: as negative
    // chars they would pass for control characters, and a price with a euro sign would be refused.
    // The limit counts bytes too, so "0,99 €" takes 8 of the 24.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

CAppPlatform* g_platform = nullptr;

// A missing static method is skipped without a word.
bool callStatic(const char* cls, const char* name, const char* signature, const std::vector<BridgeValue>& args,
                BridgeValue* result = nullptr) {
    BridgeMethodInfo info;
    // The signature is part of the lookup, so name, argument types and return type must all match
    // the Java method. On a miss *result is left untouched.
    if (!JavaBridge::shared().getStaticMethodInfo(info, cls, name, signature)) return false;
    BridgeValue value = JavaBridge::shared().call(info, args);
    if (result) *result = value;
    return true;
}

// Instance methods run on a fresh object; a missing one is logged.
bool callInstance(const char* name, const char* signature, const std::vector<BridgeValue>& args) {
    BridgeMethodInfo info;
    if (!JavaBridge::shared().getMethodInfo(info, PLATFORM_CLASS, name, signature)) {
        eng::log("jni:此函数不存在");
        return false;
    }
    // The returned value is dropped: true from this function says that the call was made, not that
    // it succeeded.
    JavaBridge::shared().call(info, args);
    return true;
}

}  // namespace

CAppPlatform* CAppPlatform::sharedAppPlatform() {
    if (!g_platform) {
        g_platform = new CAppPlatform();
        // initPlatform uses callStatic directly and never sharedAppPlatform, so creating the
        // object cannot re-enter itself. After a purge the next use sends the settings again.
        g_platform->initPlatform();
    }
    return g_platform;
}

void CAppPlatform::purgeAppPlatform() {
    delete g_platform;
    g_platform = nullptr;
}

void CAppPlatform::initPlatform() {
    callStatic(CONFIG_CLASS, "setAppDebug", "(Z)V", {BridgeValue::ofBool(false)});
    callStatic(CONFIG_CLASS, "setAppGameName", "(Ljava/lang/String;)V", {BridgeValue::ofString("Glimmerdrops")});
    callStatic(CONFIG_CLASS, "setAppId", "(Ljava/lang/String;)V", {BridgeValue::ofString("com.manvex.glimmerdrop")});
    callStatic(CONFIG_CLASS, "setDeviceId", "(Ljava/lang/String;)V",
               {BridgeValue::ofString(PlatformConfig::deviceId())});
}

void CAppPlatform::initFlurry() {
    // Called for its side effect: the configuration class has its settings before the platform
    // class is asked for anything. The other static calls below begin the same way.
    sharedAppPlatform();
    callInstance("initFlurry", "(Ljava/lang/String;)V", {BridgeValue::ofString(PlatformConfig::analyticsKey())});
    eng::log("Flurry init successed!");
}

bool CAppPlatform::displayFlurryAds(const std::string& adSpace) {
    sharedAppPlatform();
    return callInstance("displayFlurryAds", "(Ljava/lang/String;)V", {BridgeValue::ofString(adSpace)});
}

bool CAppPlatform::purchasePayment(const std::string& productId) {
    sharedAppPlatform();
    return callInstance("paymentActivity", "(Ljava/lang/String;)V", {BridgeValue::ofString(productId)});
}

std::string CAppPlatform::productPrice(const std::string& productId) {
    sharedAppPlatform();
    BridgeValue result;
    if (!callStatic(PLATFORM_CLASS, "getProductPrice", "(Ljava/lang/String;)Ljava/lang/String;",
                    {BridgeValue::ofString(productId)}, &result))
        return "";
    // An empty answer is the ordinary case of a store without a price and is not logged, unlike
    // the malformed text below.
    if (result.type != BridgeValue::Type::String || result.s.empty()) return "";
    if (!isShowablePrice(result.s)) {
        eng::log("CAppPlatform: the store's price of %s is no short line of text (%zu bytes), none is shown",
                 productId.c_str(), result.s.size());
        return "";
    }
    return result.s;
}

double CAppPlatform::getElapsedRealtime() {
    sharedAppPlatform();
    BridgeValue result;
    if (!callStatic(PLATFORM_CLASS, "getRealtime", "()Ljava/lang/String;", {}, &result)) return 0;
    if (result.type != BridgeValue::Type::String) return 0;
    // The platform reports the time as text, so it has to be parsed; a value of another type has
    // already given 0.
    return parseRealtimeText(result.s);
}

double CAppPlatform::parseRealtimeText(const std::string& text) {
    // A plain decimal or exponent number, nothing before or after it, read in
    // the classic locale whatever the device's is. (A stream rather than
    // from_chars: not every standard library this game is built with parses
    // floating point there.)
    const bool plainStart = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.') &&
                            text.find_first_of("xX") == std::string::npos;
    // plainStart has already ruled out a sign, leading space, "inf", "nan" and hexadecimal forms
    // such as "0x10", since the first character must be a digit or a point and no x may occur.
    double seconds = 0;
    std::istringstream in(text);
    // Without the classic locale, a stream takes the program's global one, where a comma may be
    // the decimal mark and "12000.5" would stop at the point.
    in.imbue(std::locale::classic());
    // The number must reach the end of the text: "12.5s" reads 12.5, but peek then finds the s and
    // the text is refused. A value too large for a double, such as "1e999", fails in the
    // extraction itself.
    const bool parsed = plainStart && (in >> std::noskipws >> seconds) && in.peek() == EOF;
    if (!parsed || !std::isfinite(seconds) || seconds < 0) {
        eng::log("CAppPlatform: time since boot \"%s\" is not a number of seconds, 0 used", text.c_str());
        return 0;
    }
    return seconds;
}

bool CAppPlatform::connectedToNet() {
    sharedAppPlatform();
    BridgeValue result;
    if (!callStatic(PLATFORM_CLASS, "connectedToNetwork", "()Z", {}, &result)) return false;
    // An answer of any type but Bool counts as not connected.
    return result.type == BridgeValue::Type::Bool && result.b;
}

void CAppPlatform::fireAlarm(int seconds, const std::string& text) {
    sharedAppPlatform();
    callStatic(PLATFORM_CLASS, "fireNotification", "(ILjava/lang/String;)V",
               {BridgeValue::ofInt(seconds), BridgeValue::ofString(text)});
}

void CAppPlatform::cancelAllAlarms() {
    sharedAppPlatform();
    callStatic(PLATFORM_CLASS, "cancelAllNotifications", "()V", {});
}
