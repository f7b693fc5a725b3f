// The device identifier: MD5 of the hardware address, stored and reused.
#include <set>

#include "engine/bridge/JavaBridge.h"
#include "network/NetworkFixture.h"
#include "platform/CAppPlatform.h"
#include "platform/PlatformConfig.h"

namespace {

class DeviceTest : public NetworkTest {
protected:
    void TearDown() override {
        // The app platform goes first, while the desktop platform that the base class uninstalls
        // is still in place.
        CAppPlatform::purgeAppPlatform();
        NetworkTest::TearDown();
    }
    // The same object that the base SetUp installs, so addresses set through it are the ones
    // CDevice reads.
    DesktopPlatform& platform = DesktopPlatform::shared();
};

}  // namespace

TEST(DeviceDigest, IsTheLowercaseHexMd5OfTheBytes) {
    EXPECT_EQ(CDevice::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CDevice::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The explicit length keeps the zero byte and the "b" after it in the string; a plain literal
    // would end at "a".
    EXPECT_EQ(CDevice::md5Hex(std::string("a\0b", 3)).size(), 32u);
}

TEST_F(DeviceTest, TheIdentifierIsTheDigestOfTheAddressComputedOnce) {
    const std::string address = "0a:1b:2c:3d:4e:5f";
    ASSERT_EQ(address.size(), 17u);
    platform.macAddress = address;
    EXPECT_EQ(CDevice::uniqueDeviceIdentifier(), CDevice::md5Hex(address));
    EXPECT_TRUE(logged("Mac Address: 0a:1b:2c:3d:4e:5f"));
    EXPECT_EQ(CDevice::uniqueDeviceIdentifier(), CDevice::md5Hex(address));
    // Two requests, one look at the address: the second is answered from what the first left
    // behind.
    EXPECT_EQ(platform.macAddressCalls, 1);
    EXPECT_EQ(eng::UserDefault::shared().getStringForKey("uniqueDeviceIdentifier"), CDevice::md5Hex(address));
}

TEST_F(DeviceTest, AStoredIdentifierOutlivesAChangedAddress) {
    platform.macAddress = "0a:1b:2c:3d:4e:5f";
    std::string first = CDevice::uniqueDeviceIdentifier();
    // A new process on the same installation, with another address.
    CDevice::purgeCachedIdentifier();
    // Purging the cache and reloading the settings together stand for a new process; with the
    // purge left out, the cached value would answer and storage would not be tested.
    eng::UserDefault::shared().reload();
    platform.macAddress = "ff:ff:ff:ff:ff:ff";
    EXPECT_EQ(CDevice::uniqueDeviceIdentifier(), first);
    // Still one call: the stored identifier is used without asking for the new address.
    EXPECT_EQ(platform.macAddressCalls, 1);
}

namespace {

// Accepts exactly 32 digits in lower case; an "A" fails where an "a" passes, matching the form
// md5Hex gives.
bool isHexIdentifier(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

// Without an address of its own a device would share the digest of the same
// text with every other such device; it keeps random bits instead.
TEST_F(DeviceTest, WithoutAnAddressOfItsOwnTheDeviceKeepsARandomIdentifier) {
    struct Case {
        const char* what;
        bool removeMethod;
        const char* address;
    } cases[] = {
        {"method missing", true, ""},
        {"fixed text of newer systems (also: no interface)", false, "02:00:00:00:00:00"},
        {"all zero", false, "00:00:00:00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Installed afresh for each case, as the first one removes a method from the platform.
        platform.install();
        platform.macAddress = c.address;
        if (c.removeMethod)
            platform.removeMethod("com/manvex/common/DeviceInfo", "getMacAddress", "()Ljava/lang/String;");
        eng::UserDefault& settings = eng::UserDefault::shared();
        settings.setStringForKey("uniqueDeviceIdentifier", "");
        // Both the setting and the cache are cleared, or the identifier of the case before would
        // be handed out again.
        CDevice::purgeCachedIdentifier();

        const std::string first = CDevice::uniqueDeviceIdentifier();
        EXPECT_TRUE(isHexIdentifier(first)) << first;
        // The digest of the placeholder text would be the same on every device that reports it.
        EXPECT_NE(first, CDevice::md5Hex(c.address));
        EXPECT_EQ(settings.getStringForKey("uniqueDeviceIdentifier"), first);
        EXPECT_TRUE(logged("CDevice: no address of this device, a random identifier is kept"));

        // The same installation keeps it in a new process ...
        CDevice::purgeCachedIdentifier();
        settings.reload();
        EXPECT_EQ(CDevice::uniqueDeviceIdentifier(), first);
        // ... another installation (settings cleared) gets another one.
        settings.setStringForKey("uniqueDeviceIdentifier", "");
        CDevice::purgeCachedIdentifier();
        const std::string second = CDevice::uniqueDeviceIdentifier();
        EXPECT_TRUE(isHexIdentifier(second));
        EXPECT_NE(second, first);
    }
}

TEST(DeviceRandomIdentifier, IsThirtyTwoHexDigitsAndNeverRepeats) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string id = CDevice::randomIdentifier();
        EXPECT_TRUE(isHexIdentifier(id)) << id;
        // The set swallows duplicates, so 64 draws leave 64 entries only if no two are equal.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST_F(DeviceTest, ThePlatformSideIsToldTheIdentifier) {
    platform.macAddress = "abc";
    // Dropped so that the next call builds the app platform anew, after the address has been
    // scripted.
    CAppPlatform::purgeAppPlatform();
    CAppPlatform::sharedAppPlatform();
    // The MD5 of "abc": the address text is hashed as it stands, without a check of its form.
    EXPECT_EQ(platform.deviceId, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(PlatformConfig::deviceId(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(DeviceTest, TheDesktopReportsSomeAddressWhenNotScripted) {
    platform.macAddress.clear();
    // Six pairs of hex digits and five separators make 17 characters; the value itself depends on
    // the machine.
    EXPECT_EQ(CDevice::macAddress().size(), 17u);
}
