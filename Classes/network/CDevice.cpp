/*
 * Derives a device identifier from the platform's hardware address and remembers it at two levels.
 * A lookup tries process memory first, then the settings store, and only then asks the Java side
 * and hashes the reply.
 */
#include "network/CDevice.h"

#include <openssl/evp.h>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/UserDefault.h"

namespace {

const char* const kDeviceInfoClass = "com/manvex/common/DeviceInfo";
const char* const kIdentifierKey = "uniqueDeviceIdentifier";

// Empty means not determined yet in this process, so an empty string can never serve as an
// identifier.
std::string g_identifier;

}  // namespace

std::string CDevice::macAddress() {
    eng::BridgeMethodInfo info;
    if (!eng::JavaBridge::shared().getStaticMethodInfo(info, kDeviceInfoClass, "getMacAddress", "()Ljava/lang/String;"))
        return "";
    std::string address = eng::JavaBridge::shared().call(info, {}).s;
    eng::log("Mac Address: %s", address.c_str());
    return address;
}

std::string CDevice::md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr)) {
        eng::log("CDevice: MD5 digest unavailable");
        return "";
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    // Each byte gives two digits, high half first: 0x3f becomes "3f". MD5 yields 16 bytes, hence
    // 32 characters.
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

std::string CDevice::uniqueDeviceIdentifier() {
    if (!g_identifier.empty()) return g_identifier;
    eng::UserDefault& settings = eng::UserDefault::shared();
    // A stored value wins over a fresh computation, which keeps the identifier unchanged between
    // runs.
    g_identifier = settings.getStringForKey(kIdentifierKey);
    if (!g_identifier.empty()) return g_identifier;
    g_identifier = md5Hex(macAddress());
    // A digest that could not be made is not stored: the next call tries again.
    if (g_identifier.empty()) return g_identifier;
    settings.setStringForKey(kIdentifierKey, g_identifier);
    settings.flush();
    return g_identifier;
}

// The next lookup goes back to the settings store and computes a digest only if nothing is stored
// there.
void CDevice::purgeCachedIdentifier() { g_identifier.clear(); }
