/*
 * Builds a private resource folder under the temporary directory in which a level is replaced by
 * the edited one. The constructor links the entries of the real set's "hd" folder into it, and
 * write() puts patched copies of the level container and the map in place of two of those links.
 * Each write() reads the real files again, so an edit is not built on the one before. The
 * destructor removes the folder, so the object must outlive the use of its files.
 */
#include "LevelOverlay.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "../levels/ContainerWriter.h"
#include "data/BlockContainer.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "level/CGameScene.h"
#include "map/CMapScene.h"
#include "record/CRecordManager.h"

namespace editor {

namespace fs = std::filesystem;

// The level tools and the game keep the same limits.
static_assert(levels::MAX_RECORDS == static_cast<size_t>(CScene::MAX_RECORDS));
static_assert(levels::MAX_COLOURS == BUBBLE_COLOURS);
static_assert(levels::MAX_ITEM_ID + 1 == CGameScene::ITEM_COUNT);

namespace {

constexpr const char* NORMAL_FILE = "game_c.bin";
constexpr const char* MONTHLY_FILE = "game_mc.bin";
constexpr const char* MAP_FILE = "c.bin";
// A marker's parameters: [0] level id, [2] target, [3] bubbles.
constexpr int MARKER_TARGET = CScene::RECORD_PARAMS + 8, MARKER_BUBBLES = CScene::RECORD_PARAMS + 12;

bool readBytes(const fs::path& path, levels::Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void putIntAt(levels::Bytes& bytes, size_t at, int32_t value) {
    levels::Bytes four;
    levels::putInt(four, value);
    std::copy(four.begin(), four.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// The high byte comes first: 00 00 01 2C reads as 300.
int32_t intAt(const levels::Bytes& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | bytes[at + static_cast<size_t>(i)];
    return static_cast<int32_t>(v);
}

// The container with block `index` replaced by `block`.
bool replaceBlock(levels::Bytes& file, int index, const levels::Bytes& block) {
    // Blocks may differ in size, so the whole container is built again instead of overwriting one
    // block. `file` is assigned last, as the copies are taken through pointers into it.
    BlockTable table;
    if (!table.read(file.data(), file.size()) || index < 0 || index >= table.readableCount(file.size())) return false;
    std::vector<levels::Bytes> blocks;
    for (int b = 0; b < table.readableCount(file.size()); ++b) {
        const unsigned char* at = table.blockIn(file.data(), file.size(), b);
        blocks.emplace_back(at, at + table.size(b));
    }
    blocks[static_cast<size_t>(index)] = block;
    file = levels::containerBytes(blocks);
    return true;
}

// The map marker of `levelId` made to carry `bubbles` and `target`.
bool patchMarker(levels::Bytes& file, int levelId, int bubbles, int target) {
    BlockTable pages;
    if (!pages.read(file.data(), file.size())) return false;
    for (int page = 0; page < pages.readableCount(file.size()); ++page) {
        const unsigned char* block = pages.blockIn(file.data(), file.size(), page);
        RecordTable records;
        if (!records.read(block, pages.size(page))) continue;
        // Record offsets count from the start of the page's block, so this is added to reach the
        // same record in the whole file.
        const size_t blockAt = static_cast<size_t>(block - file.data());
        for (const int32_t offset : records.offsets()) {
            const size_t at = blockAt + static_cast<size_t>(offset);
            // The type and the number of parameters are checked before the level id is read, so a
            // shorter record is not taken for a marker.
            const int params = file[at + CScene::RECORD_PARAM_LENGTH] / 2;
            if (file[at + CScene::RECORD_TYPE] != CMapScene::KIND_MARKER || params < CMapScene::MARKER_PARAMS ||
                intAt(file, at + CScene::RECORD_PARAMS) != levelId)
                continue;
            putIntAt(file, at + MARKER_TARGET, target);
            putIntAt(file, at + MARKER_BUBBLES, bubbles);
            return true;
        }
    }
    return false;
}

}  // namespace

// The process id and the counter keep the folders of several editors, and of several overlays in
// one editor, apart. A real set without "hd" gives no links and no error here; write() reports the
// missing files.
LevelOverlay::LevelOverlay(std::string resourceRoot) : m_realRoot(std::move(resourceRoot)) {
    static std::atomic<int> made{0};
    const fs::path dir =
        fs::temp_directory_path() / ("gd_editor_" + std::to_string(getpid()) + "_" + std::to_string(made++));
    m_root = dir.string();
    fs::create_directories(dir / "hd");
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(m_realRoot) / "hd", ignored))
        fs::create_symlink(entry.path(), dir / "hd" / entry.path().filename(), ignored);
}

LevelOverlay::~LevelOverlay() {
    // remove_all deletes the links and not what they point to.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

bool LevelOverlay::write(int levelId, const levels::Level& level, std::string& error) {
    const bool monthly = levelId > CRecordManager::MONTHLY_LEVEL_BASE;
    const char* containerName = monthly ? MONTHLY_FILE : NORMAL_FILE;
    // Level 1 is block 0 of the normal container, and MONTHLY_LEVEL_BASE + 1 is block 0 of the
    // monthly one.
    const int index = monthly ? levelId - CRecordManager::MONTHLY_LEVEL_BASE - 1 : levelId - 1;
    const fs::path real = fs::path(m_realRoot) / "hd", own = fs::path(m_root) / "hd";
    levels::Bytes container, map;
    if (!readBytes(real / containerName, container) || !readBytes(real / MAP_FILE, map)) {
        error = "the resource set has no " + std::string(containerName) + " or " + MAP_FILE;
        return false;
    }
    if (!replaceBlock(container, index, levels::blockBytes(levels::levelRecords(level)))) {
        error = std::string(containerName) + " holds no level " + std::to_string(levelId);
        return false;
    }
    if (!patchMarker(map, levelId, level.bubbleCount, level.targetScore)) {
        error = std::string(MAP_FILE) + " has no marker of level " + std::to_string(levelId);
        return false;
    }
    // Up to here the work is in memory, so a failure above leaves the files of an earlier write()
    // as they were. The links go first, because opening one for writing would change the real file
    // behind it.
    std::error_code ignored;
    for (const char* name : {containerName, MAP_FILE}) fs::remove(own / name, ignored);
    if (!levels::writeFile((own / containerName).string(), container) ||
        !levels::writeFile((own / MAP_FILE).string(), map)) {
        error = "cannot write to " + m_root;
        return false;
    }
    return true;
}

// "normal/level12.txt" gives 12 and "monthly/stage3.txt" gives MONTHLY_LEVEL_BASE + 3. A number
// outside the range, such as level0, gives DEFAULT_LEVEL_ID, as an unrelated path does.
int LevelOverlay::levelIdForPath(const std::string& path) {
    static const std::regex normal(R"((^|/)normal/level(\d+)\.txt$)"), monthly(R"((^|/)monthly/stage(\d+)\.txt$)");
    std::smatch m;
    if (std::regex_search(path, m, normal)) {
        const int id = std::stoi(m[2]);
        if (id >= 1 && id <= CRecordManager::NORMAL_LEVEL_COUNT) return id;
    }
    if (std::regex_search(path, m, monthly)) {
        const int id = std::stoi(m[2]);
        if (id >= 1 && id <= CRecordManager::MONTHLY_LEVEL_COUNT) return CRecordManager::MONTHLY_LEVEL_BASE + id;
    }
    return DEFAULT_LEVEL_ID;
}

}  // namespace editor
