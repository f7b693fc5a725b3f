// The bridge to the app's platform side: what each call sends, and what the
// game gets when the platform side lacks a method.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/DesktopPlatform.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "platform/CDevice.h"
#include "platform/CAppPlatform.h"
#include "support/TempDir.h"

namespace {

class PlatformBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform's configuration stores the device identifier in the
        // settings: keep them in a directory of this test's own.
        m_previousDir = eng::FileUtils::shared().getWritablePath();
        eng::FileUtils::shared().setWritablePath(m_dir.path());
        // Reloading has to follow the change of path, or the settings held in memory would still
        // be those of the previous directory.
        eng::UserDefault::shared().reload();
        CDevice::purgeCachedIdentifier();
        CAppPlatform::purgeAppPlatform();
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, false);
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is destroyed; a
        // later log line would otherwise write into a dead vector.
        eng::setLogSink(nullptr, true);
        DesktopPlatform::shared().uninstall();
        CAppPlatform::purgeAppPlatform();
        CDevice::purgeCachedIdentifier();
        // Same order as in SetUp: first the path, then the reload, so that the next test starts
        // from the settings of the old directory.
        eng::FileUtils::shared().setWritablePath(m_previousDir);
        eng::UserDefault::shared().reload();
    }
    // Compares whole lines, not parts of them.
    bool logged(const std::string& text) const {
        for (const auto& line : lines)
            if (line == text) return true;
        return false;
    }

    TempDir m_dir{"gd-bridge"};
    std::string m_previousDir;
    DesktopPlatform& platform = DesktopPlatform::shared();
    std::vector<std::string> lines;
};

}  // namespace

TEST_F(PlatformBridgeTest, FirstUseConfiguresThePlatformSideOnce) {
    platform.install();
    platform.elapsedRealtime = 1;
    CAppPlatform::getElapsedRealtime();
    EXPECT_FALSE(platform.appDebug);
    EXPECT_EQ(platform.gameName, "Glimmerdrops");
    EXPECT_EQ(platform.appId, "com.manvex.glimmerdrop");
    // Emptying the recorded name makes a second configuration visible: it would fill the name in
    // again.
    platform.gameName.clear();
    CAppPlatform::getElapsedRealtime();
    EXPECT_EQ(platform.gameName, "");  // not sent again
}

TEST_F(PlatformBridgeTest, CallsPassTheirArgumentsAndResultsUnchanged) {
    platform.install();
    platform.elapsedRealtime = 12000.5;
    platform.networkConnected = true;
    EXPECT_DOUBLE_EQ(CAppPlatform::getElapsedRealtime(), 12000.5);
    EXPECT_TRUE(CAppPlatform::connectedToNet());

    CAppPlatform::fireAlarm(7500, "Lives are full");
    ASSERT_EQ(platform.firedAlarms.size(), 1u);
    EXPECT_EQ(platform.firedAlarms[0].seconds, 7500);
    EXPECT_EQ(platform.firedAlarms[0].text, "Lives are full");
    CAppPlatform::cancelAllAlarms();
    EXPECT_EQ(platform.cancelCount, 1);

    CAppPlatform::initFlurry();
    // Checks the length alone, so the key itself need not be repeated here.
    EXPECT_EQ(platform.analyticsKey.size(), 20u);
    EXPECT_TRUE(logged("Flurry init successed!"));
    CAppPlatform::displayFlurryAds("free_gems");
    CAppPlatform::purchasePayment("gmdrops_gem3");
    EXPECT_EQ(platform.adRequests, std::vector<std::string>{"free_gems"});
    EXPECT_EQ(platform.paymentRequests, std::vector<std::string>{"gmdrops_gem3"});
    EXPECT_FALSE(logged("jni:此函数不存在"));
}

TEST_F(PlatformBridgeTest, WithoutThePlatformSideCallsAreSkippedWithNeutralResults) {
    eng::JavaBridge::shared().unregisterAll();
    // The configuration on first use makes the device identifier, which says
    // that it found no address: only what follows is looked at.
    CAppPlatform::sharedAppPlatform();
    // Drops the lines logged by the configuration, so that the counts below start from zero.
    lines.clear();
    EXPECT_EQ(CAppPlatform::getElapsedRealtime(), 0.0);
    EXPECT_FALSE(CAppPlatform::connectedToNet());
    CAppPlatform::fireAlarm(1500, "text");
    CAppPlatform::cancelAllAlarms();
    EXPECT_TRUE(lines.empty());  // missing static methods are skipped silently

    CAppPlatform::displayFlurryAds("free_coins");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "jni:此函数不存在");
    CAppPlatform::purchasePayment("gmdrops_coins1");
    // The count goes from one to two: the message comes again for a second missing method and is
    // not limited to the first.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(PlatformBridgeTest, AMethodWithAnotherSignatureIsMissing) {
    platform.install();
    // The name stays registered but with a result type of double instead of string. A lookup by
    // name alone would find it and return 99; the expected 0 shows that the signature is part of
    // the key.
    platform.removeMethod("com/manvex/common/AppPlatform", "getRealtime", "()Ljava/lang/String;");
    eng::JavaBridge::shared().registerStaticMethod(
        "com/manvex/common/AppPlatform", "getRealtime", "()D",
        [](const std::vector<eng::BridgeValue>&) { return eng::BridgeValue::ofDouble(99); });
    EXPECT_EQ(CAppPlatform::getElapsedRealtime(), 0.0);
}

namespace {

// Switches the C locale to one that writes and reads "12000,5" (a German
// one, built into a temporary directory when the system has none) for the
// life of the object; `active` says whether that worked.
class CommaLocale {
public:
    CommaLocale() {
        // Copied into a string at once, because a later setlocale call may overwrite the text
        // behind the returned pointer.
        m_previous = std::setlocale(LC_ALL, nullptr);
        if (use("de_DE.UTF-8")) return;
        const std::string command = "localedef -i de_DE -f UTF-8 " + m_dir.path() + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) > 1) return;  // 1 = warnings only
        // Must be set before the second attempt, since the C library looks there for the freshly
        // built locale.
        setenv("LOCPATH", m_dir.path().c_str(), 1);
        m_setPath = true;
        use("de_DE.UTF-8");
    }
    // Puts the locale back before removing the search path, so that tests run later read and write
    // numbers as before.
    ~CommaLocale() {
        std::setlocale(LC_ALL, m_previous.c_str());
        if (m_setPath) unsetenv("LOCPATH");
    }
    bool active = false;

private:
    // A locale that can be set is not enough: 0.5 must really print as "0,5". If it does not,
    // active stays false and the caller skips its check.
    bool use(const char* name) {
        if (!std::setlocale(LC_ALL, name)) return false;
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        active = std::string(text) == "0,5";
        return active;
    }
    TempDir m_dir{"gd-locale"};
    std::string m_previous;
    bool m_setPath = false;
};

}  // namespace

// The platform sends the time as text. Under a decimal comma, a parser that follows the locale
// would stop at the point in "12000.5" and see 12000 with text left over, so the same table runs
// under both locales. Text that is empty, not finite, negative or followed by other characters
// gives 0 and a log line, while a plain "0" gives 0 silently.
TEST_F(PlatformBridgeTest, TheTimeSinceBootIsReadWithoutTheLocaleAndOnlyAsAFiniteNonNegativeNumber) {
    struct Case {
        const char* text;
        double seconds;
        bool logged;
    } cases[] = {
        {"12000.5", 12000.5, false},
        {"0", 0, false},
        {"1.23456789E7", 12345678.9, false},
        {"", 0, true},
        {"abc", 0, true},
        {"inf", 0, true},
        {"nan", 0, true},
        {"-3", 0, true},
        {"12000.5s", 0, true},
    };
    platform.install();
    auto check = [&](const char* where) {
        for (const Case& c : cases) {
            platform.realtimeText = c.text;
            lines.clear();
            EXPECT_DOUBLE_EQ(CAppPlatform::getElapsedRealtime(), c.seconds) << where << " \"" << c.text << "\"";
            // Looks at the newest line alone; the lines were cleared before the call, so a match
            // belongs to this case.
            bool said = !lines.empty() && lines.back().find("is not a number of seconds, 0 used") != std::string::npos;
            EXPECT_EQ(said, c.logged) << where << " \"" << c.text << "\"";
        }
    };
    // Configures the platform side up front, so that its own log lines do not mix with those of
    // the first case.
    CAppPlatform::sharedAppPlatform();
    check("C locale");
    CommaLocale comma;
    // The skip comes after the first pass, so the C locale is checked even on a machine without a
    // suitable locale.
    if (!comma.active) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    check("comma locale");
}
