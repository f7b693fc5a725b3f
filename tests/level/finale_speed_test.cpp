// The finale at the player's pace: a tap or Enter during the final fire and
// the count-up fast-forwards them, and the game ends exactly as it would
// have: the same state dump (what --dump-state writes) as the normal run.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/director/Director.h"
#include "level/level_play_support.h"
#include "support/TempDir.h"

using namespace playtest;

namespace {

enum class Hurry { None, Tap, Enter };

struct FinaleRun {
    std::string dump;  // without its frame count
    int finaleFrames = 0;
    bool everFast = false;
};

std::string withoutFrames(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return std::regex_replace(text.str(), std::regex("\"frames\" : [0-9]+"), "\"frames\" : -");
}

// Level 1 played by the autoplay player; in the finale the player hurries
// it (or not), until the result waits for its buttons.
FinaleRun play(Hurry hurry) {
    TempDir data("gd-finale");
    TestHost::Options o = options();
    o.level = 1;
    o.seed = 7;
    o.autoplay = true;
    o.dataDir = data.path();
    o.dumpStateFile = data.path() + "/dump.json";
    FinaleRun run;
    {
        TestHost host(o);
        for (int i = 0; i < 60 * 300 && !game()->inFinale(); ++i) host.step();
        EXPECT_TRUE(game()->inFinale());
        if (hurry == Hurry::Tap) host.tap(160, 300);
        if (hurry == Hurry::Enter) host.host().keyDown(HostKey::Enter);
        for (; run.finaleFrames < 60 * 120 && game()->inFinale(); ++run.finaleFrames) {
            run.everFast = run.everFast || game()->finaleFast();
            host.step();
        }
        EXPECT_FALSE(game()->inFinale());
        EXPECT_EQ(eng::Director::shared().getUpdatesPerFrame(), 1) << "normal speed for the result's buttons";
        host.step(30);
        host.quit();
    }
    run.dump = withoutFrames(o.dumpStateFile);
    return run;
}

}  // namespace

TEST(FinaleSpeed, ATapOrEnterInTheFinaleEndsTheLevelAsTheNormalFinaleDoes) {
    const FinaleRun normal = play(Hurry::None);
    ASSERT_FALSE(normal.dump.empty());
    EXPECT_FALSE(normal.everFast);
    EXPECT_NE(normal.dump.find("\"won\" : true"), std::string::npos) << normal.dump;
    for (Hurry hurry : {Hurry::Tap, Hurry::Enter}) {
        SCOPED_TRACE(hurry == Hurry::Tap ? "tap" : "enter");
        const FinaleRun fast = play(hurry);
        EXPECT_TRUE(fast.everFast);
        EXPECT_EQ(fast.dump, normal.dump);
        EXPECT_LT(fast.finaleFrames * 3, normal.finaleFrames) << fast.finaleFrames << " of " << normal.finaleFrames;
    }
}
