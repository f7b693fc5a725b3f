#pragma once
// A fixture for network tests: a temporary writable directory (the settings
// store keeps the device identifier there), the desktop platform with a
// scripted hardware address, the log captured, and the HTTP client shut
// down and reset afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "desktop/DesktopPlatform.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "platform/CDevice.h"
#include "support/TempDir.h"

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.valid());
        m_oldWritable = eng::FileUtils::shared().getWritablePath();
        eng::FileUtils::shared().setWritablePath(m_temp.path());
        eng::UserDefault::shared().reload();
        CDevice::purgeCachedIdentifier();
        DesktopPlatform::shared().install();
        DesktopPlatform::shared().macAddress = "00:11:22:33:44:55";
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, false);
    }
    void TearDown() override {
        eng::HttpClient& client = eng::HttpClient::shared();
        client.shutdown();
        client.setTimeoutForConnect(10);
        client.setTimeoutForRead(30);
        client.setMaxResponseSize(4u << 20);
        eng::AutoreleasePool::shared().drain();
        eng::setLogSink(nullptr, true);
        unsetenv("GD_SERVICE_HOST");
        DesktopPlatform::shared().uninstall();
        CDevice::purgeCachedIdentifier();
        eng::FileUtils::shared().setWritablePath(m_oldWritable);
        eng::UserDefault::shared().reload();
    }
    bool logged(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    TempDir m_temp{"gd-net"};
    std::string m_oldWritable;
};
