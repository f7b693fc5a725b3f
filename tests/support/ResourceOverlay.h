#pragma once
// A resource root of its own for one test: the game's whole resource set
// (hd/ holds links to the real files) with the files the test writes in
// their place, e.g. a level container with more levels. Hand `root()` to
// TestHost::Options::resources.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/levels/ContainerWriter.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

class ResourceOverlay {
public:
    ResourceOverlay() : m_dir("gd-res") {
        namespace fs = std::filesystem;
        const fs::path real = fs::path(eng::FileUtils::shared().resourceRoot()) / "hd";
        fs::create_directories(hd());
        for (const fs::directory_entry& entry : fs::directory_iterator(real))
            fs::create_symlink(entry.path(), hd() / entry.path().filename());
    }

    const std::string& root() const { return m_dir.path(); }
    std::filesystem::path hd() const { return std::filesystem::path(m_dir.path()) / "hd"; }

    // Puts `bytes` in place of (or beside) the resource `name` of hd/.
    void replace(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::filesystem::path file = hd() / name;
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        m_dir.write("hd/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // A world map of one page without markers in place of "c.bin": a quick
    // start then finds no level data and gives the level its own budget.
    void mapWithoutMarkers() const { replace("c.bin", levels::containerBytes({levels::blockBytes({})})); }
    void remove(const std::string& name) const {
        std::error_code ignored;
        std::filesystem::remove(hd() / name, ignored);
    }

private:
    TempDir m_dir;
};
