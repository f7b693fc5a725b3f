#pragma once
// The device's stable identifier, sent with every service message: the MD5
// digest of the network hardware address the platform side reports, as 32
// lowercase hexadecimal digits. It is computed once, kept in the settings
// store under "uniqueDeviceIdentifier" and from then on read from there, so
// it stays the same even if the address changes or can no longer be read.
#include <string>

class CDevice {
public:
    // The platform side's hardware address text; empty when the platform
    // lacks the method.
    static std::string macAddress();
    static std::string uniqueDeviceIdentifier();
    // Forgets the identifier held in memory (the stored one stays); tests
    // use it to simulate a new process.
    static void purgeCachedIdentifier();

    // MD5 of the bytes as 32 lowercase hexadecimal digits.
    static std::string md5Hex(const std::string& bytes);
};
