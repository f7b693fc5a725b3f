/*
 * Answers the game's platform calls on the desktop: handlers registered with the Java bridge note
 * each request in the shared object's fields and reply from its script fields. Ads and purchases
 * are answered later, so their results wait in a queue that deliverCallbacks counts down before
 * calling the game's native entry points. Analytics events arrive through a handler of their own
 * and become Event records. Script fields must be set after install, which resets the whole
 * object.
 */
#include "desktop/DesktopPlatform.h"

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <json/json.h>

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/bridge/AnalyticsBridge.h"
#include "engine/bridge/JavaBridge.h"
#include "desktop/StoreSheet.h"
#include "platform/CPlatformCallbacks.h"

namespace {

using eng::BridgeValue;
using Args = std::vector<BridgeValue>;

const char* const PLATFORM_CLASS = "com/manvex/common/AppPlatform";
const char* const CONFIG_CLASS = "com/manvex/common/AppConfig";
const char* const DEVICE_INFO_CLASS = "com/manvex/common/DeviceInfo";

// A missing argument or one of another type reads as "", so handlers need no checks of their own.
std::string textArg(const Args& args, size_t index) {
    return index < args.size() && args[index].type == BridgeValue::Type::String ? args[index].s : "";
}

// A platform method that only keeps its one text argument.
eng::BridgeMethod keepText(std::string& field) {
    // The handler holds a reference to the field, not a copy. That stays valid because the fields
    // belong to the static shared object, and install's reset assigns them in place.
    return [&field](const Args& a) {
        field = textArg(a, 0);
        return BridgeValue();
    };
}

// CLOCK_BOOTTIME also counts time spent suspended, which CLOCK_MONOTONIC leaves out. 12 s and
// 500000000 ns give 12.5.
double bootClockSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The address of the first interface (by name) with a non-zero one.
std::string firstHardwareAddress() {
    // With an error code the iterator doesn't throw when the directory can't be opened; the loop
    // then sees no entries and the fixed address is returned.
    std::error_code ignored;
    // Directory order is unspecified, so the set sorts the names and the same interface is picked
    // on each run.
    std::set<std::string> interfaces;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ignored))
        interfaces.insert(entry.path().filename().string());
    for (const std::string& name : interfaces) {
        std::ifstream in("/sys/class/net/" + name + "/address");
        std::string address;
        // Six pairs of hex digits and five colons make 17 characters; other lengths are passed
        // over, as is the all-zero address that loopback reports.
        if (in >> address && address.size() == 17 && address != "00:00:00:00:00:00") return address;
    }
    return "02:00:00:00:00:00";
}

}  // namespace

DesktopPlatform& DesktopPlatform::shared() {
    static DesktopPlatform platform;
    return platform;
}

std::vector<DesktopPlatform::Product> DesktopPlatform::sandboxProducts() {
    return {
        {"gmdrops_gem1", "22 Gems", "$0.99"},         {"gmdrops_gem2", "46 Gems", "$1.99"},
        {"gmdrops_gem3", "120 Gems", "$4.99"},        {"gmdrops_gem4", "750 Gems", "$24.99"},
        {"gmdrops_gem5", "1380 Gems", "$39.99"},      {"gmdrops_coins1", "2800 Coins", "$0.99"},
        {"gmdrops_coins2", "5800 Coins", "$1.99"},    {"gmdrops_coins3", "15800 Coins", "$4.99"},
        {"gmdrops_coins4", "120000 Coins", "$29.99"}, {"gmdrops_coins5", "230000 Coins", "$49.99"},
    };
}

// Returns null for an unknown id and the first match for a duplicate. The pointer leads into
// `products`, so it holds only until that list changes.
const DesktopPlatform::Product* DesktopPlatform::product(const std::string& id) const {
    for (const Product& p : products)
        if (p.id == id) return &p;
    return nullptr;
}

void DesktopPlatform::install() {
    // The sheet's callback holds this object and could still queue an answer, so the sheet goes
    // before the state is reset.
    StoreSheet::close();
    *this = DesktopPlatform();
    registerMethods();
    eng::AnalyticsBridge::shared().setHandler([this](const std::string& name, const eng::Dictionary& parameters) {
        Event event{name, {}};
        for (const auto& [key, value] : parameters.entries()) {
            Parameter parameter;
            parameter.name = key;
            // Integers and strings are the two kinds kept; a value of another type is recorded as
            // the number 0.
            if (auto* number = dynamic_cast<const eng::Integer*>(value)) {
                parameter.number = number->getValue();
            } else if (auto* text = dynamic_cast<const eng::String*>(value)) {
                parameter.isText = true;
                parameter.text = text->getString();
            }
            event.parameters.push_back(std::move(parameter));
        }
        recordEvent(std::move(event));
    });
}

void DesktopPlatform::uninstall() {
    StoreSheet::close();
    eng::JavaBridge::shared().unregisterAll();
    eng::AnalyticsBridge::shared().setHandler(nullptr);
    // Cleared after the sheet is closed, so an answer queued up to then is dropped too and can't
    // reach a later game.
    m_queued.clear();
}

long long DesktopPlatform::Event::number(const std::string& parameter) const {
    // The first parameter of that name decides, even when it is text and so counts as 0.
    for (const Parameter& p : parameters)
        if (p.name == parameter) return p.isText ? 0 : p.number;
    return 0;
}

std::vector<std::string> DesktopPlatform::Event::parameterNames() const {
    std::vector<std::string> names;
    for (const Parameter& p : parameters) names.push_back(p.name);
    return names;
}

std::string DesktopPlatform::eventJson(const Event& event) {
    // Written by hand, not through a JSON object, so the parameters keep
    // the order the game gave them.
    std::string line = "{\"event\":" + Json::valueToQuotedString(event.name.c_str()) + ",\"parameters\":{";
    // An event "buy" with id "a" and n 3 becomes {"event":"buy","parameters":{"id":"a","n":3}}:
    // text is quoted and escaped, numbers are written bare.
    for (size_t i = 0; i < event.parameters.size(); ++i) {
        const Parameter& p = event.parameters[i];
        if (i) line += ",";
        line += Json::valueToQuotedString(p.name.c_str()) + ":";
        line += p.isText ? Json::valueToQuotedString(p.text.c_str()) : std::to_string(p.number);
    }
    return line + "}}";
}

void DesktopPlatform::recordEvent(Event event) {
    if (!analyticsFile.empty()) {
        // Append mode keeps the lines of earlier events and runs. The stream closes at the end of
        // this block, so no file stays open between events.
        std::ofstream out(analyticsFile, std::ios::app);
        if (out) out << eventJson(event) << '\n';
        if (!out && !m_analyticsFileFailed)
            eng::log("DesktopPlatform: cannot append to the analytics file %s, events are only kept in memory",
                     analyticsFile.c_str());
        m_analyticsFileFailed = !out;
    }
    // Moved from last, since the JSON line above still reads the event. It is kept even when the
    // file can't be written.
    events.push_back(std::move(event));
}

// The delay is read when the answer is queued, so changing `answerDelayFrames` doesn't affect
// answers already waiting.
void DesktopPlatform::queueAnswer(Callback callback) { m_queued.emplace_back(callback, answerDelayFrames); }

void DesktopPlatform::removeMethod(const std::string& className, const std::string& name,
                                   const std::string& signature) {
    eng::JavaBridge::shared().unregisterMethod(className, name, signature);
}

void DesktopPlatform::registerMethods() {
    eng::JavaBridge& bridge = eng::JavaBridge::shared();
    // Starts from an empty bridge, so installing again brings back methods dropped with
    // removeMethod.
    bridge.unregisterAll();

    bridge.registerStaticMethod(CONFIG_CLASS, "setAppDebug", "(Z)V", [this](const Args& a) {
        appDebug = !a.empty() && a[0].b;
        return BridgeValue();
    });
    bridge.registerStaticMethod(CONFIG_CLASS, "setAppGameName", "(Ljava/lang/String;)V", keepText(gameName));
    bridge.registerStaticMethod(CONFIG_CLASS, "setAppId", "(Ljava/lang/String;)V", keepText(appId));
    bridge.registerStaticMethod(CONFIG_CLASS, "setDeviceId", "(Ljava/lang/String;)V", keepText(deviceId));

    bridge.registerStaticMethod(DEVICE_INFO_CLASS, "getMacAddress", "()Ljava/lang/String;", [this](const Args&) {
        ++macAddressCalls;
        return BridgeValue::ofString(macAddress.empty() ? firstHardwareAddress() : macAddress);
    });

    bridge.registerInstanceMethod(PLATFORM_CLASS, "initFlurry", "(Ljava/lang/String;)V", keepText(analyticsKey));
    bridge.registerInstanceMethod(PLATFORM_CLASS, "displayFlurryAds", "(Ljava/lang/String;)V", [this](const Args& a) {
        adRequests.push_back(textArg(a, 0));
        // The request is noted above even when no answer will come. Ask has no sheet for ads and
        // ends up as AdFailed.
        if (adAnswer != Answer::Never)
            queueAnswer(adAnswer == Answer::Succeed ? Callback::AdReceived : Callback::AdFailed);
        return BridgeValue();
    });
    bridge.registerInstanceMethod(PLATFORM_CLASS, "paymentActivity", "(Ljava/lang/String;)V", [this](const Args& a) {
        answerPayment(textArg(a, 0));
        return BridgeValue();
    });
    bridge.registerStaticMethod(PLATFORM_CLASS, "getProductPrice", "(Ljava/lang/String;)Ljava/lang/String;",
                                [this](const Args& a) {
                                    priceRequests.push_back(textArg(a, 0));
                                    const Product* p = product(textArg(a, 0));
                                    return BridgeValue::ofString(p ? p->price : "");
                                });

    bridge.registerStaticMethod(PLATFORM_CLASS, "getRealtime", "()Ljava/lang/String;", [this](const Args&) {
        if (realtimeText) return BridgeValue::ofString(*realtimeText);
        // Zero is a valid scripted time; only a negative one falls back to the clock. 12.5 is
        // answered as "12.500".
        double seconds = elapsedRealtime >= 0 ? elapsedRealtime : bootClockSeconds();
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", seconds);
        return BridgeValue::ofString(text);
    });
    bridge.registerStaticMethod(PLATFORM_CLASS, "connectedToNetwork", "()Z",
                                [this](const Args&) { return BridgeValue::ofBool(networkConnected); });
    bridge.registerStaticMethod(PLATFORM_CLASS, "fireNotification", "(ILjava/lang/String;)V", [this](const Args& a) {
        Alarm alarm{a.empty() ? 0 : static_cast<int>(a[0].i), textArg(a, 1)};
        // Cancelling empties the pending list only, so the fired list remains a full history.
        pendingAlarms.push_back(alarm);
        firedAlarms.push_back(alarm);
        return BridgeValue();
    });
    bridge.registerStaticMethod(PLATFORM_CLASS, "cancelAllNotifications", "()V", [this](const Args&) {
        pendingAlarms.clear();
        ++cancelCount;
        return BridgeValue();
    });
}

void DesktopPlatform::answerPayment(const std::string& productId) {
    paymentRequests.push_back(productId);
    const Product* sold = product(productId);
    // An unknown product fails here without a sheet, whatever the script says, except for Never.
    // The Ask case below relies on this: `sold` can't be null there.
    if (!sold && paymentAnswer != Answer::Never) {
        eng::log("DesktopPlatform: the sandbox store sells no %s, the purchase fails", productId.c_str());
        queueAnswer(Callback::PaymentFailed);
        return;
    }
    switch (paymentAnswer) {
    case Answer::Never:
        return;
    case Answer::Succeed:
    case Answer::Fail:
        queueAnswer(paymentAnswer == Answer::Succeed ? Callback::PaymentSucceeded : Callback::PaymentFailed);
        return;
    case Answer::Ask:
        // The player's choice is answered after the usual delay, as a store
        // takes its time to charge.
        if (!StoreSheet::show({sold->id, sold->title, sold->price}, [this](bool confirmed) {
                // Runs when the player chooses, so the delay counts from the choice and not from
                // the request.
                queueAnswer(confirmed ? Callback::PaymentSucceeded : Callback::PaymentFailed);
            })) {
            eng::log("DesktopPlatform: the store's sheet cannot be shown, the purchase of %s fails", productId.c_str());
            // Without this the game would get no result at all for its purchase.
            queueAnswer(Callback::PaymentFailed);
        }
        return;
    }
}

void DesktopPlatform::deliverCallbacks() {
    std::vector<Callback> due;
    std::vector<std::pair<Callback, int>> waiting;
    // An answer queued with 60 is lowered by 60 calls and delivered by the 61st; one queued with 0
    // goes out on the next call.
    for (auto& [callback, framesLeft] : m_queued) {
        if (framesLeft <= 0)
            due.push_back(callback);
        else
            waiting.emplace_back(callback, framesLeft - 1);
    }
    // The queue is replaced before any callback runs, because the game may make a new request from
    // inside one. That request then joins the new queue and waits for a later call, without
    // disturbing a loop over the list.
    m_queued.swap(waiting);
    for (Callback callback : due) {
        switch (callback) {
        case Callback::AdReceived:
            Java_com_manvex_common_AppPlatform_flurryDidReceiveAd(nullptr, nullptr);
            break;
        case Callback::AdFailed:
            Java_com_manvex_common_AppPlatform_flurryDidFailToReceiveAd(nullptr, nullptr);
            break;
        case Callback::PaymentSucceeded:
            Java_com_manvex_common_AppPlatform_nativePaymentResult(nullptr, nullptr, true);
            break;
        case Callback::PaymentFailed:
            Java_com_manvex_common_AppPlatform_nativePaymentResult(nullptr, nullptr, false);
            break;
        }
    }
}
