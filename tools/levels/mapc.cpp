// Map compiler: turns the readable map pages into the world-map container
// "c.bin" (block k = the k-th page given), taking each marker's target
// score, bubble count and item code from the level sources.
//
//   mapc <out.bin> <level source>... [--monthly <stage source>...] -- <map page>...
//
// Level sources are numbered 1, 2, ... in the order given, as levelc numbers
// the blocks of "game_c.bin", monthly stage sources 1001, 1002, ... as the
// blocks of "game_mc.bin"; a marker whose level has no source keeps only its
// id and first dot.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ContainerWriter.h"
#include "LevelRules.h"
#include "MapSource.h"

int main(int argc, char** argv) {
    int split = -1, monthly = -1;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) split = i;
        if (std::strcmp(argv[i], "--monthly") == 0 && split < 0) monthly = i;
    }
    if (argc < 4 || split < 0 || split == argc - 1) {
        std::fprintf(stderr,
                     "usage: mapc <out.bin> <level source>... [--monthly <stage source>...] -- <map page>...\n");
        return 2;
    }
    std::map<int, levels::LevelData> levelData;
    const int normalEnd = monthly >= 0 ? monthly : split;
    for (int i = 2; i < split; ++i) {
        if (i == monthly) continue;
        std::string error;
        levels::Level level;
        if (!levels::loadCheckedLevel(argv[i], level, error)) {
            std::fprintf(stderr, "mapc: %s\n", error.c_str());
            return 1;
        }
        const int id = i < normalEnd ? i - 1 : levels::MONTHLY_FIRST_ID + (i - monthly - 1);
        levelData[id] = {level.targetScore, level.bubbleCount, level.itemCode};
    }
    std::vector<levels::Bytes> blocks;
    for (int i = split + 1; i < argc; ++i) {
        std::string text, error;
        levels::MapPage page;
        if (!levels::readTextFile(argv[i], text)) {
            std::fprintf(stderr, "mapc: cannot read %s\n", argv[i]);
            return 1;
        }
        if (!levels::parseMap(text, page, error)) {
            std::fprintf(stderr, "mapc: %s: %s\n", argv[i], error.c_str());
            return 1;
        }
        if (page.page != static_cast<int>(blocks.size())) {
            std::fprintf(stderr, "mapc: %s: page %d given as block %d\n", argv[i], page.page,
                         static_cast<int>(blocks.size()));
            return 1;
        }
        const std::string problem = levels::checkMap(page, levelData);
        if (!problem.empty()) {
            std::fprintf(stderr, "mapc: %s: %s\n", argv[i], problem.c_str());
            return 1;
        }
        const std::vector<levels::ActorRecord> records = levels::mapRecords(page, levelData);
        if (records.size() > 800) {
            std::fprintf(stderr, "mapc: %s: more than 800 records\n", argv[i]);
            return 1;
        }
        blocks.push_back(levels::blockBytes(records));
    }
    if (!levels::writeFile(argv[1], levels::containerBytes(blocks))) {
        std::fprintf(stderr, "mapc: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
