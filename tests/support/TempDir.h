#pragma once
// A fresh directory under /tmp for one test, removed with everything in it
// when the object goes away.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    explicit TempDir(const char* prefix = "gd-test") {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (const char* dir = mkdtemp(pattern.data())) m_path = std::string(dir) + "/";
    }
    ~TempDir() {
        if (m_path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool valid() const { return !m_path.empty(); }
    // Ends in '/'.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
        return file(name);
    }

private:
    std::string m_path;
};
