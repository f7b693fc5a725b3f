// The desktop program: parses the options and runs the game.
#include <cstdio>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
    const int status = host.run();
#ifdef __EMSCRIPTEN__
    // A page's program ends only when told: the page learns the status
    // (and that the exit files are written) through its exit callback.
    emscripten_force_exit(status);
#endif
    return status;
}
