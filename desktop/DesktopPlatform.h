#pragma once
// The desktop stand-in for the app's platform side. It registers the
// platform methods the game looks up (same classes, names and signatures as
// on a phone) and keeps what they were asked, so tests can script it:
// network on or off, the time since boot, how advertisements and purchases
// answer. Answers to the game are queued and delivered on the main thread by
// `deliverCallbacks`, which the host calls once per frame; like a sandbox
// store and ad space they come about a second (`answerDelayFrames`) after
// the request. Asked to, the sandbox store first shows its own confirmation
// sheet (StoreSheet), as a phone's store does, and answers with the
// player's choice.
//
// It also stands in for the analytics package: every event the game logs is
// kept with its parameters in order, and with `analyticsFile` set also
// appended to that file as one JSON object a line. Nothing leaves the
// machine.
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DesktopPlatform {
public:
    // Ask: the store's confirmation sheet asks the player (Buy succeeds,
    // Cancel fails); the others answer without asking anyone.
    enum class Answer { Succeed, Fail, Never, Ask };

    // A product of the sandbox store's table: its id, the title its sheet
    // shows and the price the game's shop rows ask for.
    struct Product {
        std::string id, title, price;
    };
    // The ten packs the game sells.
    static std::vector<Product> sandboxProducts();

    struct Alarm {
        int seconds;
        std::string text;
    };

    static DesktopPlatform& shared();

    // Registers the methods with the bridge and resets the script.
    void install();
    void uninstall();

    // --- script ---------------------------------------------------------------
    bool networkConnected = false;
    // Seconds since boot reported to the game; negative = the real clock.
    double elapsedRealtime = -1;
    // The exact text getRealtime answers, when set (wins over the number).
    std::optional<std::string> realtimeText;
    Answer adAnswer = Answer::Succeed;
    Answer paymentAnswer = Answer::Succeed;
    // What the store sells; a product missing here has no price (the
    // lookup answers "") and its purchase fails.
    std::vector<Product> products = sandboxProducts();
    // Frames from a request to its answer (0 = the next frame).
    int answerDelayFrames = 60;
    // Hardware address reported by DeviceInfo.getMacAddress; empty = the
    // address of the first network interface found (a fixed text when none).
    std::string macAddress;
    // Drop a method, as on a device where the platform side lacks it.
    void removeMethod(const std::string& className, const std::string& name, const std::string& signature);

    // --- what the game asked -----------------------------------------------------
    std::vector<Alarm> pendingAlarms;
    std::vector<Alarm> firedAlarms;  // every fireNotification call, in order
    int cancelCount = 0;
    int macAddressCalls = 0;
    std::vector<std::string> adRequests;
    std::vector<std::string> paymentRequests;
    std::vector<std::string> priceRequests;  // every getProductPrice, in order
    std::string analyticsKey;
    std::string gameName, appId, deviceId;
    bool appDebug = true;

    // --- analytics events ------------------------------------------------------
    struct Parameter {
        std::string name;
        bool isText = false;
        long long number = 0;
        std::string text;
    };
    struct Event {
        std::string name;
        std::vector<Parameter> parameters;  // in the order the game added them
        // The number of a parameter (0 when absent or text).
        long long number(const std::string& parameter) const;
        std::vector<std::string> parameterNames() const;
    };
    std::vector<Event> events;
    // Appended with one JSON line per event; empty = no file.
    std::string analyticsFile;
    // The JSON line written for an event.
    static std::string eventJson(const Event& event);

    void deliverCallbacks();

private:
    void registerMethods();
    void recordEvent(Event event);
    enum class Callback { AdReceived, AdFailed, PaymentSucceeded, PaymentFailed };
    void queueAnswer(Callback callback);
    void answerPayment(const std::string& productId);
    const Product* product(const std::string& id) const;
    bool m_analyticsFileFailed = false;  // said once until a write works again
    // Each answer with the frames left before it is delivered.
    std::vector<std::pair<Callback, int>> m_queued;
};
