/*
 * Keeps callable functions in a map keyed by class name, method name, signature and a static flag.
 * Callers first resolve a method through one of the two info getters, then pass the filled record
 * to `call`. The record points into the map, so it must not be used after its entry is
 * unregistered.
 */
#include "engine/bridge/JavaBridge.h"

namespace eng {

JavaBridge& JavaBridge::shared() {
    static JavaBridge bridge;
    return bridge;
}

void JavaBridge::registerStaticMethod(const std::string& className, const std::string& name,
                                      const std::string& signature, BridgeMethod method) {
    m_methods[Key(className, name, signature, true)] = std::move(method);
}

void JavaBridge::registerInstanceMethod(const std::string& className, const std::string& name,
                                        const std::string& signature, BridgeMethod method) {
    m_methods[Key(className, name, signature, false)] = std::move(method);
}

void JavaBridge::unregisterMethod(const std::string& className, const std::string& name, const std::string& signature) {
    m_methods.erase(Key(className, name, signature, true));
    m_methods.erase(Key(className, name, signature, false));
}

void JavaBridge::unregisterAll() { m_methods.clear(); }

bool JavaBridge::findMethod(BridgeMethodInfo& info, const std::string& className, const std::string& name,
                            const std::string& signature, bool isStatic) const {
    auto it = m_methods.find(Key(className, name, signature, isStatic));
    // A miss leaves `info` as it was, so a reused record still describes the earlier method.
    if (it == m_methods.end()) return false;
    // Map entries stay in place while others come and go; registering the same key again swaps the
    // function behind this pointer.
    info = {className, name, signature, isStatic, &it->second};
    return true;
}

bool JavaBridge::getStaticMethodInfo(BridgeMethodInfo& info, const std::string& className, const std::string& name,
                                     const std::string& signature) const {
    return findMethod(info, className, name, signature, true);
}

bool JavaBridge::getMethodInfo(BridgeMethodInfo& info, const std::string& className, const std::string& name,
                               const std::string& signature) const {
    return findMethod(info, className, name, signature, false);
}

BridgeValue JavaBridge::call(const BridgeMethodInfo& info, const std::vector<BridgeValue>& args) const {
    // An unfilled record or an empty function gives a Void value, just like a method with no
    // result.
    if (!info.method || !*info.method) return BridgeValue();
    return (*info.method)(args);
}

}  // namespace eng
