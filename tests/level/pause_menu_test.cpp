// The pause menu and the button lock of the level-play screen, pressed
// where the player sees them.
#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "engine/text/LabelText.h"
#include "level/level_play_support.h"
#include "map/CMapScene.h"

using namespace playtest;

// One host is walked through the whole story, each part starting in the state the last one left,
// so the order of the blocks matters. The numbers are child tags: 5 on the top bar pauses, 3 and 4
// in the pause menu resume and ask to quit, 2 and 3 in the question cancel and confirm.
TEST(PauseMenu, PausesResumesAndLeavesOnlyInPlay) {
    TestHost host(options());
    // The level is set up by hand here because startLevel returns with play already running, too
    // late to try the button during the preview.
    game()->setLevel(0, 25, 1500);
    CSceneManager::sharedSceneManager()->nextScene(game());
    host.step(3);
    // During the intro scroll the pause button does nothing.
    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_PREVIEW));
    host.stepSeconds(1.2f);
    pressAndWait(host, topBar(), 5);
    EXPECT_EQ(node("pause_menu"), nullptr);

    ASSERT_TRUE(stepUntilState(host, CGameScene::GAME_STATE_NORMAL));
    pressAndWait(host, topBar(), 5);
    ASSERT_NE(node("pause_menu"), nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_PAUSE);
    EXPECT_TRUE(host.playedEffect("button.mp3"));

    pressAndWait(host, node("pause_menu"), 3);
    EXPECT_EQ(node("pause_menu"), nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);

    // Quit asks first, naming the life; Cancel stays in the pause menu.
    const int lives = record()->lives;
    pressAndWait(host, topBar(), 5);
    pressAndWait(host, node("pause_menu"), 4);
    ASSERT_NE(node("QuitAlert"), nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_ALERT);
    auto* message = dynamic_cast<eng::LabelText*>(node("QuitAlert")->getChildByTag(1));
    ASSERT_NE(message, nullptr);
    // The search is case-sensitive and looks for an English word, so it depends on the default
    // options giving English texts.
    EXPECT_NE(message->getString().find("life"), std::string::npos) << message->getString();
    pressAndWait(host, node("QuitAlert"), 2);
    EXPECT_EQ(node("QuitAlert"), nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_PAUSE);
    EXPECT_EQ(CSceneManager::sharedSceneManager()->currentScreen, game());
    // Quit for good: the map, and the life stays spent.
    pressAndWait(host, node("pause_menu"), 4);
    pressAndWait(host, node("QuitAlert"), 3);
    host.step(3);
    EXPECT_EQ(CSceneManager::sharedSceneManager()->currentScreen, CMapScene::sharedScene());
    // The count was read while the level was running, so equality means that quitting neither
    // takes another life nor gives one back.
    EXPECT_EQ(record()->lives, lives);
}

namespace {

// An empty name matches every event of the kind. The search covers the sounds kept since the last
// clearSounds, so clear first when only new ones should count.
bool playedMusic(TestHost& host, eng::AudioEvent::Kind kind, const std::string& name = "") {
    for (const auto& e : host.sounds())
        if (e.kind == kind && (name.empty() || e.name == name)) return true;
    return false;
}

eng::Point pauseButton() { return onScreen(topBar(), 5); }
eng::Point bagButton() { return onScreen(node("item_bag"), 0); }

}  // namespace

// The last argument of the touch calls tells the fingers apart: 0 holds the pause button, 1 tries
// the bag. Finger 1 coming and going must not cancel finger 0, whose release still pauses.
TEST(PauseMenu, OneButtonAtATimeAndNoneRightAfterARelease) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, 4, 25, 1500));
    // A second finger on the bag while the pause button is held does nothing.
    host.touchDown(pauseButton().x, pauseButton().y, 0);
    host.step();
    host.touchDown(bagButton().x, bagButton().y, 1);
    host.step();
    host.touchUp(bagButton().x, bagButton().y, 1);
    host.step();
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
    host.touchUp(pauseButton().x, pauseButton().y, 0);
    host.step();
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_PAUSE);
    // The resume button within 0.2 seconds of that release does nothing.
    press(host, node("pause_menu"), 3);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_PAUSE);
    // The wait starts after the ignored press, so 0.25 seconds outlasts the 0.2 second lock even
    // if that press had started it again.
    host.stepSeconds(0.25f);
    press(host, node("pause_menu"), 3);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
}

TEST(PauseMenu, SwitchesSoundAndMusicAndTheBackKeyPausesAndResumes) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, 4, 25, 1500));
    CSceneManager::sharedSceneManager()->keyBackClicked();
    host.stepSeconds(0.3f);
    ASSERT_EQ(game()->state, CGameScene::GAME_STATE_PAUSE);
    eng::UserDefault& store = eng::UserDefault::shared();
    // Without this, music events from the level's start could satisfy the checks below.
    host.clearSounds();
    pressAndWait(host, node("pause_menu"), 2);
    // Each read passes the opposite of the expected value as its default: if the key had never
    // been written, this would return true and fail. The check therefore proves that the switch
    // stored its setting.
    EXPECT_FALSE(store.getBoolForKey("MyMusicOn", true));
    EXPECT_TRUE(playedMusic(host, eng::AudioEvent::Kind::StopMusic));
    pressAndWait(host, node("pause_menu"), 2);
    EXPECT_TRUE(store.getBoolForKey("MyMusicOn", false));
    EXPECT_TRUE(playedMusic(host, eng::AudioEvent::Kind::PlayMusic, "stage2.mp3"));
    pressAndWait(host, node("pause_menu"), 1);
    EXPECT_FALSE(store.getBoolForKey("MySoundOn", true));
    pressAndWait(host, node("pause_menu"), 1);
    // Each switch is pressed twice, so both settings end up on again.
    EXPECT_TRUE(store.getBoolForKey("MySoundOn", false));

    CSceneManager::sharedSceneManager()->keyBackClicked();
    host.stepSeconds(0.3f);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_NORMAL);
    EXPECT_EQ(node("pause_menu"), nullptr);
}

// A finger that was already on Resume when Quit level opened the question
// lets go afterwards: that is no answer, and the question still answers.
TEST(PauseMenu, AFingerLeftOnTheMenuDoesNotAnswerTheQuitQuestion) {
    TestHost host(options());
    ASSERT_TRUE(startLevel(host, 4, 25, 1500));
    pressAndWait(host, topBar(), 5);
    ASSERT_EQ(game()->state, CGameScene::GAME_STATE_PAUSE);
    // Both points are taken while the pause menu is up, because the fingers are released at these
    // places after the question has opened.
    const eng::Point resume = onScreen(node("pause_menu"), 3), quit = onScreen(node("pause_menu"), 4);
    host.touchDown(quit.x, quit.y, 0);
    host.step();
    // This finger lands while Quit is still held and stays down when Quit's release opens the
    // question, so its own release comes with the question already showing.
    host.touchDown(resume.x, resume.y, 1);
    host.step();
    host.touchUp(quit.x, quit.y, 0);
    host.step();
    ASSERT_NE(node("QuitAlert"), nullptr);
    // This outlasts the 0.2 second lock that follows a release. Without it the next release could
    // be ignored because of the lock, and the test would pass without trying the question itself.
    host.stepSeconds(0.25f);
    host.touchUp(resume.x, resume.y, 1);
    host.stepSeconds(0.25f);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_ALERT);
    ASSERT_NE(node("QuitAlert"), nullptr);
    // Cancel must still work, which shows that the stray release did not leave the question deaf
    // to real presses.
    pressAndWait(host, node("QuitAlert"), 2);
    EXPECT_EQ(node("QuitAlert"), nullptr);
    EXPECT_EQ(game()->state, CGameScene::GAME_STATE_PAUSE);
}
