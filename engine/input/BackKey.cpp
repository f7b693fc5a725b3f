#include "engine/input/BackKey.h"

#include "engine/base/Log.h"

namespace eng {

BackKey& BackKey::shared() {
    static BackKey* key = new BackKey();
    return *key;
}

bool BackKey::press() {
    if (!m_handler) {
        log("BackKey: nothing takes the back key");
        return false;
    }
    // A copy: the handler may install another one while it runs.
    std::function<void()> handler = m_handler;
    handler();
    return true;
}

}  // namespace eng
