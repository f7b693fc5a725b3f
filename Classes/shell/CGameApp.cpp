/*
 * Takes the game through launch and through each move to the background and back. Launch sets up
 * the view and the letterbox values, loads the settings and the record, asks the service for its
 * information and ends with the title screen. Going to the background saves the record, stamps
 * "lastTime" and adds the session to the total play time. Coming back starts a new session and
 * asks the service again, and that answer is used to work out the lives gained while away.
 */
#include "shell/CGameApp.h"

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Saturating.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "platform/CAppFlurry.h"
#include "platform/CAppPlatform.h"
#include "record/CLivesRefill.h"
#include "record/CRecordManager.h"
#include "shell/CMenuScene.h"
#include "shell/CSceneManager.h"
#include "shell/QPLKit.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

float CGameApp::scissorScaleX = 1;
float CGameApp::scissorScaleY = 1;
float CGameApp::scissorOffsetX = 0;
float CGameApp::scissorOffsetY = 0;

namespace {

constexpr float DESIGN_WIDTH = 320;
constexpr float DESIGN_HEIGHT = 480;
constexpr int FULL_LIVES_NOTIFICATION_DELAY = 172800;  // 48 hours

double wallClockNow() { return static_cast<double>(eng::Device::wallClockSeconds()); }

// Runs at launch and on every return to the foreground, so it counts stretches of play, not
// launches. The saturating add holds the count at the top of the int range instead of wrapping to
// a negative number.
void countSession() {
    eng::UserDefault& settings = eng::UserDefault::shared();
    settings.setIntegerForKey("AppSessionCount", eng::saturatingAdd(settings.getIntegerForKey("AppSessionCount"), 1));
    settings.flush();
}

// Lives the time away gave are shown in the message box over the current screen.
void showFreeLives(int gained) {
    const std::string message = CLivesRefill::freeLifeMessage(gained);
    // The current screen is looked up when the lives arrive, not when the listener is set, so the
    // box opens over whatever is shown by then.
    CUINodeCache::sharedUINodeCache()->addAlertViewFromFile(ALERT_MESSAGE, nullptr, message.c_str(),
                                                            CSceneManager::sharedSceneManager()->currentScreen, nullptr,
                                                            "MessageAlert");
}

// "dfeawf3" marks that the defaults were written once. Without that check every launch would turn
// sound and music back on over the player's own choice.
void initFirstRunSettings() {
    eng::UserDefault& settings = eng::UserDefault::shared();
    if (settings.getBoolForKey("dfeawf3")) return;
    settings.setBoolForKey("MySoundOn", true);
    settings.setBoolForKey("MyMusicOn", true);
    settings.setBoolForKey("dfeawf3", true);
    settings.flush();
}

}  // namespace

float CGameApp::staticScissorScale() { return scissorScaleX; }
float CGameApp::staticScissorOffsetX() { return scissorOffsetX; }
float CGameApp::staticScissorOffsetY() { return scissorOffsetY; }

void CGameApp::computeLetterbox(float w, float h, float& scale, float& offsetX, float& offsetY) {
    eng::Point offset;
    eng::Director::showAllFit(eng::Size(w, h), eng::Size(DESIGN_WIDTH, DESIGN_HEIGHT), scale, offset);
    offsetX = offset.x;
    offsetY = offset.y;
}

int CGameApp::lifeNotificationDelay(int lives) {
    // With full lives the notice only calls the player back after two days.
    // Otherwise whole refill periods are counted, without the part of the
    // current one already run, so the notice never comes before the lives
    // are full.
    if (lives >= CRecordManager::MAX_LIVES) return FULL_LIVES_NOTIFICATION_DELAY;
    // With 3 lives this gives 1500 * 2 = 3000 seconds, and with 0 lives 7500.
    return CRecordManager::LIFE_REFILL_SECONDS * (CRecordManager::MAX_LIVES - lives);
}

bool CGameApp::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::shared();
    eng::Size frame = director.getFrameSize();

    director.setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT);
    director.setContentScaleFactor(2.0f);
    eng::FileUtils::shared().setSearchPaths({"hd"});

    float scale = 1, offsetX = 0, offsetY = 0;
    computeLetterbox(frame.width, frame.height, scale, offsetX, offsetY);
    scissorScaleX = scissorScaleY = scale;
    scissorOffsetX = offsetX;
    scissorOffsetY = offsetY;

    initFirstRunSettings();
    // The listener goes in before the request below, because the lives correction runs when that
    // request ends. The record is read first as well, since the correction works on the values in
    // memory.
    CRecordManager::sharedRecord()->setLivesGainedListener(showFreeLives);
    CRecordManager::sharedRecord()->readRecord();
    QPLKit::getServerInfo(true);
    countSession();
    QPLKit* kit = QPLKit::sharedKit();
    kit->sessionStart = std::floor(wallClockNow());
    // The saved total is picked up here because the background handler adds to it and writes it
    // back; starting from 0 would lose the time of earlier runs.
    kit->totalTime = eng::UserDefault::shared().getIntegerForKey("AppTotalTime");

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    // No screen is shown yet, so this request switches at once instead of waiting for an update.
    CSceneManager::sharedSceneManager()->nextScene(CMenuScene::sharedScene());
    return true;
}

void CGameApp::applicationDidEnterBackground() {
    eng::Director::shared().pause();
    eng::log("CGameApp: entering the background");
    eng::AudioEngine::shared().pauseBackgroundMusic();
    CRecordManager::sharedRecord()->saveRecord();
    eng::UserDefault& settings = eng::UserDefault::shared();
    // Time since boot, not wall time, so changing the device's date does not alter the measured
    // absence. It is flushed at once because the system may end a background process without
    // notice.
    settings.setDoubleForKey("lastTime", CAppPlatform::getElapsedRealtime());
    settings.flush();

    QPLKit* kit = QPLKit::sharedKit();
    // sessionStart is renewed only on the return to the foreground, so each stretch is added once
    // as long as the two handlers alternate.
    kit->sessionLength = std::trunc(wallClockNow() - kit->sessionStart);
    kit->totalTime += kit->sessionLength;
    settings.setIntegerForKey("AppTotalTime", eng::saturatingInt(kit->totalTime));
    settings.flush();

    CAppFlurry::sharedAppFlurry()->logEventWithKey("EXIT_SESSION");

    std::string message = LocalizedString("CGameApp_Notification_Life", "CGameApp_Notification_Life");
    CAppPlatform::fireAlarm(lifeNotificationDelay(CRecordManager::sharedRecord()->lives), message);
}

void CGameApp::applicationWillEnterForeground() {
    eng::Director::shared().resume();
    eng::log("CGameApp: back in the foreground");
    eng::AudioEngine::shared().resumeBackgroundMusic();
    // The one-second timer stood still while the director was paused, so the record's server time
    // still dates from the departure and the new answer measures the absence.
    QPLKit::getServerInfo(false);
    countSession();
    QPLKit::sharedKit()->sessionStart = std::floor(wallClockNow());
    // The player is back, so the pending notice is pointless; the next move to the background sets
    // one from the lives held then.
    CAppPlatform::cancelAllAlarms();
}
