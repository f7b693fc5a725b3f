/*
 * Points the shared FileUtils at a temporary directory for each test and puts the old root and
 * search paths back in TearDown. Both ends purge the file lookups and the translation table, so no
 * answer found under one root is reused under the other.
 */
#pragma once
// A temporary resource root for the localized-text tests: files written here
// are what FileUtils finds, and everything is put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"
#include "ui/LocalizedString.h"

class TextResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.valid());
        m_dir = m_temp.path();
        auto& files = eng::FileUtils::shared();
        m_oldRoot = files.resourceRoot();
        m_oldSearchPaths = files.searchPaths();
        files.setResourceRoot(m_dir);
        // Without search paths a plain name is looked for in the temporary root alone.
        files.setSearchPaths({});
        files.purgeCachedEntries();
        LocalizedText::purgeTable();
    }

    void TearDown() override {
        auto& files = eng::FileUtils::shared();
        files.setResourceRoot(m_oldRoot);
        files.setSearchPaths(m_oldSearchPaths);
        files.purgeCachedEntries();
        LocalizedText::purgeTable();
        eng::Device::setLanguage("");
        eng::AutoreleasePool::shared().drain();
    }

    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(m_dir + "/" + name, std::ios::binary);
        out << bytes;
        // A name looked up before this write may be remembered as missing, so the lookups start
        // afresh.
        eng::FileUtils::shared().purgeCachedEntries();
    }

    TempDir m_temp{"gd-text"};
    std::string m_dir;
    std::string m_oldRoot;
    std::vector<std::string> m_oldSearchPaths;
};
