/*
 * Plays sounds for the screens and lets one network request at a time wait behind a box.
 * openNetworkBox stores the request in g_waitingFor, and further requests are refused until
 * closeWaitingBox clears it. getFree passes the same gate and also sets g_freeOfferWaits, which
 * tells the ad space's answers whether the box is theirs to close. The sound and box methods work
 * without the kit object, whose creation starts the analytics session.
 */
#include "shell/QPLKit.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "network/CHttpService.h"
#include "platform/CAppPlatform.h"
#include "shell/CSceneManager.h"
#include "shell/CSceneNode.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

QPLKit* g_kit = nullptr;

// Callers reach the entries by index, so the order matters: index 58 is "spider_virus.mp3" and 59
// is "item_add_bubbles". An entry added here needs its count in the header raised too; a count
// larger than the list would leave null pointers at the end.
const char* const SOUND_TABLE[KIT_SOUND_COUNT] = {
    "bubble_fire1.mp3",
    "bubble_fire2.mp3",
    "bubble_fire3.mp3",
    "bubble_collide.mp3",
    "edge_collide.mp3",
    "bubble_break01.mp3",
    "bubble_break02.mp3",
    "bubble_break03.mp3",
    "bubble_break04.mp3",
    "bubble_break05.mp3",
    "drop_basket01.mp3",
    "drop_basket02.mp3",
    "drop_basket03.mp3",
    "surprise_01.mp3",
    "surprise_02.mp3",
    "final_fire.mp3",
    "map_bg.mp3",
    "level_select.mp3",
    "button.mp3",
    "thunder.mp3",
    "item_select.mp3",
    "stage1.mp3",
    "stage2.mp3",
    "stage3.mp3",
    "ninja_jump01.mp3",
    "ninja_jump02.mp3",
    "ninja_jump03.mp3",
    "ninja_jump04.mp3",
    "ninja_jump05.mp3",
    "ninja_jump06.mp3",
    "ninja_jump07.mp3",
    "ninja_jump08.mp3",
    "ninja_jump09.mp3",
    "ninja_jump10.mp3",
    "payment_succeed.mp3",
    "swap_bubble.mp3",
    "coin_break.mp3",
    "bubble_bomb.mp3",
    "ice_break.mp3",
    "pulse_fire.mp3",
    "ninja_appear.mp3",
    "ninja_disappear.mp3",
    "not_enough_coins.mp3",
    "virus_break.mp3",
    "rainbow_break.mp3",
    "game_win.mp3",
    "game_failed.mp3",
    "score_star.mp3",
    "level_star1.mp3",
    "level_star2.mp3",
    "level_star3.mp3",
    "level_score.mp3",
    "award_coins.mp3",
    "open_level.mp3",
    "open_stage.mp3",
    "readygo.mp3",
    "dog_happy.mp3",
    "dog_sad.mp3",
    "spider_virus.mp3",
    // The item names follow the sounds in the same table.
    "item_add_bubbles",
    "item_bomb_bubble",
    "item_pulse_bubble",
    "item_rainbow_bubble",
    "item_double_score",
    "item_immortal_ninja",
    "item_long_aim_line",
};

// The box is opened and removed under this one name, so both calls must keep using it.
const char* const WAITING_BOX_NAME = "NETWORK_CONNECTING";
const char* const ERROR_BOX_NAME = "NetworkConnectAlert";

CSceneNode* currentScreen() { return CSceneManager::sharedSceneManager()->currentScreen; }

// What the waiting box waits for, and whether that is a free offer (whose
// answers are the ad space's, not the store's).
std::string g_waitingFor;
bool g_freeOfferWaits = false;

}  // namespace

QPLKit* QPLKit::sharedKit() {
    if (!g_kit) {
        g_kit = new QPLKit();
        g_kit->init();
    }
    return g_kit;
}

// The waiting state lives outside the kit object and would outlast it: a request left pending here
// would make openNetworkBox refuse every later one.
void QPLKit::purgeSharedKit() {
    eng::releaseAndNull(g_kit);
    g_waitingFor.clear();
    g_freeOfferWaits = false;
}

bool QPLKit::init() {
    CAppPlatform::initFlurry();
    return true;
}

const char* QPLKit::soundName(int index) {
    if (index < 0 || index >= KIT_SOUND_COUNT) return "";
    return SOUND_TABLE[index];
}

void QPLKit::playBackgroundMusic(const char* file, bool loop) {
    // The switch is read at each call, so turning it off holds back the next track but does not
    // stop one already playing.
    if (!file || !eng::UserDefault::shared().getBoolForKey("MyMusicOn")) return;
    eng::AudioEngine::shared().playBackgroundMusic(file, loop);
}

void QPLKit::stopBackgroundMusic() { eng::AudioEngine::shared().stopBackgroundMusic(); }

unsigned QPLKit::playEffect(const char* file) {
    if (!file || !eng::UserDefault::shared().getBoolForKey("MySoundOn")) return static_cast<unsigned>(-1);
    return eng::AudioEngine::shared().playEffect(file);
}

void QPLKit::getServerInfo(bool atLaunch) {
    sharedKit();  // the kit's first use starts the analytics session
    CHttpService::sharedHttpService()->saleLogs();
}

bool QPLKit::openNetworkBox(const std::string& request) {
    if (!g_waitingFor.empty()) {
        eng::log("QPLKit: %s refused, %s is still waiting for its answer", request.c_str(), g_waitingFor.c_str());
        return false;
    }
    CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
    if (CAppPlatform::connectedToNet()) {
        cache->addAlertViewFromFile(ALERT_WAITING, nullptr, LocalizedString("NETWORK_CONNECT_WAITING"), currentScreen(),
                                    nullptr, WAITING_BOX_NAME);
        g_waitingFor = request.empty() ? "a request" : request;
        return true;
    }
    // g_waitingFor stays empty on this path, so the player can try again without anything being
    // closed first.
    cache->addAlertViewFromFile(ALERT_ERROR, nullptr, LocalizedString("NETWORK_CONNECT_FAILED"), currentScreen(),
                                nullptr, ERROR_BOX_NAME);
    return false;
}

const std::string& QPLKit::waitingRequest() { return g_waitingFor; }

void QPLKit::closeWaitingBox() {
    // Both marks go together with the box, so a second ad answer finds no free offer waiting and
    // is ignored.
    g_waitingFor.clear();
    g_freeOfferWaits = false;
    CUINodeCache::sharedUINodeCache()->removeNodeByName(WAITING_BOX_NAME, true);
}

void QPLKit::getFree(const char* adSpace, bool flag) {
    if (!openNetworkBox(adSpace ? adSpace : "")) return;
    // Set before the advertisement is asked for, because getFreeFailed below would ignore the
    // failure without it and leave the box open.
    g_freeOfferWaits = true;
    // Without the platform's advertisement no answer would ever close the box.
    if (!CAppPlatform::displayFlurryAds(adSpace ? adSpace : "")) getFreeFailed();
}

namespace {

// An ad space's answer closes only the box of a free offer: a late or
// repeated one must not close the box of a purchase that waits.
void answerFreeOffer() {
    if (!g_freeOfferWaits) {
        eng::log("QPLKit: no free offer is waiting, the ad space's answer is ignored");
        return;
    }
    QPLKit::closeWaitingBox();
}

}  // namespace

// Success and failure do the same here: they close the waiting box, and no coins are credited.
void QPLKit::getFreeSuccess() { answerFreeOffer(); }

void QPLKit::getFreeFailed() { answerFreeOffer(); }
