// gd_soak: plays the game headless for a span of wall time and reports its
// memory and cache counts (see SoakRun.h).
//   gd_soak [--minutes N] [--break-minutes N] [--null-render] ...
#include <cstdio>

#include "soak/SoakRun.h"

int main(int argc, char** argv) {
    SoakOptions options;
    std::string error;
    if (!parseSoakOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "gd_soak: %s\n%s", error.c_str(), soakUsage());
        return 64;
    }
    if (options.showHelp) {
        std::fputs(soakUsage(), stdout);
        return 0;
    }
    return soakExitStatus(runSoak(options));
}
