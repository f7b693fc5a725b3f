#pragma once
// The native side of the bridge to the app's platform code: notifications,
// store payment, advertisements, analytics start-up, network state and the
// time since boot. Each call looks a platform method up by class, name and
// signature (engine/bridge/JavaBridge.h); a missing method never stops the
// game, the call is skipped with a neutral result.
#include <string>

class CAppPlatform {
public:
    static CAppPlatform* sharedAppPlatform();
    static void purgeAppPlatform();

    void initPlatform();
    static void initFlurry();
    static void displayFlurryAds(const std::string& adSpace);
    static void purchasePayment(const std::string& productId);
    // Seconds since boot; 0 when the platform method is missing.
    static double getElapsedRealtime();
    // False when the platform method is missing.
    static bool connectedToNet();
    static void fireAlarm(int seconds, const std::string& text);
    static void cancelAllAlarms();

private:
    CAppPlatform() = default;
};
