#pragma once
// The desktop stand-in for the app's platform side. It registers the
// platform methods the game looks up (same classes, names and signatures as
// on a phone) and keeps what they were asked, so tests can script it:
// network on or off, the time since boot, how advertisements and purchases
// answer. Answers to the game are queued and delivered on the main thread by
// `deliverCallbacks`, which the host calls once per frame.
#include <string>
#include <vector>

class DesktopPlatform {
public:
    enum class Answer { Succeed, Fail, Never };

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
    Answer adAnswer = Answer::Fail;
    Answer paymentAnswer = Answer::Fail;
    // Hardware address reported by DeviceInfo.getMacAddress; empty = the
    // address of the first network interface found (a fixed text when none).
    std::string macAddress;
    // Drop a method, as on a device where the platform side lacks it.
    void removeMethod(const std::string& className, const std::string& name, const std::string& signature);

    // --- what the game asked -----------------------------------------------------
    std::vector<Alarm> pendingAlarms;
    std::vector<Alarm> firedAlarms;     // every fireNotification call, in order
    int cancelCount = 0;
    int macAddressCalls = 0;
    std::vector<std::string> adRequests;
    std::vector<std::string> paymentRequests;
    std::string analyticsKey;
    std::string gameName, appId, deviceId;
    bool appDebug = true;

    void deliverCallbacks();

private:
    void registerMethods();
    enum class Callback { AdReceived, AdFailed, PaymentSucceeded, PaymentFailed };
    std::vector<Callback> m_queued;
};
