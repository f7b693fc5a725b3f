// A damaged install: the desktop program on a resource folder with one
// essential file refused says so in one message naming the file and exits
// with status 2, before anything of the game starts (no record, no dump);
// a picture or a sound missing is logged and the game plays on.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ResourceOverlay.h"
#include "support/TempDir.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers that need content
// must check for it.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies by the string's length, so zero bytes inside binary data are kept.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The fonts folder of the overlay is a link to the build's; a font of its
// own needs a folder of its own, with links to the other faces.
void replaceFont(const ResourceOverlay& resources, const std::string& name, const std::string& bytes) {
    namespace fs = std::filesystem;
    const fs::path fonts = resources.hd() / "fonts";
    // The target has to be read before the link is removed, as nothing else here holds the path of
    // the build's fonts.
    const fs::path real = fs::read_symlink(fonts);
    // Removes the link itself and not the folder it points to, so the build's fonts stay as they
    // are.
    fs::remove(fonts);
    fs::create_directories(fonts);
    // The replaced name gets no link: the write below would follow it and overwrite the build's
    // own font.
    for (const fs::directory_entry& entry : fs::directory_iterator(real))
        if (entry.path().filename() != name) fs::create_symlink(entry.path(), fonts / entry.path().filename());
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the game is launched.
    std::ofstream(fonts / name, std::ios::binary) << bytes;
}

struct GameRun {
    int status = -1;
    std::string printed;  // the program's own lines on standard error (the log goes there too)
};

// Keeps the lines that begin with the program's prefix, in order, and puts back the newline that
// getline drops. Two messages would both be kept, so comparing with a single line also proves
// there was only one.
std::string programLines(const std::string& text) {
    std::string lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("glimmerdrops: ", 0) == 0) lines += line + "\n";
    return lines;
}

// Runs the real program for five frames and waits for it to end, so its error output is complete
// when it is read back. The dump and the error text both go into the data folder, where the caller
// can look for them.
GameRun runGame(const std::string& resources, const TempDir& data) {
    const std::string command = std::string(GD_GAME_BINARY) + " --headless --null-render --frames 5 --data " +
                                data.path() + " --resources " + resources + " --dump-state " + data.file("state.json") +
                                " 2>" + data.file("stderr.txt") + " >/dev/null";
    const int raw = std::system(command.c_str());
    GameRun run;
    // The value from system is a wait status, not an exit code: on Linux an exit with 2 comes back
    // as 512. A run that did not exit normally becomes -1, which matches neither 0 nor 2.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.printed = programLines(slurp(data.file("stderr.txt")));
    return run;
}

}  // namespace

TEST(DamagedInstall, AnEssentialFileRefusedStopsTheLaunchNamingIt) {
    const std::string realTuning = slurp(eng::FileUtils::shared().resourceRoot() + "/hd/s.bin");
    // The truncated case keeps 12 bytes, which is a real cut only if the file is longer. This also
    // stops the test when the file could not be read.
    ASSERT_GT(realTuning.size(), 12u);
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas that capture nothing, so the real tuning
        // bytes are handed in as an argument.
        void (*damage)(const ResourceOverlay&, const std::string& tuning);
        const char* message;  // null: the game plays on
    } cases[] = {
        {"a refused shapes.plist",
         [](const ResourceOverlay& r, const std::string&) { r.replace("shapes.plist", bytesOf("<plist><dict>")); },
         "glimmerdrops: damaged install: shapes.plist is missing or refused\n"},
        {"a truncated s.bin",
         [](const ResourceOverlay& r, const std::string& tuning) { r.replace("s.bin", bytesOf(tuning.substr(0, 12))); },
         "glimmerdrops: damaged install: s.bin holds 1 of the 7 tuning values\n"},
        {"an empty s.bin", [](const ResourceOverlay& r, const std::string&) { r.replace("s.bin", {}); },
         "glimmerdrops: damaged install: s.bin holds 0 of the 7 tuning values\n"},
        {"a level container cut inside its table",
         [](const ResourceOverlay& r, const std::string&) {
             r.replace("game_c.bin", {0x00, 0x48, 0x00});
         },
         "glimmerdrops: damaged install: game_c.bin is missing or its block table is cut short\n"},
        {"no map", [](const ResourceOverlay& r, const std::string&) { r.remove("c.bin"); },
         "glimmerdrops: damaged install: c.bin is missing or its block table is cut short\n"},
        {"a map whose only page lies past the end",
         [](const ResourceOverlay& r, const std::string&) {
             r.replace("c.bin", {0x00, 0x01, 0x00, 0x00, 0x10, 0x00});
         },
         "glimmerdrops: damaged install: c.bin holds no block that can be read\n"},
        {"no monthly stages container", [](const ResourceOverlay& r, const std::string&) { r.remove("game_mc.bin"); },
         "glimmerdrops: damaged install: game_mc.bin is missing or its block table is cut short\n"},
        {"the game's face is not a font",
         [](const ResourceOverlay& r, const std::string&) { replaceFont(r, "MarkerFelt-Wide.ttf", "not a font"); },
         "glimmerdrops: damaged install: the font MarkerFelt-Wide.ttf is missing or cannot be opened\n"},
        {"a picture missing", [](const ResourceOverlay& r, const std::string&) { r.remove("menu.png"); }, nullptr},
        {"a sound missing", [](const ResourceOverlay& r, const std::string&) { r.remove("bubble_bomb.mp3"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are new for each case, so one damage does not carry over into the next, and
        // a dump or record found afterwards can only come from this run.
        const ResourceOverlay resources;
        c.damage(resources, realTuning);
        const TempDir data;
        const GameRun run = runGame(resources.root(), data);
        if (c.message) {
            EXPECT_EQ(run.status, 2);
            // The whole text is compared, so a second message or a different file name fails too.
            EXPECT_EQ(run.printed, c.message);
            EXPECT_FALSE(std::filesystem::exists(data.file("state.json"))) << "no dump of a launch that stopped";
            EXPECT_FALSE(std::filesystem::exists(data.file("vorlan3_record.bin"))) << "the record is untouched";
        } else {
            EXPECT_EQ(run.status, 0) << run.printed;
            // The missing file may be logged, but not in a line with the program's own prefix.
            EXPECT_EQ(run.printed, "");
            // With the exit status of 0, the dump shows that the game got past its launch and ran
            // on to writing its state.
            EXPECT_TRUE(std::filesystem::exists(data.file("state.json")));
        }
    }
}
