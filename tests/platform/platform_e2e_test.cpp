// The platform side as the whole game meets it, through the headless host:
// what launch configures, what the background and the foreground send, the
// free offer's boxes, the analytics file, and a game on a device without
// network or without any platform method at all.
#include <gtest/gtest.h>
#include <json/json.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/HostOptions.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/UserDefault.h"
#include "level/CGameScene.h"
#include "network/CDevice.h"
#include "platform/CAppFlurry.h"
#include "record/CRecordManager.h"
#include "shell/QPLKit.h"
#include "ui/UiTestSupport.h"

using uitest::cache;

namespace {

// The launch test searches the log and the event parameters for this exact text, so it must not
// resemble anything the game writes by itself.
const char* const kTestKey = "TESTKEY7Q2W9E4R6T1YZ";

// The analytics key of this test's build setting, gone afterwards.
class ConfiguredKey {
public:
    // The last argument replaces a value already in the environment. The object has to exist
    // before the host is built, because launch reads the key.
    ConfiguredKey() { setenv("GD_ANALYTICS_KEY", kTestKey, 1); }
    // Declared before the host, the object is destroyed after it, so the variable stays set for
    // the host's whole life.
    ~ConfiguredKey() { unsetenv("GD_ANALYTICS_KEY"); }
};

TestHost::Options quiet(bool online) {
    TestHost::Options options = uitest::options(online);
    // A fixed time since boot, which going to the background is expected to store as lastTime. A
    // test that assigns its own scriptPlatform replaces this one and loses the fixed time.
    options.scriptPlatform = [](DesktopPlatform& platform) { platform.elapsedRealtime = 4321.25; };
    return options;
}

// Searches from the newest event back, as the same name can be sent more than once. Returns null
// when there is none; the pointer leads into the host's own list and holds only until that list
// changes.
const DesktopPlatform::Event* lastEvent(TestHost& host, const std::string& name) {
    const auto& events = host.platform().events;
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// From the title through the story to the map, then level 1 handed over as
// the level start dialog does; a shot aimed and fired.
void playLevelOne(TestHost& host) {
    host.step(2);
    host.tap(160, 240);  // title
    host.stepSeconds(1);
    host.tap(160, 240);  // story
    host.stepSeconds(1);
    CGameScene* level = CGameScene::sharedScene();
    // Level index 0 is level 1. The level has to be set before the scene is handed to the scene
    // manager.
    level->setLevel(0, 25, 1500);
    CSceneManager::sharedSceneManager()->nextScene(level);
    // Leaves time for the change of scene to finish, since the checks below need the level to be
    // the current screen.
    host.stepSeconds(3);
    ASSERT_EQ(CSceneManager::sharedSceneManager()->currentScreen, level);
    // The count below goes through this pointer, so a null list must end the helper here. A failed
    // ASSERT returns from this function only; the caller has to ask HasFatalFailure before it goes
    // on.
    ASSERT_NE(level->m_bubbleList, nullptr);
    EXPECT_GT(level->m_bubbleList->count(), 0u);
    // Press, move and release are kept frames apart, so that the game sees an aiming drag and not
    // one single touch. The two seconds afterwards let the shot run.
    host.touchDown(160, 200);
    host.step(2);
    host.touchMove(140, 220);
    host.step(2);
    host.touchUp(140, 220);
    host.stepSeconds(2);
}

}  // namespace

TEST(PlatformGame, LaunchConfiguresThePlatformAndStartsAnalyticsWithTheConfiguredKeyUnseen) {
    ConfiguredKey key;
    TestHost host(quiet(true));
    host.step(2);
    DesktopPlatform& platform = host.platform();
    EXPECT_FALSE(platform.appDebug);
    EXPECT_EQ(platform.gameName, "Glimmerdrops");
    EXPECT_EQ(platform.appId, "com.manvex.glimmerdrop");
    EXPECT_EQ(platform.deviceId, CDevice::uniqueDeviceIdentifier());
    EXPECT_EQ(platform.analyticsKey, kTestKey);
    EXPECT_TRUE(host.logContains("Flurry init successed!"));
    // A trip to the background and back adds an EXIT_SESSION event and more log output, so the
    // search for the key covers more than the launch.
    host.background();
    host.foreground();
    for (const std::string& line : host.logLines()) EXPECT_EQ(line.find(kTestKey), std::string::npos) << line;
    for (const auto& event : platform.events)
        for (const auto& p : event.parameters) EXPECT_NE(p.text, kTestKey) << event.name;
}

TEST(PlatformGame, BackgroundNotifiesStoresTheTimeSinceBootAndEndsTheSessionForegroundCancels) {
    TestHost host(quiet(true));
    host.step(2);
    CRecordManager* record = CRecordManager::sharedRecord();
    // These values come back in EXIT_SESSION: 5400 coins as 5 whole thousands, level index 4 as
    // Level 5, and lives and the game count unchanged.
    record->lives = 3;
    record->coins = 5400;
    record->currentLevel = 4;
    CAppFlurry::sharedAppFlurry()->sessionGameCount = 2;

    host.background();
    DesktopPlatform& platform = host.platform();
    ASSERT_EQ(platform.pendingAlarms.size(), 1u);
    EXPECT_EQ(platform.pendingAlarms[0].seconds, 3000);
    EXPECT_EQ(platform.pendingAlarms[0].text, LocalizedString("CGameApp_Notification_Life"));
    // The time since boot that quiet() fixed, not a time of day.
    EXPECT_DOUBLE_EQ(eng::UserDefault::shared().getDoubleForKey("lastTime"), 4321.25);
    const DesktopPlatform::Event* exit = lastEvent(host, "EXIT_SESSION");
    ASSERT_NE(exit, nullptr);
    // The order of the names is part of the check, not just their presence.
    EXPECT_EQ(exit->parameterNames(), (std::vector<std::string>{"Level", "SessionTime", "Coins", "Gems", "Life",
                                                                "TotalTime", "SessionGameCount", "TotalStar"}));
    EXPECT_EQ(exit->number("Level"), 5);
    EXPECT_EQ(exit->number("Coins"), 5);
    EXPECT_EQ(exit->number("Life"), 3);
    EXPECT_EQ(exit->number("SessionGameCount"), 2);
    // The event above still carried 2, so the count is reset only after its value has been taken.
    EXPECT_EQ(CAppFlurry::sharedAppFlurry()->sessionGameCount, 0);

    // Coming back withdraws the notice that was still waiting.
    host.foreground();
    EXPECT_TRUE(platform.pendingAlarms.empty());
    EXPECT_EQ(platform.cancelCount, 1);
}

TEST(PlatformGame, TheFreeOfferWaitsForTheAdSpaceAndClosesOnEitherAnswer) {
    for (HostOptions::Answer answer : {HostOptions::Answer::Ok, HostOptions::Answer::Fail}) {
        SCOPED_TRACE(answer == HostOptions::Answer::Ok ? "received" : "failed");
        TestHost::Options options = quiet(true);
        options.ads = answer;
        // A fresh host for each answer, so boxes and requests of the first round cannot reach the
        // second.
        TestHost host(options);
        host.step(2);
        QPLKit::getFree("free_gems", true);
        EXPECT_NE(cache()->UINodeByName("NETWORK_CONNECTING"), nullptr);
        EXPECT_EQ(host.platform().adRequests, std::vector<std::string>{"free_gems"});
        // Long enough for the ad space's answer to arrive.
        host.stepSeconds(1.2f);
        EXPECT_EQ(cache()->UINodeByName("NETWORK_CONNECTING"), nullptr);
        // A failed offer closes the waiting box without putting up the network error.
        EXPECT_EQ(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    }
    TestHost offline(quiet(false));
    offline.step(2);
    QPLKit::getFree("free_gems", true);
    EXPECT_NE(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    // The missing network is noticed before the ad space is asked, so no request is recorded.
    EXPECT_TRUE(offline.platform().adRequests.empty());
}

TEST(PlatformGame, TheAnalyticsFileGetsOneJsonLinePerEventInTheGamesOrder) {
    // Declared before the host, so the directory outlives the host that writes into it.
    TempDir dir("gd-analytics");
    const std::string file = dir.path() + "/events.jsonl";
    TestHost::Options options = quiet(true);
    options.analyticsFile = file;
    TestHost host(options);
    host.step(2);
    CRecordManager::sharedRecord()->lives = 4;
    host.background();
    host.foreground();
    CAppFlurry::sharedAppFlurry()->logEventWithKey("GET_FREE");
    host.quit();  // the way out sends EXIT_SESSION once more

    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // EXIT_SESSION from the background, GET_FREE, and EXIT_SESSION from quitting; the return to
    // the foreground adds no line.
    ASSERT_EQ(lines.size(), 3u);
    // Json::Value keeps its members sorted by name, so the parsed object can show values but not
    // the written order. The order is checked on the raw line instead.
    Json::Value first;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream stream(lines[0]);
    ASSERT_TRUE(Json::parseFromStream(reader, stream, &first, &errors)) << errors;
    EXPECT_EQ(first["event"].asString(), "EXIT_SESSION");
    EXPECT_EQ(first["parameters"]["Life"].asInt(), 4);
    // The game's order, not the alphabet's.
    EXPECT_LT(lines[0].find("\"Level\""), lines[0].find("\"SessionTime\""));
    // The telling pair: sorted by name, Coins would come before SessionTime.
    EXPECT_LT(lines[0].find("\"SessionTime\""), lines[0].find("\"Coins\""));
    EXPECT_NE(lines[1].find("\"event\":\"GET_FREE\""), std::string::npos);
    EXPECT_NE(lines[2].find("\"event\":\"EXIT_SESSION\""), std::string::npos);
}

TEST(PlatformGame, AnAnalyticsFileThatCannotBeWrittenIsSaidOnceAndEventsAreStillKept) {
    TempDir dir("gd-analytics");
    TestHost::Options options = quiet(true);
    // Opening a directory for appending fails, which makes the file unwritable without touching
    // permissions.
    options.analyticsFile = dir.path();  // a directory where the file should be
    TestHost host(options);
    host.step(2);
    CAppFlurry::sharedAppFlurry()->logEventWithKey("GET_FREE");
    CAppFlurry::sharedAppFlurry()->logEventWithKey("REMOVE_ADS");
    // Both events are kept in memory although neither reached the file.
    EXPECT_EQ(host.platform().events.size(), 2u);
    int said = 0;
    // Adds 1 for each line with the message. Two events were logged, so a message per event would
    // give 2.
    for (const std::string& line : host.logLines())
        said += line.find("cannot append to the analytics file") != std::string::npos;
    EXPECT_EQ(said, 1);
}

TEST(PlatformGame, WithoutNetworkOrWithoutAnyPlatformMethodTheGameStillPlaysAndSaves) {
    struct Case {
        const char* what;
        bool removeEveryMethod;
    } cases[] = {{"offline", false}, {"no platform side", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost::Options options = quiet(false);
        if (c.removeEveryMethod) {
            // With the network set to online, the error box expected below comes from the missing
            // method and not from the offline setting.
            options.online = true;  // asked of nobody: the method is gone
            options.scriptPlatform = [](DesktopPlatform&) { eng::JavaBridge::shared().unregisterAll(); };
        }
        TestHost host(options);
        playLevelOne(host);
        // An ASSERT that failed inside playLevelOne has only left that helper; this ends the test
        // too.
        if (HasFatalFailure()) return;
        // An unusual amount, set before the background so that it can be recognised after the
        // restart.
        CRecordManager::sharedRecord()->coins = 777;
        host.background();
        const double lastTime = eng::UserDefault::shared().getDoubleForKey("lastTime");
        // With no method to ask for the time since boot, lastTime reads as 0; otherwise it is the
        // time fixed by quiet().
        EXPECT_DOUBLE_EQ(lastTime, c.removeEveryMethod ? 0.0 : 4321.25);
        if (c.removeEveryMethod) {
            EXPECT_TRUE(host.platform().firedAlarms.empty());
            EXPECT_TRUE(host.logContains("jni:此函数不存在"));  // initFlurry
            // An identifier of 32 characters is still available without the platform's help.
            EXPECT_EQ(CDevice::uniqueDeviceIdentifier().size(), 32u);
        }
        host.foreground();
        QPLKit::getFree("free_coins", true);
        // Both cases end alike: the error box is up and no waiting box is left that nobody would
        // answer.
        EXPECT_NE(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
        EXPECT_EQ(cache()->UINodeByName("NETWORK_CONNECTING"), nullptr);

        // The record is fetched anew after the restart, so the 777 has to come from saved data.
        host.restart();
        EXPECT_EQ(CRecordManager::sharedRecord()->coins, 777);
    }
}

TEST(PlatformOptions, StoreAdsOfflineAndAnalyticsFile) {
    // Arguments without the program's name, then the expected outcome. Later switches win, as in
    // --offline --online, and an explicit --store ask holds even with --headless. The word ask is
    // accepted for the store but refused for ads. In refused rows the values after online and
    // accepted are placeholders that are not compared.
    struct Case {
        std::vector<const char*> args;
        bool accepted;
        bool online;
        HostOptions::Answer store, ads;
        const char* file;
    } cases[] = {
        // A window asks through the store's sheet unless told otherwise;
        // headless runs and touch recordings and replays answer ok.
        {{}, true, true, HostOptions::Answer::Ask, HostOptions::Answer::Ok, ""},
        {{"--headless"}, true, true, HostOptions::Answer::Ok, HostOptions::Answer::Ok, ""},
        {{"--record", "r.txt"}, true, true, HostOptions::Answer::Ok, HostOptions::Answer::Ok, ""},
        {{"--replay", "r.txt"}, true, true, HostOptions::Answer::Ok, HostOptions::Answer::Ok, ""},
        {{"--store", "ok"}, true, true, HostOptions::Answer::Ok, HostOptions::Answer::Ok, ""},
        {{"--headless", "--store", "ask"}, true, true, HostOptions::Answer::Ask, HostOptions::Answer::Ok, ""},
        {{"--offline"}, true, false, HostOptions::Answer::Ask, HostOptions::Answer::Ok, ""},
        {{"--offline", "--online"}, true, true, HostOptions::Answer::Ask, HostOptions::Answer::Ok, ""},
        {{"--store", "fail", "--ads", "fail"}, true, true, HostOptions::Answer::Fail, HostOptions::Answer::Fail, ""},
        {{"--store", "never"}, true, true, HostOptions::Answer::Never, HostOptions::Answer::Ok, ""},
        {{"--analytics", "a.jsonl"}, true, true, HostOptions::Answer::Ask, HostOptions::Answer::Ok, "a.jsonl"},
        {{"--ads", "never"}, false, true, HostOptions::Answer::Ok, HostOptions::Answer::Ok, ""},
        {{"--ads", "ask"}, false, true, HostOptions::Answer::Ok, HostOptions::Answer::Ok, ""},
        {{"--store", "yes"}, false, true, HostOptions::Answer::Ok, HostOptions::Answer::Ok, ""},
        {{"--store"}, false, true, HostOptions::Answer::Ok, HostOptions::Answer::Ok, ""},
        {{"--analytics"}, false, true, HostOptions::Answer::Ok, HostOptions::Answer::Ok, ""},
    };
    for (const Case& c : cases) {
        // The parser gets a whole command line, so the program's name takes the first place.
        std::vector<const char*> argv = {"glimmerdrops"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Fresh options for each row, so a switch from one row cannot leak into the next and the
        // defaults show.
        HostOptions options;
        std::string error;
        const bool accepted =
            parseHostOptions(static_cast<int>(argv.size()), const_cast<char**>(argv.data()), options, error);
        // The arguments joined for the failure messages, to tell which row failed.
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        ASSERT_EQ(accepted, c.accepted) << line << error;
        // After a refusal the contents of options are not looked at.
        if (!accepted) continue;
        EXPECT_EQ(options.online, c.online) << line;
        EXPECT_EQ(options.store, c.store) << line;
        EXPECT_EQ(options.ads, c.ads) << line;
        EXPECT_EQ(options.analyticsFile, c.file) << line;
    }
}
