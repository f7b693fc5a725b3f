// The kit: the sound table, the sound and music switches and the free offer
// with its waiting and error boxes.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "shell/QPLKit.h"
#include "ui/UiTestSupport.h"

using uitest::cache;
using uitest::currentScreen;

namespace {

// Adds 1 for each event of the kind since the list was last cleared, so clear it before the calls
// to be counted.
int countEvents(eng::AudioEvent::Kind kind) {
    int n = 0;
    for (const auto& e : eng::AudioEngine::shared().events()) n += e.kind == kind;
    return n;
}

}  // namespace

// The rows sit on the edges of the table: 58 and 59 are where sounds give way to items, 65 is the
// last item, and -1 and 66 fall just outside. Outside the range the name must be an empty string,
// because EXPECT_STREQ treats a null pointer as different from "".
TEST(KitSoundTable, IndexesNameTheSoundsThenTheItems) {
    struct Case {
        int index;
        const char* name;
    } cases[] = {{0, "bubble_fire1.mp3"},
                 {16, "map_bg.mp3"},
                 {18, "button.mp3"},
                 {21, "stage1.mp3"},
                 {58, "spider_virus.mp3"},
                 {59, "item_add_bubbles"},
                 {65, "item_long_aim_line"},
                 {-1, ""},
                 {66, ""}};
    for (const Case& c : cases) EXPECT_STREQ(QPLKit::soundName(c.index), c.name) << c.index;
}

TEST(KitSwitches, EffectsAndMusicFollowTheSettings) {
    TestHost host(uitest::options());
    eng::UserDefault& settings = eng::UserDefault::shared();
    eng::AudioEngine& audio = eng::AudioEngine::shared();

    settings.setBoolForKey("MySoundOn", false);
    settings.setBoolForKey("MyMusicOn", false);
    audio.clearEvents();
    // The largest unsigned value stands for no sound played, so the caller can tell a muted effect
    // from a real sound id.
    EXPECT_EQ(QPLKit::playEffect("button.mp3"), static_cast<unsigned>(-1));
    QPLKit::playBackgroundMusic("map_bg.mp3", true);
    EXPECT_TRUE(audio.events().empty());
    QPLKit::stopBackgroundMusic();  // stops whatever the switch says
    // Exactly one, since the list was just shown to be empty.
    EXPECT_EQ(countEvents(eng::AudioEvent::Kind::StopMusic), 1);

    settings.setBoolForKey("MySoundOn", true);
    settings.setBoolForKey("MyMusicOn", true);
    audio.clearEvents();
    EXPECT_NE(QPLKit::playEffect("button.mp3"), static_cast<unsigned>(-1));
    QPLKit::playBackgroundMusic("map_bg.mp3", true);
    // An ASSERT, because the checks below index the list and would read past its end if an event
    // were missing. The order matters too: effect first, then music.
    ASSERT_EQ(audio.events().size(), 2u);
    EXPECT_EQ(audio.events()[0].kind, eng::AudioEvent::Kind::PlayEffect);
    EXPECT_EQ(audio.events()[0].name, "button.mp3");
    EXPECT_EQ(audio.events()[1].kind, eng::AudioEvent::Kind::PlayMusic);
    EXPECT_TRUE(audio.events()[1].loop);
}

TEST(KitFreeOffer, WithoutNetworkShowsTheErrorBoxAndAsksForNoAdvertisement) {
    TestHost host(uitest::options(false));
    host.step(2);
    QPLKit::getFree("free_coins", true);
    host.step(1);
    eng::Node* box = cache()->UINodeByName("NetworkConnectAlert");
    ASSERT_NE(box, nullptr);
    box->retain();  // looked at again after it has been closed
    // The box hangs beside the screen, under the same parent, and not inside it.
    EXPECT_EQ(box->getParent(), currentScreen()->getParent());
    EXPECT_EQ(box->getZOrder(), 999);
    EXPECT_EQ(uitest::labelText(box, 1), LocalizedString("NETWORK_CONNECT_FAILED"));
    EXPECT_TRUE(host.platform().adRequests.empty());
    // Without a network the error box comes instead of the waiting box, not after it.
    EXPECT_EQ(cache()->UINodeByName("NETWORK_CONNECTING"), nullptr);

    // Its button closes it (the cache is its target).
    host.clearSounds();
    host.tap(160, uitest::kAlertButtonY);
    EXPECT_TRUE(host.playedEffect("button.mp3"));
    EXPECT_EQ(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    EXPECT_EQ(box->getParent(), nullptr);
    // Balances the retain() above, which kept the node alive for the getParent() check once the
    // cache and the parent had let it go.
    box->release();
}

TEST(KitFreeOffer, WithNetworkTheWaitingBoxStaysForASecondRequestAndClosesOnSuccess) {
    TestHost host(uitest::options(true));
    // No answer ever comes, so the waiting box stays until the test itself reports success. It is
    // set after the constructor because the boot resets the platform.
    host.platform().adAnswer = DesktopPlatform::Answer::Never;
    host.step(2);
    QPLKit::getFree("free_coins", true);
    host.step(1);
    eng::Node* box = cache()->UINodeByName("NETWORK_CONNECTING");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(uitest::labelText(box, 1), LocalizedString("NETWORK_CONNECT_WAITING"));
    ASSERT_EQ(host.platform().adRequests.size(), 1u);
    EXPECT_EQ(host.platform().adRequests[0], "free_coins");
    // The spinner turns in steps of 30 degrees.
    eng::Node* spinner = box->getChildByTag(11) ? box->getChildByTag(11)->getChildByTag(2) : nullptr;
    // A missing holder or spinner both end up as null here and stop the test before the pointer is
    // used.
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->numberOfRunningActions(), 1u);
    host.stepSeconds(0.5f);
    // Smooth turning would fail here: 45 degrees leaves 15. A spinner that stands still leaves 0
    // as well, so the next check asks for a rotation other than zero.
    EXPECT_EQ(static_cast<int>(spinner->getRotation()) % 30, 0);
    EXPECT_NE(spinner->getRotation(), 0.0f);

    QPLKit::getFree("free_gems", true);
    host.step(1);
    // The same pointer means the second request reused the open box. The checks below make sure it
    // was neither added to the parent twice nor given a second turning action, which would change
    // the spinner's speed.
    EXPECT_EQ(cache()->UINodeByName("NETWORK_CONNECTING"), box);
    EXPECT_EQ(host.platform().adRequests.size(), 1u);  // refused while the first one waits
    int copies = 0;
    for (eng::Node* child : currentScreen()->getParent()->getChildren()) copies += child == box;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(spinner->numberOfRunningActions(), 1u);

    // A touch on the waiting box never reaches the title below it.
    host.tap(160, 240);
    host.step(2);
    // The title is still the box's neighbour, so the tap changed no screen, and the log since
    // launch holds no touch line from it.
    EXPECT_EQ(currentScreen()->getParent(), box->getParent());
    EXPECT_FALSE(host.logContains("CMenuScene::touch end :  "));

    // No frame is stepped before the checks, so the box has to leave the cache within this call.
    QPLKit::getFreeSuccess();
    EXPECT_EQ(cache()->UINodeByName("NETWORK_CONNECTING"), nullptr);
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST(KitFreeOffer, AFailedAdvertisementClosesTheWaitingBox) {
    TestHost host(uitest::options(true));
    host.platform().adAnswer = DesktopPlatform::Answer::Fail;
    host.step(2);
    QPLKit::getFree("free_gems", true);
    // Checked without a step: the box must be up as soon as getFree() returns.
    EXPECT_NE(cache()->UINodeByName("NETWORK_CONNECTING"), nullptr);
    host.stepSeconds(0.5f);  // the ad space answers after about a second
    EXPECT_NE(cache()->UINodeByName("NETWORK_CONNECTING"), nullptr);
    // The first wait is 30 frames, short of the answer; these 36 more make 66 frames, or 1.1 s,
    // just past it.
    host.stepSeconds(0.6f);
    EXPECT_EQ(cache()->UINodeByName("NETWORK_CONNECTING"), nullptr);
}

TEST(KitServerInfo, StartsTheSaleLogRequestWithTheAnalyticsSessionUp) {
    TestHost host(uitest::options(true));
    host.step(2);
    EXPECT_FALSE(host.platform().analyticsKey.empty());  // the kit started it when it was made
    // Drops the boot's lines, so the request found below can only come from the call that follows.
    host.clearLog();
    QPLKit::getServerInfo(false);
    EXPECT_TRUE(host.logContains("CHttpService::saleLogs"));
    EXPECT_TRUE(QPLKit::showFree());
}
