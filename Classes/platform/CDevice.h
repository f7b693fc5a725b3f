#pragma once
// The device's stable identifier, sent with every service message: the MD5
// digest of the network hardware address the platform side reports, as 32
// lowercase hexadecimal digits. It is computed once, kept in the settings
// store under "uniqueDeviceIdentifier" and from then on read from there, so
// it stays the same even if the address changes or can no longer be read.
//
// A device that reports no usable address (the method missing, no network
// interface, or the fixed text "02:00:00:00:00:00" that newer systems give
// every app) would share its identifier with every other such device, and
// the service would mix their free rewards: it gets 128 random bits from the
// operating system instead, in the same 32-digit form, stored the same way.
#include <string>

class CDevice {
public:
    // The platform side's hardware address text; empty when the platform
    // lacks the method.
    static std::string macAddress();
    static std::string uniqueDeviceIdentifier();
    // True for an address text that names no one device.
    static bool isSharedAddress(const std::string& address);
    // Forgets the identifier held in memory (the stored one stays); tests
    // use it to simulate a new process.
    static void purgeCachedIdentifier();

    // MD5 of the bytes as 32 lowercase hexadecimal digits.
    static std::string md5Hex(const std::string& bytes);
    // 32 lowercase hexadecimal digits of 128 bits from the operating
    // system's random source; empty when it cannot deliver them.
    static std::string randomIdentifier();
};
