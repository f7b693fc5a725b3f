// The desktop program: parses the options and runs the game.
#include <cstdio>

#include "desktop/DesktopHost.h"
#include "desktop/HostOptions.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "glimmerdrops: %s\n%s", error.c_str(), hostUsage());
        return 64;
    }
    if (options.showHelp) {
        std::fputs(hostUsage(), stdout);
        return 0;
    }
    DesktopHost host(options);
    return host.run();
}
