// The level editor driven through the test host as a designer drives it:
// touches on the palette, the field and the panel's buttons at design
// coordinates, frames stepped; the field painted, erased, undone and redone,
// a broken rule marked on its cell, the level saved, compiled by levelc and
// played by the game, played from the editor and back, and the bot's
// verdict next to gd_balance's for the same seeds. Screenshots of the editor
// go to build/shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../tools/balance/BalanceRuns.h"
#include "../../tools/editor/EditorSession.h"
#include "../../tools/editor/LevelOverlay.h"
#include "../level/level_play_support.h"
#include "actors/CActor.h"
#include "actors/CScene.h"
#include "desktop/DesktopHost.h"
#include "engine/director/Director.h"
#include "support/ResourceOverlay.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

using editor::EditorScreen;
using editor::EditorSession;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* kField =
    "# A level made in the editor's tests.\n"
    "bubbles 20\n"
    "target 900\n"
    "field\n"
    "0 0 1 1 2 2 0 0 1 1\n"
    " 0 1 1 2 2 0 0 1 1 .\n";

// The editor on a headless test host, on a level file of its own.
class Editor : public ::testing::Test {
protected:
    void open(const std::string& text, const std::string& name = "edited.txt", bool pixels = true, int seeds = 2) {
        m_file = m_dir.write(name, text);
        EditorScreen::Setup setup;
        setup.levelFile = m_file;
        setup.gameBinary = GD_GAME_BINARY;
        setup.seeds = seeds;
        setup.jobs = 2;
        TestHost::Options o;
        o.pixels = pixels;
        o.width = EditorSession::WINDOW_WIDTH;
        o.height = EditorSession::WINDOW_HEIGHT;
        o.prepareHost = [this, setup](DesktopHost& host) { m_session = std::make_unique<EditorSession>(host, setup); };
        m_host = std::make_unique<TestHost>(o);
        ASSERT_TRUE(m_session && m_session->ok()) << (m_session ? m_session->error() : "no session");
        m_host->step(3);
        ASSERT_EQ(CSceneManager::sharedSceneManager()->currentScreen, screen());
    }
    void TearDown() override {
        m_session.reset();
        m_host.reset();
    }
    EditorScreen* screen() { return m_session->screen(); }
    const editor::LevelDocument& doc() { return screen()->model().document(); }
    void tap(const eng::Point& p) {
        m_host->tap(p.x, p.y);
        m_host->step();
    }
    void tapCell(int row, int column) { tap(screen()->cellCentre(row, column)); }
    void pick(char kind) { tap(screen()->swatchCentre(kind)); }
    void press(const char* control) { tap(screen()->controlCentre(control)); }
    // A drag over the cells, one frame per cell.
    void drag(const std::vector<std::pair<int, int>>& cells, int finger = 0) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const eng::Point p = screen()->cellCentre(cells[i].first, cells[i].second);
            if (i == 0)
                m_host->host().touchBegan(p, finger);
            else
                m_host->host().touchMoved(p, finger);
            m_host->step();
        }
        m_host->host().touchEnded(screen()->cellCentre(cells.back().first, cells.back().second), finger);
        m_host->step(2);
    }

    TempDir m_dir{"gd-editor"};
    std::string m_file;
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<EditorSession> m_session;
};

TEST_F(Editor, PaintsErasesUndoesAndRedoesByTouches) {
    open(kField);
    m_host->screenshot(TestHost::shotPath("editor_level"));
    pick('B');
    tapCell(2, 3);
    EXPECT_EQ(doc().cellAt(2, 3), 'B');
    pick('2');
    drag({{2, 4}, {2, 5}, {2, 6}, {2, 7}});
    EXPECT_EQ(doc().cellAt(2, 5), '2');
    EXPECT_EQ(doc().cellAt(2, 7), '2');
    // The right button (its own finger) erases, whatever the brush.
    drag({{0, 0}, {0, 1}}, DesktopHost::SECONDARY_FINGER);
    EXPECT_EQ(doc().cellAt(0, 0), '.');
    EXPECT_EQ(doc().cellAt(0, 1), '.');
    // So does the eraser swatch, with the left button.
    pick('.');
    tapCell(1, 8);
    EXPECT_EQ(doc().cellAt(1, 8), '.');

    press("undo");
    EXPECT_EQ(doc().cellAt(1, 8), '1');
    press("undo");  // the whole erasing drag at once
    EXPECT_EQ(doc().cellAt(0, 0), '0');
    EXPECT_EQ(doc().cellAt(0, 1), '0');
    press("undo");
    EXPECT_EQ(doc().cellAt(2, 5), '.');
    press("redo");
    EXPECT_EQ(doc().cellAt(2, 4), '2');
    EXPECT_EQ(doc().cellAt(2, 7), '2');
    EXPECT_EQ(doc().cellAt(0, 0), '0');
    // The keys do the same.
    m_host->host().otherKey('z', true, false);
    EXPECT_EQ(doc().cellAt(2, 4), '.');
    m_host->host().otherKey('y', true, false);
    EXPECT_EQ(doc().cellAt(2, 4), '2');
    // A touch off the field and the panel paints nothing; the header steps.
    press("budget+");
    press("target-");
    EXPECT_EQ(doc().header.bubbles, 21);
    EXPECT_EQ(doc().header.target, 890);
    press("item0");
    EXPECT_EQ(doc().header.itemCode, 112);
}

TEST_F(Editor, ShowsABrokenRuleOnItsCell) {
    open(kField);
    EXPECT_TRUE(screen()->markedCells().empty());
    pick('3');
    tapCell(5, 4);  // rows 3 to 5 are empty: it hangs from nothing
    m_host->step(2);
    const std::vector<levels::Cell> marked = screen()->markedCells();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0], (levels::Cell{5, 4}));
    EXPECT_NE(screen()->statusText().find("row 6, column 5: not connected to the ceiling"), std::string::npos)
        << screen()->statusText();
    // Play and the verdict wait for a level the compiler takes.
    EXPECT_FALSE(screen()->play());
    EXPECT_FALSE(screen()->startVerdict());
    m_host->step(2);
    m_host->screenshot(TestHost::shotPath("editor_broken_rule"));
    // Hanging it from the field mends it.
    for (int row : {2, 3, 4}) tapCell(row, 4);
    EXPECT_TRUE(screen()->markedCells().empty());
}

TEST(EditorFile, ALevelFileTooLargeOrUnreadableIsRefusedWithItsName) {
    TempDir dir("gd-editor");
    std::string error;
    EditorScreen::Setup setup;
    setup.levelFile = dir.write("huge.txt", std::string(EditorScreen::MAX_SOURCE_BYTES + 1, '0'));
    EXPECT_EQ(EditorScreen::create(setup, error), nullptr);
    EXPECT_NE(error.find("huge.txt: larger than a level source"), std::string::npos) << error;
    setup.levelFile = dir.path();  // a folder, not a file
    error.clear();
    EXPECT_EQ(EditorScreen::create(setup, error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// Five bubbles of one colour: one shot clears the field.
const char* kOneShot = "bubbles 12\ntarget 100\nfield\n. . . . . . . . . .\n";

TEST_F(Editor, SavesALevelThatLevelcCompilesAndTheGamePlays) {
    open(kOneShot, "stage_new.txt", false);
    pick('4');
    drag({{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}});
    press("save");
    const std::string saved = slurp(m_file);
    EXPECT_EQ(saved, "bubbles 12\ntarget 100\nfield\n. . 4 4 4 4 4 . . .\n");
    m_session.reset();
    m_host.reset();

    const std::string container = m_dir.file("game_c.bin");
    const std::string command = std::string(GD_LEVELC_BINARY) + " " + container + " " + m_file;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(container, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ResourceOverlay resources;
    resources.replace("game_c.bin", bytes);
    TestHost::Options o;
    o.pixels = false;
    o.resources = resources.root();
    o.level = 1;
    o.autoplay = true;
    TestHost game(o);
    ASSERT_TRUE(playtest::stepUntilState(game, CGameScene::GAME_STATE_NORMAL));
    EXPECT_EQ(playtest::game()->m_bubbleList->count(), 5u);
    ASSERT_TRUE(playtest::stepUntilState(game, CGameScene::GAME_STATE_RESULT, 60 * 60));
    // The bot clears the saved field (the target is the map marker's of level 1).
    EXPECT_TRUE(game.logContains("the field is cleared"));
}

// Where the bubbles of a field show, sorted.
std::vector<std::pair<float, float>> bubblePlaces(eng::Array* actors) {
    std::vector<std::pair<float, float>> places;
    for (eng::Ref* r : *actors) {
        const CActor* actor = static_cast<CActor*>(r);
        if (actor->m_kind == KIND_BUBBLE && actor->getPosition().x < editor::EditorLayout::FIELD_WIDTH)
            places.push_back({actor->getPosition().x, actor->getPosition().y});
    }
    std::sort(places.begin(), places.end());
    return places;
}

TEST_F(Editor, PlaysTheLevelInTheLevelScreenAndComesBackAtItsEnd) {
    open(kOneShot, "stage_new.txt", false);
    pick('1');
    drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    tapCell(1, 1);
    tapCell(1, 2);
    m_host->step(2);
    const std::vector<std::pair<float, float>> drawn = bubblePlaces(CScene::sharedScene()->actorList());
    ASSERT_EQ(drawn.size(), 7u);
    press("play");
    ASSERT_TRUE(screen()->playing());
    ASSERT_TRUE(playtest::stepUntilState(*m_host, CGameScene::GAME_STATE_NORMAL));
    EXPECT_EQ(playtest::game()->m_curLevel, editor::LevelOverlay::DEFAULT_LEVEL_ID - 1);
    // The level screen puts every bubble where the editor showed it.
    EXPECT_EQ(bubblePlaces(playtest::game()->m_bubbleList), drawn);
    EXPECT_EQ(playtest::game()->m_bubbleCount, 12);
    m_host->stepSeconds(1);
    playtest::fireUp(*m_host);
    ASSERT_TRUE(playtest::stepUntilState(*m_host, CGameScene::GAME_STATE_WIN_RESULT, 60 * 60));
    m_host->stepSeconds(0.5f);
    playtest::pressAndWait(*m_host, playtest::node("game_win"), 4);
    m_host->step(5);
    EXPECT_FALSE(screen()->playing());
    EXPECT_EQ(CSceneManager::sharedSceneManager()->currentScreen, screen());
    EXPECT_EQ(eng::Director::shared().getWinSize().width, editor::EditorLayout::WIDTH);
    // The editor goes on where it was.
    EXPECT_EQ(doc().cellAt(0, 4), '1');
    pick('2');
    tapCell(1, 0);
    EXPECT_EQ(doc().cellAt(1, 0), '2');
}

// The runs of gd_balance for `level` and `seeds`, read from its runs file.
std::vector<balance::Run> balanceRuns(const TempDir& dir, int level, int seeds) {
    const std::string runs = dir.file("runs.csv");
    const std::string command = std::string(GD_BALANCE_BINARY) + " --game " + GD_GAME_BINARY + " --jobs 2 --seeds " +
                                std::to_string(seeds) + " --levels " + std::to_string(level) + " --report " +
                                dir.file("b.md") + " --chart " + dir.file("b.png") + " --runs " + runs + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::vector<balance::Run> out;
    std::ifstream in(runs);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        balance::Run r;
        int played = 0, won = 0, cleared = 0;
        if (std::sscanf(line.c_str(), "%d,%u,%d,%d,%d,%d,%d,%d,%d,%d", &r.level, &r.seed, &played, &won, &cleared,
                        &r.stars, &r.score, &r.target, &r.budget, &r.shots) != 10)
            continue;
        r.played = played, r.won = won, r.cleared = cleared;
        out.push_back(r);
    }
    return out;
}

TEST_F(Editor, TheVerdictOnAShippedLevelIsGdBalancesForTheSameSeeds) {
    constexpr int LEVEL = 2, SEEDS = 3;
    const std::string shipped = std::string(GD_SOURCE_DIR) + "/assets/levels/normal/level02.txt";
    std::filesystem::create_directories(m_dir.file("normal"));
    open(slurp(shipped), "normal/level02.txt", true, SEEDS);
    ASSERT_EQ(screen()->levelId(), LEVEL);
    press("verdict");
    ASSERT_NE(screen()->verdict(), nullptr);
    // The bot's games run as processes of their own, on the wall clock: the
    // frames stepped here say nothing of how far they are on a busy machine.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!screen()->verdict()->done() && std::chrono::steady_clock::now() < giveUp) {
        m_host->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(screen()->verdict()->done());
    m_host->step(2);
    m_host->screenshot(TestHost::shotPath("editor_verdict"));
    const editor::VerdictResult verdict = screen()->verdict()->result();

    const std::vector<balance::Run> runs = balanceRuns(m_dir, LEVEL, SEEDS);
    ASSERT_EQ(runs.size(), static_cast<size_t>(SEEDS));
    const balance::LevelRow expected = balance::summarise(LEVEL, runs);
    const balance::LevelRow& got = verdict.row;
    EXPECT_EQ(got.runs, SEEDS);
    EXPECT_EQ(got.wins, expected.wins);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(got.starCount[s], expected.starCount[s]) << s << " stars";
    EXPECT_EQ(got.medianScore, expected.medianScore);
    EXPECT_EQ(got.medianShots, expected.medianShots);
    EXPECT_EQ(got.mostShots, expected.mostShots);
    EXPECT_EQ(got.tight, expected.tight);
    EXPECT_EQ(got.budget, expected.budget);
    EXPECT_EQ(got.target, expected.target);
    EXPECT_EQ(verdict.suggestedBudget, balance::tunedBudget(LEVEL, expected.budget, runs));
    EXPECT_EQ(verdict.suggestedTarget, balance::tunedTarget(LEVEL, expected.target, runs));
}

}  // namespace
