#pragma once
// Store purchases of coin and gem packs. The game's side is small: check the
// network, cover the screen with the waiting box, hand the product id to the
// platform's store, and when the platform reports the end of the purchase
// close the box and tell the screen that started it, which credits the pack.
//
// One purchase is pending at a time (the waiting box swallows every touch
// until the answer). Its product id, target and handler are forgotten once
// it completes, so a repeated or late report credits nothing.
#include <functional>
#include <string>

class InPurchase {
public:
    static InPurchase* sharedInPurchase();
    static void purgeInPurchase();

    // The completion handler of a screen: `purchaseDone(productId, success)`.
    using Callback = std::function<void(const std::string& productId, bool success)>;

    // Starts a purchase of `productId`, answered to `(target->*handler)`.
    // While a purchase or a free offer is pending it is refused with a log
    // line and nothing else happens. Without a network the error box
    // "NetworkConnectAlert" shows and the store is not asked. The target is not owned: it must outlive the
    // purchase (the screens that buy are singletons).
    template <class Target>
    void makePayment(const std::string& productId, Target* target, void (Target::*handler)(const std::string&, bool)) {
        startPayment(productId, target,
                     [target, handler](const std::string& id, bool success) { (target->*handler)(id, success); });
    }

    // The platform's report of the end of the pending purchase (main thread).
    // Success calls the handler with the stored id; success or not, the
    // waiting box closes. A report with no purchase pending is ignored.
    void completedPurchase(bool success);

    bool isPending() const { return target != nullptr; }

    std::string productId;
    const void* target = nullptr;
    Callback callback;

private:
    InPurchase() = default;
    void startPayment(const std::string& id, const void* owner, Callback handler);
};
