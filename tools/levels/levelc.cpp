// Level compiler: turns readable level sources into one block container
// file, block k = the k-th source given.
//
//   levelc [--test] <out.bin> <level source>...
//
// --test: test levels, which may start with four bubbles or fewer on the
// ceiling (it then collapses at once).
#include <cstdio>
#include <string>
#include <vector>

#include "ContainerWriter.h"
#include "LevelRules.h"

int main(int argc, char** argv) {
    const bool test = argc > 1 && std::string(argv[1]) == "--test";
    const int first = test ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: levelc [--test] <out.bin> <level source>...\n");
        return 2;
    }
    std::vector<levels::Bytes> blocks;
    for (int i = first + 1; i < argc; ++i) {
        std::string error;
        levels::Level level;
        if (!levels::loadCheckedLevel(argv[i], level, error, !test)) {
            std::fprintf(stderr, "levelc: %s\n", error.c_str());
            return 1;
        }
        blocks.push_back(levels::blockBytes(levels::levelRecords(level)));
    }
    if (!levels::writeFile(argv[first], levels::containerBytes(blocks))) {
        std::fprintf(stderr, "levelc: cannot write %s\n", argv[first]);
        return 1;
    }
    return 0;
}
