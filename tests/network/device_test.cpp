// The device identifier: MD5 of the hardware address, stored and reused.
#include "engine/bridge/JavaBridge.h"
#include "network/NetworkFixture.h"
#include "platform/CAppPlatform.h"
#include "platform/PlatformConfig.h"

namespace {

class DeviceTest : public NetworkTest {
protected:
    void TearDown() override {
        CAppPlatform::purgeAppPlatform();
        NetworkTest::TearDown();
    }
    DesktopPlatform& platform = DesktopPlatform::shared();
};

}  // namespace

TEST(DeviceDigest, IsTheLowercaseHexMd5OfTheBytes) {
    EXPECT_EQ(CDevice::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CDevice::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(CDevice::md5Hex(std::string("a\0b", 3)).size(), 32u);
}

TEST_F(DeviceTest, TheIdentifierIsTheDigestOfTheAddressComputedOnce) {
    const std::string address = "0a:1b:2c:3d:4e:5f";
    ASSERT_EQ(address.size(), 17u);
    platform.macAddress = address;
    EXPECT_EQ(CDevice::uniqueDeviceIdentifier(), CDevice::md5Hex(address));
    EXPECT_TRUE(logged("Mac Address: 0a:1b:2c:3d:4e:5f"));
    EXPECT_EQ(CDevice::uniqueDeviceIdentifier(), CDevice::md5Hex(address));
    EXPECT_EQ(platform.macAddressCalls, 1);
    EXPECT_EQ(eng::UserDefault::shared().getStringForKey("uniqueDeviceIdentifier"), CDevice::md5Hex(address));
}

TEST_F(DeviceTest, AStoredIdentifierOutlivesAChangedAddress) {
    platform.macAddress = "0a:1b:2c:3d:4e:5f";
    std::string first = CDevice::uniqueDeviceIdentifier();
    // A new process on the same installation, with another address.
    CDevice::purgeCachedIdentifier();
    eng::UserDefault::shared().reload();
    platform.macAddress = "ff:ff:ff:ff:ff:ff";
    EXPECT_EQ(CDevice::uniqueDeviceIdentifier(), first);
    EXPECT_EQ(platform.macAddressCalls, 1);
}

TEST_F(DeviceTest, WithoutThePlatformMethodTheDigestOfTheEmptyTextIsKept) {
    platform.removeMethod("com/manvex/common/DeviceInfo", "getMacAddress", "()Ljava/lang/String;");
    EXPECT_EQ(CDevice::macAddress(), "");
    EXPECT_FALSE(logged("Mac Address:"));
    EXPECT_EQ(CDevice::uniqueDeviceIdentifier(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(eng::UserDefault::shared().getStringForKey("uniqueDeviceIdentifier"),
              "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(DeviceTest, ThePlatformSideIsToldTheIdentifier) {
    platform.macAddress = "abc";
    CAppPlatform::purgeAppPlatform();
    CAppPlatform::sharedAppPlatform();
    EXPECT_EQ(platform.deviceId, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(PlatformConfig::deviceId(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(DeviceTest, TheDesktopReportsSomeAddressWhenNotScripted) {
    platform.macAddress.clear();
    EXPECT_EQ(CDevice::macAddress().size(), 17u);
}
