#include "shell/InstallCheck.h"

#include <vector>

#include "actors/CPlayField.h"
#include "data/BlockContainer.h"
#include "actors/CScene.h"
#include "data/Cb2ShapeCache.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/FontCache.h"
#include "ui/CStringTable.h"

namespace {

// The faces the code names: the game's own, and the one every missing face
// falls back to.
const char* const kEssentialFonts[] = {"MarkerFelt-Wide.ttf", "DejaVuSans-Bold.ttf"};

std::string shapesDamage() {
    // The level screen loads the shapes anew for every level and purges
    // them on leaving, so the check leaves the cache as it found it: empty.
    const bool accepted = Cb2ShapeCache::sharedShapeCache()->addShapesWithFile("shapes.plist");
    Cb2ShapeCache::purgeShapeCache();
    return accepted ? "" : "shapes.plist is missing or refused";
}

std::string tuningDamage() {
    const eng::Array* values = CStringTable::load("s.bin");
    const int count = values ? static_cast<int>(values->count()) : 0;
    if (count >= CPlayField::PARAM_COUNT) return "";
    return eng::format("s.bin holds %d of the %d tuning values", count, CPlayField::PARAM_COUNT);
}

// A level or map container: its block table must read, and `leastBlocks`
// of its blocks lie inside the file.
std::string containerDamage(const char* file, int leastBlocks) {
    std::vector<unsigned char> data;
    BlockTable table;
    if (!eng::FileUtils::shared().getFileData(file, data) || !table.read(data.data(), data.size()))
        return eng::format("%s is missing or its block table is cut short", file);
    if (table.readableCount(data.size()) < leastBlocks) return eng::format("%s holds no block that can be read", file);
    return "";
}

}  // namespace

namespace InstallCheck {

std::string firstDamage() {
    for (const char* font : kEssentialFonts)
        if (!eng::FontCache::shared().opensFromResources(font))
            return eng::format("the font %s is missing or cannot be opened", font);
    std::string damage = shapesDamage();
    if (damage.empty()) damage = tuningDamage();
    // Levels and the map need a block each; the monthly stages may be none.
    if (damage.empty()) damage = containerDamage("game_c.bin", 1);
    if (damage.empty()) damage = containerDamage("c.bin", 1);
    if (damage.empty()) damage = containerDamage("game_mc.bin", 0);
    return damage;
}

}  // namespace InstallCheck
