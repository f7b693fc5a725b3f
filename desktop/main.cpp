// The desktop program: parses the options and runs the game.
#include <cstdio>
#include <cstring>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "desktop/DesktopHost.h"
#include "desktop/GlProbe.h"
#include "desktop/HostOptions.h"
#include "engine/render/Renderer.h"

int main(int argc, char** argv) {
    // The window's renderer choice asks a copy of the program which GL there is.
    if (argc == 2 && std::strcmp(argv[1], "--probe-gl") == 0) return runGlProbe();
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
    // Only the program itself can be asked (a test program run again would run its tests).
    eng::Renderer::shared().setGlProbe(probeGlInChildProcess);
    DesktopHost host(options);
    const int status = host.run();
#ifdef __EMSCRIPTEN__
    // A page's program ends only when told: the page learns the status
    // (and that the exit files are written) through its exit callback.
    emscripten_force_exit(status);
#endif
    return status;
}
