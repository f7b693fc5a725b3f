// Level compiler: turns readable level sources into one block container
// file, block k = the k-th source given.
//
//   levelc <out.bin> <level source>...
#include <cstdio>
#include <string>
#include <vector>

#include "ContainerWriter.h"
#include "LevelSource.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: levelc <out.bin> <level source>...\n");
        return 2;
    }
    std::vector<levels::Bytes> blocks;
    for (int i = 2; i < argc; ++i) {
        std::string error;
        levels::Level level;
        if (!levels::loadCheckedLevel(argv[i], level, error)) {
            std::fprintf(stderr, "levelc: %s\n", error.c_str());
            return 1;
        }
        if (level.bubbles.size() > 800) {
            std::fprintf(stderr, "levelc: %s: more than 800 records\n", argv[i]);
            return 1;
        }
        blocks.push_back(levels::blockBytes(levels::levelRecords(level)));
    }
    if (!levels::writeFile(argv[1], levels::containerBytes(blocks))) {
        std::fprintf(stderr, "levelc: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
