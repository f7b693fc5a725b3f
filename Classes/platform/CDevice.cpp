/*
 * Finds the device identifier in three steps: the copy in memory, the one in the settings store,
 * and only then a newly made one. A new identifier is the MD5 of the hardware address, or random
 * bits when that address could belong to many devices. Both go through hexText and give 32 digits,
 * so the stored forms look alike.
 */
#include "platform/CDevice.h"

#include <openssl/evp.h>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"

namespace {

const char* const DEVICE_INFO_CLASS = "com/manvex/common/DeviceInfo";
const char* const IDENTIFIER_KEY = "uniqueDeviceIdentifier";

std::string g_identifier;

std::string hexText(const unsigned char* bytes, size_t count) {
    static const char HEX[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // The high four bits come first, so the byte 0x3f becomes "3f".
        text += HEX[bytes[i] >> 4];
        text += HEX[bytes[i] & 15];
    }
    return text;
}

}  // namespace

std::string CDevice::macAddress() {
    eng::BridgeMethodInfo info;
    if (!eng::JavaBridge::shared().getStaticMethodInfo(info, DEVICE_INFO_CLASS, "getMacAddress",
                                                       "()Ljava/lang/String;"))
        return "";
    std::string address = eng::JavaBridge::shared().call(info, {}).s;
    eng::log("Mac Address: %s", address.c_str());
    return address;
}

std::string CDevice::md5Hex(const std::string& bytes) {
    // Sized for the largest digest OpenSSL can produce. MD5 fills 16 bytes, and length tells
    // hexText to write just those.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr)) {
        eng::log("CDevice: MD5 digest unavailable");
        return "";
    }
    return hexText(digest, length);
}

bool CDevice::isSharedAddress(const std::string& address) {
    return address.empty() || address == "02:00:00:00:00:00" || address == "00:00:00:00:00:00";
}

std::string CDevice::randomIdentifier() {
    unsigned char bits[16];
    if (!eng::Device::systemRandomBytes(bits, sizeof bits)) {
        eng::log("CDevice: the system's random source failed");
        return "";
    }
    return hexText(bits, sizeof bits);
}

std::string CDevice::uniqueDeviceIdentifier() {
    if (!g_identifier.empty()) return g_identifier;
    eng::UserDefault& settings = eng::UserDefault::shared();
    // Read into the cache directly, so a stored identifier is returned at once and neither the
    // address nor the random source is consulted again.
    g_identifier = settings.getStringForKey(IDENTIFIER_KEY);
    if (!g_identifier.empty()) return g_identifier;
    const std::string address = macAddress();
    // Must be tested before hashing: an empty or fixed address would hash to the same identifier
    // on every device that reports it.
    if (isSharedAddress(address)) {
        eng::log("CDevice: no address of this device, a random identifier is kept");
        g_identifier = randomIdentifier();
    } else {
        g_identifier = md5Hex(address);
    }
    // An identifier that could not be made is not stored: the next call tries again.
    if (g_identifier.empty()) return g_identifier;
    // Flushed at once because a random identifier cannot be computed again; if it were lost, the
    // next launch would make a different one.
    settings.setStringForKey(IDENTIFIER_KEY, g_identifier);
    settings.flush();
    return g_identifier;
}

// The next request reads the settings store again, and makes a new identifier only if nothing is
// stored there.
void CDevice::purgeCachedIdentifier() { g_identifier.clear(); }
