#pragma once
// The seam to the app's platform side. On a phone the platform code lives in
// Java classes and is found by class name, method name and type signature;
// on the desktop the same look-up finds C++ functions that a platform
// stand-in registered under those names. Game code only sees this interface.
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace eng {

// One argument or result of a bridged call.
struct BridgeValue {
    enum class Type { Void, Bool, Int, Double, String };
    Type type = Type::Void;
    bool b = false;
    long long i = 0;
    double d = 0;
    std::string s;

    static BridgeValue ofBool(bool v) {
        BridgeValue x;
        x.type = Type::Bool;
        x.b = v;
        return x;
    }
    static BridgeValue ofInt(long long v) {
        BridgeValue x;
        x.type = Type::Int;
        x.i = v;
        return x;
    }
    static BridgeValue ofDouble(double v) {
        BridgeValue x;
        x.type = Type::Double;
        x.d = v;
        return x;
    }
    static BridgeValue ofString(std::string v) {
        BridgeValue x;
        x.type = Type::String;
        x.s = std::move(v);
        return x;
    }
};

using BridgeMethod = std::function<BridgeValue(const std::vector<BridgeValue>& args)>;

struct BridgeMethodInfo {
    std::string className, methodName, signature;
    bool isStatic = true;
    const BridgeMethod* method = nullptr;
};

class JavaBridge {
public:
    static JavaBridge& shared();

    void registerStaticMethod(const std::string& className, const std::string& name, const std::string& signature,
                              BridgeMethod method);
    void registerInstanceMethod(const std::string& className, const std::string& name, const std::string& signature,
                                BridgeMethod method);
    void unregisterMethod(const std::string& className, const std::string& name, const std::string& signature);
    void unregisterAll();

    // False when no method of that class, name and signature exists.
    bool getStaticMethodInfo(BridgeMethodInfo& info, const std::string& className, const std::string& name,
                             const std::string& signature) const;
    bool getMethodInfo(BridgeMethodInfo& info, const std::string& className, const std::string& name,
                       const std::string& signature) const;
    BridgeValue call(const BridgeMethodInfo& info, const std::vector<BridgeValue>& args) const;

private:
    bool findMethod(BridgeMethodInfo& info, const std::string& className, const std::string& name,
                    const std::string& signature, bool isStatic) const;
    using Key = std::tuple<std::string, std::string, std::string, bool>;
    std::map<Key, BridgeMethod> m_methods;
};

}  // namespace eng
