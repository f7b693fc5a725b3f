// gd_monkey: a seeded explorer that plays the game headless as a careless,
// impatient player and checks it after every frame (see MonkeyRun.h).
//   gd_monkey [--seed N] [--frames N] [--minutes N] [--replay FILE] ...
#include <cstdio>

#include "monkey/MonkeyRun.h"

int main(int argc, char** argv) {
    MonkeyOptions options;
    std::string error;
    if (!parseMonkeyOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "gd_monkey: %s\n%s", error.c_str(), monkeyUsage());
        return 64;
    }
    if (options.showHelp) {
        std::fputs(monkeyUsage(), stdout);
        return 0;
    }
    return runMonkey(options);
}
