// gd_editor: the level editor in a window.
//
//   gd_editor [--game <glimmerdrops>] [--seeds N] [host options] [LEVEL_FILE]
//
// LEVEL_FILE is read at start (a file that is not there starts a new level)
// and written by Save. The host options are the game's (--headless,
// --frames, --screenshot, --size, ...); the record of levels played from the
// editor lives in a scratch folder of its own unless --data names one.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorSession.h"
#include "desktop/DesktopHost.h"
#include "desktop/HostOptions.h"

namespace {

// Whether the host option `arg` reads the argument after it.
bool takesValue(const std::string& arg) {
    for (const char* flag : {"--headless", "--null-render", "--online", "--offline", "--autoplay", "--fullscreen"})
        if (arg == flag) return false;
    return arg.rfind("--", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    editor::EditorScreen::Setup setup;
    setup.gameBinary = GD_GAME_BINARY;
    std::vector<char*> hostArgs = {argv[0]};
    bool sizeGiven = false, dataGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--game" && i + 1 < argc) {
            setup.gameBinary = argv[++i];
        } else if (arg == "--seeds" && i + 1 < argc) {
            setup.seeds = std::max(1, std::atoi(argv[++i]));
        } else if (i == argc - 1 && arg.rfind("--", 0) != 0 && !takesValue(argv[i - 1])) {
            setup.levelFile = arg;
        } else {
            sizeGiven = sizeGiven || arg == "--size";
            dataGiven = dataGiven || arg == "--data";
            hostArgs.push_back(argv[i]);
        }
    }
    HostOptions options;
    std::string error;
    if (!parseHostOptions(static_cast<int>(hostArgs.size()), hostArgs.data(), options, error)) {
        std::fprintf(stderr, "gd_editor: %s\n", error.c_str());
        return 64;
    }
    if (!sizeGiven) {
        options.width = editor::EditorSession::WINDOW_WIDTH;
        options.height = editor::EditorSession::WINDOW_HEIGHT;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("gd_editor_data_" + std::to_string(getpid()));
    if (!dataGiven) {
        std::filesystem::create_directories(scratch);
        options.dataDir = scratch.string();
    }
    int status = 0;
    {
        DesktopHost host(options);
        editor::EditorSession session(host, setup);
        if (!session.ok()) {
            std::fprintf(stderr, "gd_editor: %s\n", session.error().c_str());
            status = 2;
        } else {
            status = host.run();
        }
    }
    std::error_code ignored;
    if (!dataGiven) std::filesystem::remove_all(scratch, ignored);
    return status;
}
