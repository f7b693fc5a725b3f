// The desktop host's own habits: renderer choice, the back key (Esc) through
// the host's key path, fullscreen (F11) in a real window.
#include <gtest/gtest.h>

#include "desktop/DesktopHost.h"
#include "desktop/HostOptions.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererChoice.h"
#include "map/CMapScene.h"
#include "map/map_support.h"
#include "shell/CGameApp.h"
#include "shell/CMenuScene.h"
#include "shell/CSplashScene.h"
#include "support/TempDir.h"
#include "ui/UiTestSupport.h"

using uitest::cache;
using uitest::currentScreen;

TEST(RendererChoice, SoftwareRasterizersAreToldFromHardware) {
    // The table includes near misses: the Intel row contains "Mesa" and the AMD row "LLVM 15.0.6",
    // words that software rows contain too, yet both are hardware. Neither word alone may decide
    // the answer.
    struct Case {
        const char* glRenderer;
        bool software;
    } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                 {"softpipe", true},
                 {"Software Rasterizer", true},
                 {"Mesa swrast", true},
                 {"SwiftShader Device (Subzero)", true},
                 {"GDI Generic", true},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                 {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
                 {"", false}};
    for (const Case& c : cases) EXPECT_EQ(eng::isSoftwareRasterizer(c.glRenderer), c.software) << c.glRenderer;
}

TEST(RendererChoice, OptionsTakeTheRendererAndFullscreen) {
    struct Case {
        std::vector<const char*> args;
        bool accepted;
        eng::RendererChoice renderer;
        bool fullscreen;
    } cases[] = {
        {{}, true, eng::RendererChoice::Auto, false},
        {{"--renderer", "auto"}, true, eng::RendererChoice::Auto, false},
        {{"--renderer", "accelerated"}, true, eng::RendererChoice::Accelerated, false},
        {{"--renderer", "software", "--fullscreen"}, true, eng::RendererChoice::Software, true},
        {{"--renderer", "opengl"}, false, eng::RendererChoice::Auto, false},
        {{"--renderer"}, false, eng::RendererChoice::Auto, false},
    };
    for (const Case& c : cases) {
        // The program name takes argv[0], so the row holding only "--renderer" gives a count of 2
        // with the value missing, and the parse has to fail.
        std::vector<char*> argv{const_cast<char*>("glimmerdrops")};
        for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
        // Options are made afresh for each row, so a renderer or fullscreen flag set by one row
        // cannot carry over into the next.
        HostOptions options;
        std::string error;
        ASSERT_EQ(parseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.accepted)
            << (c.args.empty() ? "(none)" : c.args.back());
        // For a refused row only the error text is checked; its renderer and fullscreen columns
        // are never compared.
        if (!c.accepted) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options.renderer, c.renderer);
        EXPECT_EQ(options.fullscreen, c.fullscreen);
    }
}

TEST(BackKey, EscClosesTheTopmostAlertAsItsButtonWould) {
    TestHost host(uitest::options());
    host.step(2);
    cache()->removeAllNodes();  // whatever notice the launch put up
    // Both alerts hang on the same screen and differ in type and name, so the order of adding is
    // what puts the second on top. The last argument is the name the lookups below use.
    eng::Node* below =
        cache()->addAlertViewFromFile(1, nullptr, "first", currentScreen(), nullptr, "NetworkConnectAlert");
    eng::Node* above = cache()->addAlertViewFromFile(3, nullptr, "second", currentScreen(), nullptr, "FreeNotice");
    ASSERT_NE(below, nullptr);
    ASSERT_NE(above, nullptr);
    // Sounds from the launch are dropped, so the button sound found below can only come after the
    // Escape press.
    host.clearSounds();

    host.host().keyDown(HostKey::Escape);
    host.step();
    EXPECT_EQ(cache()->UINodeByName("FreeNotice"), nullptr) << "the alert added last is on top";
    EXPECT_NE(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    EXPECT_TRUE(host.playedEffect("button.mp3"));

    host.host().keyDown(HostKey::Escape, false, true);  // a held key's repeat does not go back again
    host.step();
    EXPECT_NE(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    // A fresh press closes the alert that the repeat left open, which shows that the repeat was
    // ignored and not that this alert cannot be closed.
    host.host().keyDown(HostKey::Escape);
    host.step();
    EXPECT_EQ(cache()->UINodeByName("NetworkConnectAlert"), nullptr);

    // Nothing open on the title: the back key asks nothing and stays.
    host.host().keyDown(HostKey::Escape);
    host.step(2);
    EXPECT_EQ(currentScreen(), CMenuScene::sharedScene());
    EXPECT_EQ(cache()->nodeCount(), 0u);
}

TEST(BackKey, AWaitingBoxStaysAndTheStoryIsNotSkipped) {
    TestHost host(uitest::options());
    host.step(2);
    // A launch notice left open could take the Escape in place of the waiting box.
    cache()->removeAllNodes();
    cache()->addAlertViewFromFile(0, nullptr, "wait", currentScreen(), nullptr, "NETWORK_CONNECTING");
    host.host().keyDown(HostKey::Escape);
    host.step();
    EXPECT_NE(cache()->UINodeByName("NETWORK_CONNECTING"), nullptr) << "a waiting box has no way out";
    // Escape left the box up, so it is removed by name before the title is tapped.
    cache()->removeAlertNode("NETWORK_CONNECTING");

    host.tap(160, 240);  // title -> story
    host.step(30);
    // The last check only means something if the story was reached, so the test stops here
    // otherwise.
    ASSERT_EQ(currentScreen(), CSplashScene::sharedScene());
    host.host().keyDown(HostKey::Escape);
    host.step(2);
    EXPECT_EQ(currentScreen(), CSplashScene::sharedScene()) << "the story's skip button is no dialog";
}

// A real window on SDL's dummy video driver (the tests run with it).
TEST(Fullscreen, F11SwitchesAndBackWithTheLetterboxUnchanged) {
    // Declared before the host, so the directory outlives it: locals are destroyed in reverse
    // order.
    TempDir data("gd-fullscreen");
    HostOptions options;
    options.dataDir = data.path();
    options.renderer = eng::RendererChoice::Software;
    options.seedGiven = true;
    options.width = 480;
    options.height = 800;
    DesktopHost host(options);
    ASSERT_TRUE(host.boot());
    eng::Renderer& renderer = eng::Renderer::shared();
    ASSERT_TRUE(renderer.hasWindow()) << "SDL's dummy video driver opens windows";
    host.stepFrame();
    EXPECT_TRUE(renderer.windowShown());
    EXPECT_EQ(renderer.rendererTaken(), "software");

    // These values are taken in the window before the first F11 and serve as the baseline for both
    // switches.
    const float scale = CGameApp::staticScissorScale();
    const float offsetX = CGameApp::staticScissorOffsetX();
    const float offsetY = CGameApp::staticScissorOffsetY();
    // The 320 x 480 design fits a 480 x 800 window at the smaller of 480/320 = 1.5 and 800/480 =
    // 1.67. At 1.5 it is 720 pixels high, which leaves 80, or 40 above and 40 below.
    EXPECT_FLOAT_EQ(scale, 1.5f);
    EXPECT_FLOAT_EQ(offsetY, 40.0f);
    const float viewScale = renderer.viewScale();
    // The first press must enter fullscreen and the second must leave it, with the same checks
    // after each.
    for (bool expected : {true, false}) {
        host.keyDown(HostKey::F11);
        host.stepFrame();
        EXPECT_EQ(renderer.isFullscreen(), expected);
        // The comparison is exact, unlike the FLOAT_EQ above: a switch must give back the very
        // same values, not merely close ones.
        EXPECT_EQ(CGameApp::staticScissorScale(), scale);
        EXPECT_EQ(CGameApp::staticScissorOffsetX(), offsetX);
        EXPECT_EQ(CGameApp::staticScissorOffsetY(), offsetY);
        EXPECT_EQ(renderer.viewScale(), viewScale);
        EXPECT_EQ(renderer.pixelWidth(), 480);
        EXPECT_EQ(renderer.pixelHeight(), 800);
    }
    // This test calls boot and stepFrame by hand instead of run(), so it also calls shutdown
    // itself, while the data directory still exists.
    host.shutdown();
}

// On the map the back key closes the level start dialog, as its close
// button does; with nothing open it leaves the map as it is.
TEST(BackKey, EscClosesTheLevelStartDialogAndOtherwiseLeavesTheMapAlone) {
    TestHost host(maptest::options());
    maptest::openMap(host);
    maptest::tapMarker(host, 1);
    // Without this the later check for STATE_BROWSE would also pass if the tap had never opened
    // the dialog.
    ASSERT_EQ(maptest::map()->state, CMapScene::STATE_READY);
    host.stepSeconds(0.3f);  // past the button lock of the tap's own release
    host.host().keyDown(HostKey::Escape);
    host.step();
    // State and node are checked separately, since closing has to do both: return the map to
    // browsing and take the dialog away.
    EXPECT_EQ(maptest::map()->state, CMapScene::STATE_BROWSE);
    EXPECT_EQ(maptest::node("ready"), nullptr);

    // Waiting again makes sure the second Escape does nothing because no dialog is open, and not
    // because it falls within a button lock.
    host.stepSeconds(0.3f);
    host.host().keyDown(HostKey::Escape);
    host.step(2);
    EXPECT_TRUE(maptest::onMap());
    EXPECT_EQ(maptest::map()->state, CMapScene::STATE_BROWSE);
}
