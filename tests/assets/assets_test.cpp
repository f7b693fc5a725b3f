// The generated resource set: every sound of the sound table, the images the
// art tool draws, and the exact cell sizes of the digit atlases.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/QPLKit.h"

namespace {

// An unset or empty GD_RESOURCES falls back to the directory built into the test. The result ends
// in a slash, so file names are appended directly.
std::string hdDir() {
    const char* root = std::getenv("GD_RESOURCES");
    return std::string(root && *root ? root : GD_DEFAULT_RESOURCES) + "/hd/";
}

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check the size or contents. Binary mode keeps line-end conversion from altering the bytes.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The -1 defaults mean that a missing or unreadable image can neither match an expected size nor
// pass a check for a width above 0.
struct Size {
    int width = -1, height = -1;
};

// Width and height from a PNG's IHDR chunk; -1 when the file is not a PNG.
Size pngSize(const std::string& path) {
    std::string bytes = readAll(path);
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes cover the 8-byte signature, the chunk's length and type at 8 and 12, and the width
    // and height at 16 and 20, so the reads below stay inside the string.
    if (bytes.size() < 24 || bytes.compare(0, 8, std::string(signature, 8)) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {};
    // PNG stores numbers with the high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640. The
    // uint8_t casts matter where char is signed, since 0x80 would otherwise become -128 and spoil
    // the upper bits.
    auto be32 = [&](size_t at) {
        return static_cast<int>((uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) |
                                (uint8_t(bytes[at + 2]) << 8) | uint8_t(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

// The sound files of the kit's table (the item names that follow them are no files).
std::vector<std::string> soundFiles() {
    std::vector<std::string> files;
    for (int i = 0; i < KIT_SOUND_FILE_COUNT; ++i) files.push_back(QPLKit::soundName(i));
    return files;
}

// Accepts an ID3 tag or a bare frame, whose header starts with eleven set bits: 0xff, then a byte
// such as 0xfb, where 0xfb & 0xe0 is 0xe0. Only the start is examined; whether the sound decodes
// is tested separately further down.
bool looksLikeMp3(const std::string& bytes) {
    if (bytes.size() < 4) return false;
    if (bytes.compare(0, 3, "ID3") == 0) return true;
    return uint8_t(bytes[0]) == 0xff && (uint8_t(bytes[1]) & 0xe0) == 0xe0;
}

}  // namespace

TEST(GeneratedAssets, SoundTableHasFiftyNineDistinctMp3s) {
    const std::vector<std::string> files = soundFiles();
    ASSERT_EQ(files.size(), 59u);
    std::set<std::string> contents;
    for (const std::string& name : files) {
        std::string bytes = readAll(hdDir() + name);
        EXPECT_TRUE(looksLikeMp3(bytes)) << name << " is missing or not an MP3";
        contents.insert(bytes);
    }
    // Identical contents collapse into one set entry, so a sound copied under a second name makes
    // the set smaller than the table.
    EXPECT_EQ(contents.size(), files.size()) << "two sounds share the same file contents";
}

// The loops are whole bars long once decoded: the encoder's gapless tag
// strips its padding, so the end meets the start without a gap.
TEST(GeneratedAssets, MusicLoopsAreWholeBarsOfTwentyToFortySeconds) {
    // The dummy driver lets the test run on a machine without a sound device. The final 0 keeps a
    // driver that is already set in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    struct Loop {
        const char* name;
        double bpm;
        int bars;
    };
    const Loop loops[] = {
        {"map_bg.mp3", 108, 16}, {"stage1.mp3", 120, 16}, {"stage2.mp3", 100, 16}, {"stage3.mp3", 126, 16}};
    for (const Loop& loop : loops) {
        Mix_Music* music = Mix_LoadMUS((hdDir() + loop.name).c_str());
        ASSERT_NE(music, nullptr) << loop.name << ": " << Mix_GetError();
        double seconds = Mix_MusicDuration(music);
        EXPECT_GE(seconds, 20.0) << loop.name;
        EXPECT_LE(seconds, 40.0) << loop.name;
        // Four beats a bar: 16 bars at 120 bpm are 64 beats of half a second, 32 seconds. The 5 ms
        // tolerance is far below one MP3 frame, about 26 ms at 44100 Hz, so a single frame of
        // leftover padding fails.
        EXPECT_NEAR(seconds, loop.bars * 4 * 60.0 / loop.bpm, 0.005) << loop.name;
        Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Every sound decodes and none reaches full scale: the mix never clips.
TEST(GeneratedAssets, SoundsDecodeWithoutClipping) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The format is fixed to signed 16-bit in native byte order, because SDL_mixer converts loaded
    // chunks to the device format and the loop below reads them as int16_t.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    for (const std::string& name : soundFiles()) {
        Mix_Chunk* chunk = Mix_LoadWAV((hdDir() + name).c_str());
        ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        const int16_t* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        int peak = 0;
        // alen counts bytes, two to a sample, and the samples of both channels are interleaved, so
        // one pass covers left and right. As an int, -32768 becomes a peak of 32768, which the
        // upper bound also rejects.
        for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        EXPECT_GT(peak, 3000) << name << " is nearly silent";
        EXPECT_LT(peak, 32767) << name << " clips";
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(GeneratedAssets, DigitAtlasesHaveExactCells) {
    // name -> cell width, cell height, glyph count (ASCII from the first char).
    struct Atlas {
        const char* name;
        int cellW, cellH;
        char first;
    };
    const Atlas atlases[] = {
        {"number0.png", 12, 17, '.'}, {"number1.png", 20, 22, '.'}, {"number2.png", 18, 18, '.'},
        {"number3.png", 10, 13, '*'}, {"number5.png", 20, 35, '*'},
    };
    for (const Atlas& a : atlases) {
        Size size = pngSize(hdDir() + a.name);
        // From '.' (46) to ':' (58) there are 13 glyphs, from '*' (42) there are 17. So
        // number0.png must be 12 * 13 = 156 wide and number3.png 10 * 17 = 170.
        int glyphs = ':' - a.first + 1;  // every atlas runs up to ':'
        EXPECT_EQ(size.height, a.cellH) << a.name;
        EXPECT_EQ(size.width, a.cellW * glyphs) << a.name;
    }
}

TEST(GeneratedAssets, ImagesArePresentAtTheirSizes) {
    const std::map<std::string, Size> images = {
        {"menu.png", {640, 960}},
        {"bubble_title_English.png", {600, 280}},
        {"bubble_title_Japanese.png", {600, 280}},
        {"bubble_title_Chinese.png", {600, 280}},
        {"bubble_logo_English.png", {400, 186}},
        {"bubble_logo_Japanese.png", {400, 186}},
        {"bubble_logo_Chinese.png", {400, 186}},
        {"taptoplay.png", {220, 244}},
        {"loading3.png", {360, 80}},
        {"star.png", {48, 48}},
        {"star_side.png", {112, 112}},
        {"star_mid.png", {140, 140}},
        {"sound_on.png", {92, 96}},
        {"sound_off.png", {92, 96}},
        {"music_on.png", {92, 96}},
        {"music_off.png", {92, 96}},
        {"panel9.png", {128, 128}},
        {"spinner.png", {88, 88}},
        {"story_bg.png", {640, 960}},
        {"story_frame.png", {608, 248}},
    };
    for (const auto& [name, expected] : images) {
        Size size = pngSize(hdDir() + name);
        EXPECT_EQ(size.width, expected.width) << name;
        EXPECT_EQ(size.height, expected.height) << name;
    }
    for (int i = 0; i <= 8; ++i) {
        std::string small = "smallMap" + std::to_string(i) + ".png";
        EXPECT_EQ(pngSize(hdDir() + small).width, 360) << small;
        std::string bg = readAll(hdDir() + "game_bg" + std::to_string(i) + ".jpg");
        // Stops the test here when the file is missing, since the byte checks below would index
        // into an empty string.
        ASSERT_GE(bg.size(), 3u) << "game_bg" << i << ".jpg";
        EXPECT_EQ(uint8_t(bg[0]), 0xff);
        EXPECT_EQ(uint8_t(bg[1]), 0xd8);  // JPEG start of image
    }
}

TEST(GeneratedAssets, EveryNamedPictureExists) {
    std::vector<std::string> names = {
        "map_change_load.png", "game_side.png",   "play_ready.png",   "play_go.png",       "win_tip.png",
        "times_up.png",        "score_bar.png",   "game_coin.png",    "fog.png",           "alert_frame1.png",
        "help_arrow.png",      "help_hand.png",   "ninja_double.png", "ninja_tripple.png", "ninjaLine.png",
        "item_selected.png",   "item_normal.png", "level_star.png",   "level_star_bg.png", "map_arrow.png",
        "colud1.png",          "colud2.png",      "rope.png"};
    for (int n = 0; n <= 8; ++n)
        for (const char* pattern : {"swap_bubble%d.png", "game_top%d.png", "game_bottom%d.png"}) {
            char name[40];
            // The longest name, such as game_bottom8.png, has 16 characters, well within the
            // buffer; a longer pattern would be cut off and then fail as a missing picture.
            std::snprintf(name, sizeof name, pattern, n);
            names.push_back(name);
        }
    // A positive width needs a readable PNG header, so this proves more than that the file exists.
    for (const std::string& name : names) EXPECT_GT(pngSize(hdDir() + name).width, 0) << name;
}

TEST(GeneratedAssets, FontsCarryTheGameNames) {
    for (const char* name :
         {"fonts/MarkerFelt-Wide.ttf", "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf", "fonts/wqy-microhei.ttc"}) {
        // Only the size is checked: a missing or stub file fails, but the font itself is not
        // parsed.
        EXPECT_GT(readAll(hdDir() + name).size(), 10000u) << name;
    }
}
