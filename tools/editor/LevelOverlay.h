#pragma once
// A resource root of the editor's own: the game's resource set (hd/ holds
// links to its files) with the edited level compiled, as levelc compiles it,
// in place of one level of its container, and that level's map marker
// carrying the edited budget and target. The level screen, in this process
// or in a game started on it with --resources, then plays the edited level
// as that level. The folder goes with the object.
#include <string>

#include "../levels/LevelSource.h"

namespace editor {

class LevelOverlay {
public:
    // `resourceRoot`: the root whose hd/ holds the game's resources.
    explicit LevelOverlay(std::string resourceRoot);
    ~LevelOverlay();
    LevelOverlay(const LevelOverlay&) = delete;
    LevelOverlay& operator=(const LevelOverlay&) = delete;

    // Puts `level` in place of level `levelId` (1..72, 1001..1020); false,
    // with `error` set, when the resource set has no such level or marker.
    bool write(int levelId, const levels::Level& level, std::string& error);
    const std::string& root() const { return m_root; }

    // The level a source plays as: a shipped level's own
    // (".../normal/level07.txt" is 7, ".../monthly/stage03.txt" 1003), else
    // the first monthly stage, the slot new stages are tried in.
    static int levelIdForPath(const std::string& path);
    static constexpr int DEFAULT_LEVEL_ID = 1001;

private:
    std::string m_realRoot, m_root;
};

}  // namespace editor
