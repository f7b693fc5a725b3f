// The settings store's first write after a launch, before anything was read:
// to a key already on disk it must win over the file's value and keep the
// other keys, exactly as a write to a new key does.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

using namespace eng;

class UserDefaultLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousDir = FileUtils::shared().getWritablePath();
        ASSERT_TRUE(m_temp.valid());
        FileUtils::shared().setWritablePath(m_temp.path());
        store.reload();
        store.setIntegerForKey("AppSessionCount", 4);
        store.setBoolForKey("MySoundOn", true);
        ASSERT_TRUE(store.flush());
        store.reload();  // the next launch: nothing read yet
    }
    void TearDown() override {
        FileUtils::shared().setWritablePath(m_previousDir);
        store.reload();
    }
    UserDefault& store = UserDefault::shared();
    TempDir m_temp{"gd-settings-launch"};
    std::string m_previousDir;
};

TEST_F(UserDefaultLaunch, FirstWriteWinsForAKeyOnDiskAndForANewOne) {
    for (const char* key : {"AppSessionCount", "AppTotalTime"}) {
        SCOPED_TRACE(key);
        store.reload();
        store.setIntegerForKey(key, 9);  // the first touch of the store
        EXPECT_EQ(store.getIntegerForKey(key), 9);
        EXPECT_TRUE(store.getBoolForKey("MySoundOn"));
        ASSERT_TRUE(store.flush());
        store.reload();
        EXPECT_EQ(store.getIntegerForKey(key), 9);
        EXPECT_TRUE(store.getBoolForKey("MySoundOn"));
    }
    EXPECT_EQ(store.getIntegerForKey("AppSessionCount"), 9);
}
