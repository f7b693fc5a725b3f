// The world map's stage life: the loading cover, the map page's load (its
// banks, actors, bars and settings panel), the frame (decoration, camera,
// the map actors' own behaviour, the frontier), drawing, the map-change
// curtain and the release. Touches are CMapTouch.cpp's, markers and the
// frontier CMapMarkers.cpp's, buttons and notices CMapButtons.cpp's, the bars
// and settings CMapBars.cpp's, the dialogs CMapReady.cpp's and CMapShops.cpp's.
#include "map/CMapScene.h"

#include <algorithm>
#include <cmath>

#include "actors/CActor.h"
#include "actors/CAnimation.h"
#include "data/CAnimationHelper.h"
#include "actors/CScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "record/CRecordManager.h"
#include "record/Economy.h"
#include "ui/ButtonLock.h"
#include "kit/QPLKit.h"
#include "data/CCamera.h"
#include "ui/CUINodeCache.h"
#include "ui/LocalizedString.h"

namespace {

CMapScene* g_map = nullptr;

constexpr float COVER_HOLD_SECONDS = 1.0f;
constexpr float CURTAIN_SECONDS = 1.0f;
// Serves two purposes: the bound of the random cover picture in buildLoadingCover and, less one,
// the highest picture number in showStageAward.
constexpr int LOADING_PICTURES = 9;
constexpr int BAR_Z = 10;
constexpr int ARROW_Z = 6;
// The normal pages are numbered like the map variants, 0 and 1, so the monthly page comes after
// them.
constexpr int PAGE_MONTHLY = 2;
// Holds the number of a stage whose award is still to be shown; 0 or less means none.
const char* const STAGE_AWARD_TO_SHOW_KEY = "stageAwardToShow";
const char* const MAP_VARIANT_KEY = "mapVariant";

// Bank ids of the map.
constexpr int BANK_PICTURE = 3;
constexpr int BANK_MARKER = 4;
constexpr int BANK_DESERT = 5;
constexpr int BANK_WISP = 6;
constexpr int BANK_DOT = 7;
constexpr int BANK_COVER = 8;
constexpr int COVER_TEXTURES = 5;

// A missing bank or picture leaves the bank as it is, so a failed a.bin costs pictures but does
// not stop the load.
void bindTexture(int bank, const char* image) {
    CAnimation* animation = CAnimation::AnimationForId(bank);
    eng::Texture* texture = eng::TextureCache::shared().addImage(image);
    if (animation && texture) animation->addTexture(texture);
}

// Exact comparison is enough here, because NO_POINT is assigned as it stands and never calculated.
bool isPoint(const eng::Point& p, const eng::Point& q) { return p.x == q.x && p.y == q.y; }

}  // namespace

CMapScene* CMapScene::sharedScene() {
    if (!g_map) g_map = new CMapScene();
    return g_map;
}

// The next sharedScene call builds a new map. The pass flag lives outside the map object, so it
// has to be cleared separately or the new map could inherit it.
void CMapScene::purgeScene() {
    eng::releaseAndNull(g_map);
    LevelHandOver::levelPassed() = false;
}

ButtonLock CMapScene::buttonLock() { return ButtonLock(someButtonClicked, clickedButton, timer_running, clickTimer); }

int CMapScene::stageCount(int variant) { return variant == 0 ? 6 : 2; }

// Stages count from 0 here: stage 5 gives 6 > 6, false, so variant 0, and stage 6 gives 7 > 6, so
// variant 1.
int CMapScene::variantForLevel(int currentLevel) { return currentLevel / LEVELS_PER_STAGE + 1 > stageCount(0) ? 1 : 0; }

// --- stage life ------------------------------------------------------------------------------

void CMapScene::initScene() {
    setState(STATE_INIT);
    setScale(1.0f);
    setAnchorPoint(eng::Point(0, 0));
    setTouchEnabled(true);
    m_fingers.clear();
    // Puts every field of the MapVisitState base back to its default at once. It has to stay ahead
    // of the assignments below, or it would wipe those that belong to that base.
    static_cast<MapVisitState&>(*this) = MapVisitState{};

    CRecordManager* record = CRecordManager::sharedRecord();
    // The record is read first, as recoverLostPass decides from its stars whether the frontier
    // level was already won.
    record->readRecord();
    recoverLostPass(record);
    m_mapProgress = record->unlockedLevel;
    m_stageIndex = record->currentLevel / LEVELS_PER_STAGE;

    const eng::Size win = eng::Director::shared().getWinSize();
    CCamera* camera = CCamera::sharedCamera();
    camera->initCamera();
    camera->setEdgeTop(20);
    // The 40 units are the 20 of edgeTop at both ends: a window 480 high leaves a view of 440.
    camera->setSize(eng::Size(win.width, win.height - 40));
    m_cameraTarget = NO_POINT;
    m_touchStart = m_touchEnd = NO_POINT;
    m_mapWidth = NORMAL_WIDTH;
    m_mapHeight = NORMAL_HEIGHT;
    camera->setMapSize(eng::Size(float(m_mapWidth), float(m_mapHeight)));

    buildLoadingCover();
    const bool monthlyNext = record->currentLevel >= CRecordManager::MONTHLY_LEVEL_BASE;
    // A pass that opens the level just past the variant's last stage moves currentLevel there, and
    // loadMapScene then picks the page from it. In variant 0 that is level 6 * LEVELS_PER_STAGE,
    // for which variantForLevel gives 1. The change picture goes on the loading cover, which is
    // therefore built before.
    if (m_levelPassed && !monthlyNext) {
        const int opened = record->unlockedLevel + 1;
        if (opened == stageCount(m_mapVariant) * LEVELS_PER_STAGE) {
            record->currentLevel = opened;
            if (eng::Sprite* change = eng::Sprite::create("map_change_load.png")) {
                change->setPosition(win.width / 2, win.height / 2);
                loadingLayer->addChild(change, 5);
            }
        }
    }
    // The load itself waits for updateScene, which calls loadScene in this state, so initScene
    // ends with just the cover up.
    setState(STATE_LOADING);
}

void CMapScene::buildLoadingCover() {
    showLoadingCover(static_cast<int>(eng::Random::below(LOADING_PICTURES)), eng::Director::shared().getWinSize(),
                     eng::Point(0, 0));
}

// Runs once per visit, in a fixed order: the banks before any bindTexture, and the top bar before
// loadMapScene, which shows or hides the mark and the words found here. The first mapUpdate needs
// the actors of the loaded page.
void CMapScene::loadScene() {
    QPLKit::playBackgroundMusic("map_bg.mp3", true);
    if (!CAnimation::LoadAnimations("a.bin")) eng::log("CMapScene: a.bin did not load, the map has no banks");
    eng::Node* parent = getParent() ? getParent() : this;
    CUINodeCache* cache = CUINodeCache::sharedUINodeCache();

    eng::Node* top = cache->addUINodeFromFile("ccbi/map_top.ccbi", this, "map_top");
    eng::Node* monthlyButton = top ? top->getChildByTag(8) : nullptr;
    if (top) parent->addChild(top, BAR_Z);
    if (monthlyButton)
        monthlyButton->runAction(eng::RepeatForever::create(eng::Sequence::createWith(
            eng::MoveBy::create(1.6f, eng::Point(0, 10)), eng::MoveBy::create(1.6f, eng::Point(0, -10)))));

    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("mark.plist");
    m_markSprite = nullptr;
    if (eng::Animation* mark = CAnimationHelper::animationWithFrame("mark", 6, 0.15f)) {
        eng::AnimationCache::shared().addAnimation(mark, "mark");
        eng::AnimationCache::shared().addAnimation(mark, "dog_appear");
        m_markSprite = eng::Sprite::create();
        m_markSprite->runAction(eng::RepeatForever::create(eng::Animate::create(mark)));
        m_markSprite->setPosition(23, 30);
        if (monthlyButton) monthlyButton->addChild(m_markSprite, 5);
    }
    m_wordsNode = top ? top->getChildByTag(9) : nullptr;

    loadMapScene();

    // These banks are filled once per visit. loadMapScene empties just the picture bank, so a
    // change of page leaves them bound.
    bindTexture(BANK_MARKER, "map_item.png");
    bindTexture(BANK_WISP, "ghost_light.png");
    bindTexture(BANK_DOT, "point.png");
    for (int i = 1; i <= COVER_TEXTURES; ++i) bindTexture(BANK_COVER, eng::format("stage_block%d.png", i).c_str());
    eng::TextureCache::shared().addImage("level_star.png");
    eng::TextureCache::shared().addImage("level_star_bg.png");
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("items.plist");
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("birdFly.plist");
    if (eng::Animation* bird = CAnimationHelper::animationWithFrame("birdFly", 6, 0.2f))
        eng::AnimationCache::shared().addAnimation(bird, "birdFly");

    if (m_markSprite)
        m_markSprite->setVisible(eng::UserDefault::shared().getIntegerForKey("showMark") == 0 && !m_monthly);

    if (eng::Node* bottom = cache->addUINodeFromFile("ccbi/map_bottom.ccbi", this, "map_bottom"))
        parent->addChild(bottom, BAR_Z);
    initMapTopBottom();

    if (eng::Node* panel = cache->addUINodeFromFile("ccbi/map_setting.ccbi", this, "map_setting")) {
        initMapSet();
        parent->addChild(panel, BAR_Z);
        // An action still running on the panel could move it away from the closed position set
        // next, which has to agree with m_settingsOpen.
        panel->stopAllActions();
        panel->setPositionX(305);
        m_settingsOpen = false;
    }

    LevelHandOver::mapBuilding();

    // One pass without time places the layer, updates the actors and, after a win, moves the
    // frontier on. A stage award opened by that is already there when updateScene looks for it
    // after the load.
    mapUpdate(0);
    // Comes after the pass, which may move the camera. If no marker has this level, markerPlace
    // gives NO_POINT, which matches no marker, and the view is framed without a focus.
    frameMarkers(markerPlace(CRecordManager::sharedRecord()->currentLevel));
    showRememberedStageAward();
    removeLoadingCoverAfter(COVER_HOLD_SECONDS);
}

// Serves both the first load and the change behind the curtain, told apart by STATE_CHANGE_IN. It
// drops the old page's actors, settles variant and page, sizes the camera and then creates the new
// actors.
void CMapScene::loadMapScene() {
    m_loading = true;
    CCamera* camera = CCamera::sharedCamera();
    const eng::Size win = eng::Director::shared().getWinSize();
    camera->initCamera();
    // The bars cover 20 units at the top and the bottom of the view.
    camera->setEdgeTop(20);
    camera->setSize(eng::Size(win.width, win.height - 40));
    setScale(1.0f);
    lastScale = preScale = tmpScale = 1.0f;
    CScene::sharedScene()->ActorListRelease();
    // Cleared together with the actor list, so that no pointer to the old page's arrow remains
    // while the new page loads.
    m_arrowActor = nullptr;
    // The three page pictures are bound again further down; without this they would pile up with
    // every change of page.
    if (CAnimation* pictures = CAnimation::AnimationForId(BANK_PICTURE)) pictures->clearTextures();

    CRecordManager* record = CRecordManager::sharedRecord();
    // A change flips between variants 0 and 1 unless m_keepVariant is set. m_monthly is not
    // touched in this branch: it must already hold the family of the page to load.
    if (isState(STATE_CHANGE_IN)) {
        if (!m_keepVariant) m_mapVariant = 1 - m_mapVariant;
    } else if (record->currentLevel < CRecordManager::MONTHLY_LEVEL_BASE) {
        m_mapVariant = variantForLevel(record->currentLevel);
        m_monthly = false;
    } else {
        // The normal map the monthly one was opened from, for its way back,
        // also after a relaunch.
        m_monthly = true;
        // The clamp keeps a stored number outside the two variants from becoming the map's
        // variant.
        m_mapVariant = std::clamp(eng::UserDefault::shared().getIntegerForKey(MAP_VARIANT_KEY), 0, 1);
    }
    rememberMapVariant();

    int page = m_mapVariant;
    if (m_monthly) {
        m_mapWidth = MONTHLY_WIDTH;
        m_mapHeight = MONTHLY_HEIGHT;
        camera->setMapSize(eng::Size(float(m_mapWidth), float(m_mapHeight)));
        camera->setPosition(eng::Point(0, float(MONTHLY_HEIGHT)));
        // Monthly progress includes MONTHLY_LEVEL_BASE, as the monthly marker ids do. The first
        // marker has id base + 1, and markerOpen compares base with this value.
        m_mapProgress = record->unlockedMonthly;
        page = PAGE_MONTHLY;
        // The old particles go first on either kind of page, otherwise a second visit to the
        // monthly page would add another set.
        if (m_particle) m_particle->removeFromParentAndCleanup(true);
        m_particle = nullptr;
        if (eng::ParticleSystem* particles = eng::ParticleSystem::create("particle.plist")) {
            particles->setPosition(160, 480);
            m_particle = particles;
            addChild(particles, 1);
        }
    } else {
        m_mapWidth = NORMAL_WIDTH;
        m_mapHeight = NORMAL_HEIGHT;
        camera->setMapSize(eng::Size(float(m_mapWidth), float(m_mapHeight)));
        m_mapProgress = record->unlockedLevel;
        if (m_particle) m_particle->removeFromParentAndCleanup(true);
        m_particle = nullptr;
        if (m_mapVariant == 1) {
            bindTexture(BANK_DESERT, "map_actors.png");
            eng::SpriteFrameCache::shared().addSpriteFramesWithFile("sand.plist");
            if (eng::Animation* sand = CAnimationHelper::animationWithFrame("sand", 5, 0.1f))
                eng::AnimationCache::shared().addAnimation(sand, "sand");
        }
    }
    placeLayer();

    bindTexture(BANK_PICTURE, "map_bg01.jpg");
    bindTexture(BANK_PICTURE, "map_bg02.jpg");
    bindTexture(BANK_PICTURE, "map_bg03.jpg");

    // LoadActors is tried only after LoadScene succeeded. A failure is logged and the rest goes
    // on, so the bars and the browsing state still come up.
    if (!CScene::sharedScene()->LoadScene(m_mapFile.c_str(), page) || !CScene::sharedScene()->LoadActors())
        eng::log("CMapScene: map page %d of %s did not load, the map is empty", page, m_mapFile.c_str());
    createMapActors();
    checkMonthlyReward();

    // The arrow belongs to no record, hence the -1, and waits far off the map until it is given a
    // place.
    m_arrowActor = CActor::AllocActor(KIND_ARROW, -1, eng::Point(-999, -999), ARROW_Z);
    if (m_arrowActor) {
        if (eng::Sprite* arrow = eng::Sprite::create("map_arrow.png")) {
            arrow->setAnchorPoint(eng::Point(0.5f, 0));
            // The picture moves within its actor, 20 units down and back in 1.6 seconds, so the
            // actor can be placed anywhere without disturbing the motion.
            arrow->runAction(eng::RepeatForever::create(eng::Sequence::createWith(
                eng::MoveTo::create(0.8f, eng::Point(0, -20)), eng::MoveTo::create(0.8f, eng::Point(0, 0)))));
            m_arrowActor->addChild(arrow);
        }
    }

    // On the first load, loadScene does this work after its bars are built. A change of page does
    // not pass through there, so it is done here, while the curtain still covers the map.
    if (isState(STATE_CHANGE_IN)) {
        mapUpdate(0);
        frameMarkers(markerPlace(record->currentLevel));
        updateLabelInfo();
    }

    eng::UserDefault& settings = eng::UserDefault::shared();
    if (m_markSprite) m_markSprite->setVisible(settings.getIntegerForKey("showMark") == 0 && !m_monthly);
    if (m_wordsNode) {
        // The words appear once: the key is set and saved as soon as they are shown. On the
        // monthly page they stay hidden without using up that one time.
        if (settings.getIntegerForKey("showWords") == 0 && !m_monthly) {
            m_wordsNode->setVisible(true);
            settings.setIntegerForKey("showWords", 1);
            settings.flush();
            m_wordsNode->setScale(0);
            m_wordsNode->runAction(eng::ScaleTo::create(0.7f, 1.0f));
        } else {
            m_wordsNode->setVisible(false);
        }
    }
    m_loading = false;
}

// Writes to the settings only for a new value. The hasKey test tells a key never written from one
// that holds 0.
void CMapScene::rememberMapVariant() {
    eng::UserDefault& settings = eng::UserDefault::shared();
    if (settings.hasKey(MAP_VARIANT_KEY) && settings.getIntegerForKey(MAP_VARIANT_KEY) == m_mapVariant) return;
    settings.setIntegerForKey(MAP_VARIANT_KEY, m_mapVariant);
    settings.flush();
}

// The layer moves against the camera: a camera at (100, 300) puts the map at (-100, -300). It has
// to follow every change of the camera position, or the map is drawn at the old place.
void CMapScene::placeLayer() {
    const CCamera* camera = CCamera::sharedCamera();
    setPosition(-camera->position.x, -camera->position.y);
}

// One frame of the browsed map: the camera moves first, then the layer follows, then the actors
// update against the new position. The frontier comes last, so the markers finish the frame with
// the old progress.
void CMapScene::mapUpdate(float dt) {
    updateDecoration(secondAccumulator == 0 && seconds > 0);
    updateCountdown();
    openArrivalLevel(dt);

    if (!isPoint(m_cameraTarget, NO_POINT)) {
        // Towards the marker, to where the markers about it are whole.
        CCamera* camera = CCamera::sharedCamera();
        const eng::Point half(static_cast<float>(camera->halfWidth), static_cast<float>(camera->halfHeight));
        eng::Point aim = m_cameraTarget * getScale();
        // The framing works with the view's left edge, the camera with its centre, so half a view
        // is taken off and put back. With half = 160 and an aim of 500 the wanted edge is 340; if
        // 350 shows the markers whole, the aim becomes 510. The target goes in unscaled, because
        // it is matched exactly against the markers' positions.
        aim.x = wholeMarkersLeft(aim - half, m_cameraTarget) + half.x;
        // The target stays set until updateCamera reports true, so the move goes on over several
        // frames and the framing is worked out again in each.
        if (camera->updateCamera(aim, true)) m_cameraTarget = NO_POINT;
    }
    placeLayer();

    CScene::sharedScene()->update(dt);
    // The markers have seen the finished tap; it opens nothing later.
    if (m_touchEnd.x > 0 && m_touchEnd.y > 0) m_touchStart = NO_POINT;

    // advanceFrontier clears the flag, so one win moves the frontier once.
    if (m_levelPassed) advanceFrontier();
}

void CMapScene::rememberStageAward(int stage) {
    eng::UserDefault& settings = eng::UserDefault::shared();
    settings.setIntegerForKey(STAGE_AWARD_TO_SHOW_KEY, stage);
    settings.flush();
}

// On the monthly page, or with an award already open, the stored stage is kept for a later load.
// Otherwise it is reset to 0 after showing, so it does not come up again.
void CMapScene::showRememberedStageAward() {
    eng::UserDefault& settings = eng::UserDefault::shared();
    const int stage = settings.getIntegerForKey(STAGE_AWARD_TO_SHOW_KEY);
    if (stage <= 0 || m_monthly || nodeNamed("stageAward")) return;
    showStageAward(stage);
    settings.setIntegerForKey(STAGE_AWARD_TO_SHOW_KEY, 0);
    settings.flush();
}

// Does nothing while an award is open. It leaves the state alone: updateScene switches to
// STATE_STAGE_AWARD once it finds the node after a load or a change.
void CMapScene::showStageAward(int stage) {
    CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
    if (cache->UINodeByName("stageAward")) return;
    eng::Node* award = cache->addUINodeFromFile("ccbi/stageAward.ccbi", this, true, "stageAward");
    if (!award) return;
    // The last stage shares the picture of the stage before it: there are
    // pictures of stages 0..8 only.
    const int picture = std::min(stage, LOADING_PICTURES - 1);
    if (auto* sprite = dynamic_cast<eng::Sprite*>(award->getChildByTag(1)))
        if (eng::Texture* texture = eng::TextureCache::shared().addImage(eng::format("smallMap%d.png", picture))) {
            sprite->setTexture(texture);
            // The sprite's old rectangle belongs to the layout's picture, so it is set to the full
            // size of the new one.
            sprite->setTextureRect(eng::Rect(0, 0, float(texture->pixelsWide()), float(texture->pixelsHigh())));
        }
    eng::Dictionary* texts = LocalizedText::sharedTextDict();
    const std::string name = texts ? texts->textForKey(eng::format("STAGE_NAME_%d", stage)) : "";
    // The dictionary text is used as a format string: it must take the stage name as %s first and
    // the coins as %d second, like the fallback.
    const std::string tip = texts ? texts->textForKey("STAGE_AWARD_TIP", "%s: %d") : "%s: %d";
    if (auto* text = dynamic_cast<eng::Label*>(award->getChildByTag(2)))
        text->setString(eng::format(tip.c_str(), name.c_str(), STAGE_AWARD_COINS));
    if (!award->getParent()) dialogParent()->addChild(award, DIALOG_Z);
}

// Runs the base class first and returns its result unchanged, then lets the state decide what
// moves. In states without a case, such as the dialogs, the map stands still while the button lock
// and the labels go on.
bool CMapScene::updateScene(float dt) {
    const bool second = CSceneNode::updateScene(dt);
    // Asked for again, the screen is current a frame before it is back on
    // the stage; until initScene has run, its state is the last visit's.
    if (!running) return second;
    buttonLock().update(dt);
    // Both alert states have no case below, so without an alert to answer nothing would lead out
    // of them.
    if ((isState(STATE_GEMS_ALERT) || isState(STATE_COINS_ALERT)) && !answersAlert("MessageAlert")) {
        eng::log("CMapScene: the alert of state %d is gone or answers another owner, back to the dialog below", state);
        backState();
    }
    switch (state) {
    case STATE_LOADING:
        loadScene();
        // The award can come from the frontier moved on during the load or from the remembered
        // stage; either way the node's presence decides.
        if (nodeNamed("stageAward")) {
            setState(STATE_STAGE_AWARD);
            QPLKit::playEffect("open_stage.mp3");
        } else {
            setState(STATE_BROWSE);
        }
        break;
    case STATE_BROWSE:
        mapUpdate(dt);
        break;
    case STATE_STAGE_AWARD:
        // The load's last pass may have centred the camera after the map
        // was placed; the map behind the award follows it, or its culled
        // badges and dots would be missing under their numbers.
        placeLayer();
        if (eng::Node* award = nodeNamed("stageAward"))
            if (eng::Node* shine = award->getChildByTag(10)) shine->setRotation(shine->getRotation() + 0.5f);
        break;
    case STATE_CHANGE_IN:
        // No running action means the curtain has faded in and held, 2 seconds in all, so the page
        // is swapped while it is covered.
        if (m_changeSprite && m_changeSprite->numberOfRunningActions() == 0) {
            loadMapScene();
            // Must follow loadMapScene, which recognises a change of page by STATE_CHANGE_IN.
            setState(STATE_CHANGE_OUT);
            m_changeSprite->runAction(eng::FadeOut::create(CURTAIN_SECONDS));
        }
        break;
    case STATE_CHANGE_OUT:
        if (m_changeSprite && m_changeSprite->numberOfRunningActions() == 0) {
            // The monthly map's reward waits for the curtain to lift.
            if (nodeNamed("stageAward")) {
                setState(STATE_STAGE_AWARD);
                QPLKit::playEffect("open_stage.mp3");
            } else {
                setState(STATE_BROWSE);
            }
            m_changeSprite->removeFromParentAndCleanup(true);
            // Gives back the reference changeMap retained; taking the sprite off its parent drops
            // just the parent's own.
            eng::releaseAndNull(m_changeSprite);
        }
        break;
    default:
        break;
    }
    updateLabelInfo();
    return second;
}

void CMapScene::draw(eng::Renderer& renderer, const eng::AffineTransform& transform, float opacity) {
    if (isState(STATE_INIT)) return;
    CScene::sharedScene()->drawActors(renderer, transform, opacity);
}

// Only starts the curtain. The page is loaded by updateScene about 2 seconds later, and m_monthly
// and m_keepVariant are read then, not now.
void CMapScene::changeMap() {
    setState(STATE_CHANGE_IN);
    eng::releaseAndNull(m_changeSprite);
    m_changeSprite = eng::Sprite::create("map_change_load.png");
    if (!m_changeSprite) {
        // Without the curtain the map changes at once.
        m_changeSprite = eng::Sprite::create();
    }
    // The scene keeps its own reference because updateScene goes on asking the sprite for its
    // actions. It is given back in STATE_CHANGE_OUT, or in releaseScene if the map is left
    // halfway.
    m_changeSprite->retain();
    m_changeSprite->setAnchorPoint(eng::Point(0, 0));
    m_changeSprite->setOpacity(0);
    m_changeSprite->runAction(
        eng::Sequence::createWith(eng::FadeIn::create(CURTAIN_SECONDS), eng::DelayTime::create(CURTAIN_SECONDS)));
    (getParent() ? getParent() : this)->addChild(m_changeSprite, 98);
}

// The curtain may hang on the map's parent, so it has to be taken off explicitly. The base class
// comes last, after the map has let go of its own things.
void CMapScene::releaseScene() {
    removeLoadingCover();
    if (m_changeSprite) m_changeSprite->removeFromParentAndCleanup(true);
    eng::releaseAndNull(m_changeSprite);
    CScene::sharedScene()->ActorListRelease();
    // These pointers are borrowed from the actor list and the node tree, so they are cleared and
    // not released.
    m_arrowActor = nullptr;
    m_particle = nullptr;
    m_markSprite = nullptr;
    m_wordsNode = nullptr;
    m_gemsLabel = m_coinsLabel = m_livesLabel = m_lifeTimerLabel = nullptr;
    m_starsLabel = nullptr;
    CSceneNode::releaseScene();
}
