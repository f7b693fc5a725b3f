// The desktop program's rope scene (`--demo rope`) drawn headless at 640 x
// 960, saved as shots/rope_demo.png: the rope between the two pegs is read
// back column by column, with no column missing and neighbouring columns
// touching (no gap at a joint), and it sags well below its pegs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "desktop/DesktopHost.h"
#include "desktop/HostOptions.h"
#include "desktop/RopeDemo.h"
#include "engine/render/Renderer.h"
#include "support/TempDir.h"

namespace {

// The rope's hemp against the scene's blue: red well above blue.
bool isRope(const eng::Color4B& c) { return c.r > 120 && c.r > c.b + 50; }

struct ColumnRun {
    int top = -1, bottom = -1;  // pixel rows from the top; -1 when the column has no rope
};

TEST(RopeDemo, HangingRopeIsDrawnWholeAndSags) {
    TempDir data("gd-demo");
    HostOptions options;
    options.headless = true;
    options.dataDir = data.path();
    options.seedGiven = true;
    options.demo = "rope";
    DesktopHost host(options);
    ASSERT_TRUE(host.boot());
    for (int i = 0; i < 300; ++i) host.stepFrame();
    std::filesystem::create_directories("shots");
    EXPECT_TRUE(host.saveScreenshot("shots/rope_demo.png"));

    // Scale 2: design (x, y) is pixel (2x, 960 - 2y). The rope between the
    // pegs hangs above the anchor of the swinging one.
    using L = RopeDemo::Layout;
    const int pegRow = 960 - static_cast<int>(2 * L::PEG_Y);
    const int lastRow = 960 - static_cast<int>(2 * (L::ANCHOR_Y + 10));
    const int from = static_cast<int>(2 * L::PEG_LEFT_X) + 8, to = static_cast<int>(2 * L::PEG_RIGHT_X) - 8;
    eng::Renderer& renderer = eng::Renderer::shared();
    ColumnRun previous;
    int lowest = 0;
    for (int x = from; x <= to; ++x) {
        ColumnRun run;
        for (int y = pegRow - 10; y < lastRow; ++y) {
            eng::Color4B c;
            ASSERT_TRUE(renderer.readLastFramePixel(x, y, c));
            if (!isRope(c)) continue;
            if (run.top < 0) run.top = y;
            run.bottom = y;
        }
        ASSERT_GE(run.top, 0) << "no rope in column " << x;
        if (previous.top >= 0) {
            ASSERT_TRUE(run.top <= previous.bottom + 1 && previous.top <= run.bottom + 1)
                << "gap between columns " << x - 1 << " and " << x;
        }
        lowest = std::max(lowest, run.bottom);
        previous = run;
    }
    EXPECT_GT(lowest, pegRow + 2 * 40) << "the rope sags more than 40 units below its pegs";
    host.shutdown();
}

TEST(RopeDemo, UnknownSceneNameIsRefused) {
    HostOptions options;
    std::string error;
    const char* good[] = {"glimmerdrops", "--demo", "rope"};
    ASSERT_TRUE(parseHostOptions(3, const_cast<char**>(good), options, error)) << error;
    EXPECT_EQ(options.demo, "rope");
    const char* bad[] = {"glimmerdrops", "--demo", "ropes"};
    EXPECT_FALSE(parseHostOptions(3, const_cast<char**>(bad), options, error));
    EXPECT_NE(error.find("rope"), std::string::npos) << error;
    EXPECT_FALSE(RopeDemo::start("nothing"));
}

}  // namespace
