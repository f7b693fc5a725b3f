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
    // Both answer later through the platform's callbacks; false when the
    // call could not be made (the platform lacks the method), and then no
    // answer will ever come.
    static bool displayFlurryAds(const std::string& adSpace);
    static bool purchasePayment(const std::string& productId);
    // The price the platform's store asks for the product, as the store
    // writes it for the player ("$0.99", "0,99 €"); "" when the store gives
    // no answer (the method is missing, the product unknown, or the answer
    // is not a short line of text). A price is never made up here.
    static std::string productPrice(const std::string& productId);
    // Seconds since boot; 0 when the platform method is missing.
    static double getElapsedRealtime();
    // The platform's decimal text of the time since boot, read without the
    // locale ("12000.5" is twelve thousand and a half everywhere); 0 with a
    // log line for text that is not a finite, non-negative number.
    static double parseRealtimeText(const std::string& text);
    // False when the platform method is missing.
    static bool connectedToNet();
    static void fireAlarm(int seconds, const std::string& text);
    static void cancelAllAlarms();

private:
    CAppPlatform() = default;
};
