/*
 * Takes down the process-wide objects of the game and the engine so that a game can boot again in
 * the same process. Sources of late calls are stopped first, then the game's own singletons are
 * purged, the director is ended, and the engine's shared managers and caches are emptied.
 */
#include "desktop/GameTeardown.h"

#include "actors/CAnimation.h"
#include "data/Cb2ShapeCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "platform/CNetworkKit.h"
#include "platform/CDevice.h"
#include "network/CHttpService.h"
#include "platform/CAppFlurry.h"
#include "platform/CAppPlatform.h"
#include "platform/InPurchase.h"
#include "record/CRecordManager.h"
#include "shell/CSceneManager.h"
#include "kit/QPLKit.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace GameTeardown {

void run() {
    // No answer may reach the objects purged below.
    eng::HttpClient::shared().shutdown();
    // Tasks already posted to the main thread could otherwise run later against purged objects.
    eng::dropMainThreadTasks();
    CUINodeCache::purgeSharedUINodeCache();
    CSceneManager::purgeSceneManager();
    QPLKit::purgeSharedKit();
    CNetworkKit::purge();
    CRecordManager::purgeRecoreManager();
    Cb2ShapeCache::purgeShapeCache();
    CAnimation::purgeAnimations();
    CHttpService::purgeHttpService();
    CDevice::purgeCachedIdentifier();
    CAppFlurry::purgeAppFlurry();
    InPurchase::purgeInPurchase();
    CAppPlatform::purgeAppPlatform();

    eng::Director::shared().end();
    // The background step paused the engine; a game booted again in this
    // process must start running.
    eng::Director::shared().resume();
    // Actions, scheduled callbacks and touch delegates live in shared managers, so leftovers would
    // carry over into the next game.
    eng::ActionManager::shared().removeAllActions();
    eng::Scheduler::shared().unscheduleAll();
    eng::Scheduler::shared().setPaused(false);
    eng::TouchDispatcher::shared().removeAllDelegates();
    // Drops the references still waiting in the pool before the caches are emptied.
    eng::AutoreleasePool::shared().drain();
    // Animations use sprite frames and frames use textures, so the caches are emptied from user to
    // used.
    eng::AnimationCache::shared().removeAll();
    eng::SpriteFrameCache::shared().removeSpriteFrames();
    eng::TextureCache::shared().removeAllTextures();
    eng::FileUtils::shared().purgeCachedEntries();
    eng::UserDefault::shared().reload();
    LocalizedText::purgeTable();
}

}  // namespace GameTeardown
