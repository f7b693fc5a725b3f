/*
 * Runs the level-play screen from hand-over to release. The map sets the level with setLevel and
 * setItems; initScene resets the per-level state and builds the world and the loading cover,
 * loadScene reads the files and places the bubbles, and ReadyInit applies the chosen items.
 * releaseLevel takes the level down again. The actors reach m_field through CActor::setPlayField,
 * and the member pointers to actors are borrowed from the CScene container, so they have to be
 * cleared once it lets its actors go.
 */
#include "level/CGameScene.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/BubbleGeometry.h"
#include "actors/ActorPictures.h"
#include "actors/CActor.h"
#include "actors/CBodyContactListener.h"
#include "actors/Cb2Body.h"
#include "actors/CAnimation.h"
#include "data/BlockContainer.h"
#include "data/CAnimationHelper.h"
#include "actors/CScene.h"
#include "data/CTool.h"
#include "data/Cb2ShapeCache.h"
#include "data/LevelBlock.h"
#include "data/LevelLimits.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Label.h"
#include "ui/LevelHandOver.h"
#include "platform/CAppFlurry.h"

#include "data/CCamera.h"
#include "ui/CUINodeCache.h"

namespace {
CGameScene* g_screen = nullptr;

namespace BG = BubbleGeometry;
constexpr float BUBBLE_DIAMETER = static_cast<float>(BG::DIAMETER);
constexpr float BUBBLE_RADIUS = static_cast<float>(BG::RADIUS);
constexpr float ROW_PITCH = static_cast<float>(BG::ROW_PITCH);
constexpr float CEILING_MARGIN = static_cast<float>(BG::TOP_MARGIN);
constexpr float FIT_LINE_OFFSET = static_cast<float>(BG::FIT_LINE_OFFSET);
constexpr float COVER_SECONDS = 1.0f;
constexpr int STAGE_PICTURES = 9;
constexpr int MONTHLY_PICTURE = 6;

eng::Point at(const BG::FieldPoint& p) { return eng::Point(static_cast<float>(p.x), static_cast<float>(p.y)); }
const eng::Point COUNTER_POINT = at(BG::COUNTER_POINT);
const eng::Point DOG_POINT = at(BG::DOG_POINT);
const eng::Point LAUNCHER_POINT = at(BG::LAUNCHER_POINT);

using ActorPictures::pictureActor;
eng::SpriteFrame* frameOrLog(const std::string& name) { return ActorPictures::frameOrLog(name, "CGameScene"); }

// Frames "<prefix>0.png".. from `plist` into the frame cache, then the
// animation of `count` numbered frames into the animation cache as `name`.
void addFrameAnimation(const std::string& name, const std::string& plist, const std::string& prefix, int count,
                       float delay, bool restore = false) {
    // The frames have to be in the frame cache before the animation is built from them. With a
    // missing plist nothing new is cached under `name`, so users of the animation have to cope
    // with finding none.
    if (!eng::SpriteFrameCache::shared().addSpriteFramesWithFile(plist)) {
        eng::log("CGameScene: %s is missing, no animation %s", plist.c_str(), name.c_str());
        return;
    }
    eng::Animation* animation = CAnimationHelper::animationWithFrame(prefix.c_str(), count, delay);
    if (!animation) return;
    animation->setRestoreOriginalFrame(restore);
    eng::AnimationCache::shared().addAnimation(animation, name);
}

}  // namespace

CGameScene* CGameScene::sharedScene() {
    if (!g_screen) g_screen = new CGameScene();
    return g_screen;
}

// Acts when this screen is the one shown and the hand-over still carries a pass. `passed` is a
// reference, so setting it to false clears the hand-over flag itself and the same pass is not
// counted again. A result above 0 is a stage whose award is remembered.
void CGameScene::applyPassAtShutdown() {
    if (!g_screen || CSceneNode::shownScreen() != g_screen) return;
    bool& passed = LevelHandOver::levelPassed();
    if (!passed) return;
    CRecordManager* record = CRecordManager::sharedRecord();
    const int stage = record->passFrontier(g_screen->isMonthly());
    passed = false;
    record->saveRecord();
    if (stage > 0) LevelHandOver::rememberStageAward(stage);
    eng::log("CGameScene: the first pass opens the next level at shutdown");
}

void CGameScene::purgeScene() {
    if (g_screen && g_screen->running) g_screen->releaseLevel();
    eng::releaseAndNull(g_screen);
}

CGameScene::CGameScene() { m_field.m_listener = this; }

CGameScene::~CGameScene() {
    // The current play field is a global pointer into this object. It is cleared if it still
    // points here, or the actors would be left with a dangling field.
    if (CActor::playField() == &m_field) CActor::setPlayField(nullptr);
    eng::releaseAndNull(m_shooterQueue);
}

// --- what the map hands over --------------------------------------------------------

void CGameScene::setLevel(int curLevel, int bubbleCount, int targetScore) {
    m_curLevel = curLevel;
    m_bubbleCount = bubbleCount;
    m_targetScore = targetScore;
    // A new level starts with no items, so setItems has to be called after setLevel; the other way
    // round the choice is lost.
    setItems(nullptr, nullptr);
}

// -1 marks an item that was not chosen and an empty bag slot. 0 counts as chosen, since ReadyInit
// tests against -1.
void CGameScene::setItems(const int* itemCount, const int* bagSlot) {
    for (int i = 0; i < ITEM_COUNT; ++i) m_itemCount[i] = itemCount ? itemCount[i] : -1;
    for (int i = 0; i < BAG_SLOTS; ++i) m_bagSlot[i] = bagSlot ? bagSlot[i] : -1;
}

bool CGameScene::markerLevelData(int levelId, int& bubbleCount, int& targetScore) {
    std::vector<unsigned char> data;
    if (!eng::FileUtils::shared().getFileData("c.bin", data)) return false;
    return markerLevelDataIn(data, levelId, bubbleCount, targetScore);
}

bool CGameScene::markerLevelDataIn(const std::vector<unsigned char>& data, int levelId, int& bubbleCount,
                                   int& targetScore) {
    BlockTable pages;
    if (!pages.read(data.data(), data.size())) return false;
    const int readable = pages.readableCount(data.size());
    for (int page = 0; page < readable; ++page) {
        const unsigned char* block = pages.blockIn(data.data(), data.size(), page);
        RecordTable records;
        if (!records.read(block, pages.size(page))) continue;  // the map shows no marker of it either
        for (const int32_t at : records.offsets()) {
            const unsigned char* record = block + at;
            // The length byte counts two units per parameter, so the five parameters of a marker
            // need at least 10. The tests below run in order: kind, parameter count and record
            // length are checked before the level id is read, which keeps that read and the two
            // after it inside the record.
            const int params = CTool::readByte(record, CScene::RECORD_PARAM_LENGTH) / 2;
            if (CTool::readByte(record, CScene::RECORD_TYPE) != LevelLimits::MARKER_KIND ||
                params < LevelLimits::MARKER_PARAMS ||
                CTool::readShort(record, CScene::RECORD_LENGTH) <
                    CScene::RECORD_PARAMS + 4 * LevelLimits::MARKER_PARAMS ||
                CTool::readInt(record, CScene::RECORD_PARAMS) != levelId)
                continue;
            // Data beyond what the map compiler writes is handed to no level,
            // and leaves the caller's values as they were.
            const int target = CTool::readInt(record, CScene::RECORD_PARAMS + 8);
            // Parameters are 4 bytes each: the level id at 0, the first path dot at 4, the target
            // score at 8, the bubble budget at 12.
            const int bubbles = CTool::readInt(record, CScene::RECORD_PARAMS + 12);
            // The first marker with this id decides: values out of range end the search instead of
            // trying later pages.
            if (!LevelLimits::budgetAllowed(bubbles) || !LevelLimits::targetAllowed(target)) return false;
            targetScore = target;
            bubbleCount = bubbles;
            return true;
        }
    }
    return false;
}

void CGameScene::startDebugLevel(int levelId) {
    CGameScene* screen = sharedScene();
    int bubbles = DEBUG_BUBBLES, target = 0;
    // A failed lookup leaves `bubbles` and `target` untouched, so the start falls back on
    // DEBUG_BUBBLES and a target of 0.
    if (markerLevelData(levelId, bubbles, target))
        eng::log("CGameScene: starting level %d directly, %d bubbles, target %d", levelId, bubbles, target);
    else
        eng::log("CGameScene: starting level %d directly, no map marker, %d bubbles", levelId, bubbles = DEBUG_BUBBLES);
    // Level ids count from 1 and m_curLevel from 0: id 9 becomes level 8, the first one of the
    // second group of eight.
    screen->setLevel(levelId - 1, bubbles, target);
    showNext(screen);
}

int CGameScene::availableLevels(bool monthly, const std::string& normalFile) {
    const int blocks = CScene::readableBlockCount(monthly ? "game_mc.bin" : normalFile.c_str());
    const int most = monthly ? CRecordManager::MONTHLY_LEVEL_COUNT : CRecordManager::NORMAL_LEVEL_COUNT;
    return blocks < most ? blocks : most;
}

bool CGameScene::levelExists(int curLevel, const std::string& normalFile) {
    if (curLevel >= MONTHLY_BASE) return curLevel - MONTHLY_BASE < availableLevels(true);
    return curLevel >= 0 && curLevel < availableLevels(false, normalFile);
}

// Empty when the level can be played. The checks go from file to block to content, and each
// failure names the file. A monthly level subtracts MONTHLY_BASE to get its block and ignores
// normalFile.
std::string CGameScene::levelProblem(int curLevel, const std::string& normalFile) {
    const bool monthly = curLevel >= MONTHLY_BASE;
    const std::string file = monthly ? "game_mc.bin" : normalFile;
    const int block = monthly ? curLevel - MONTHLY_BASE : curLevel;
    std::vector<unsigned char> data;
    BlockTable blocks;
    if (!eng::FileUtils::shared().getFileData(file, data) || !blocks.read(data.data(), data.size()))
        return file + " cannot be read";
    const unsigned char* bytes = blocks.blockIn(data.data(), data.size(), block);
    if (!bytes) return eng::format("%s has no block %d", file.c_str(), block);
    const std::string problem = LevelBlock::problem(bytes, blocks.size(block));
    return problem.empty() ? "" : file + ": " + problem;
}

int CGameScene::worldPicture() const {
    if (isMonthly()) return MONTHLY_PICTURE;
    // Eight levels share a picture: level 20 gives 20 / 8 = 2. The result is held to 0..8, so
    // level 100, which gives 12, shows picture 8.
    const int stage = m_curLevel / 8;
    return stage < 0 ? 0 : (stage >= STAGE_PICTURES ? STAGE_PICTURES - 1 : stage);
}

// --- stage life ------------------------------------------------------------------------

void CGameScene::initScene() {
    setTouchEnabled(true);
    m_levelLive = true;
    // Nothing of the last level reaches this one (a replay in the same
    // process would draw other colours). The director's pace outlives the
    // level: a fast finale is ended before its flag goes.
    endFastFinale();
    // Assigns a freshly made base part over this object, which resets the LevelState fields in one
    // go. The level number and bubble budget from setLevel are read further down, so they must not
    // be moved into LevelState.
    static_cast<LevelState&>(*this) = LevelState{};
    winSize = eng::Director::shared().getVisibleSize();
    CAppFlurry::sharedAppFlurry()->sessionGameCount += 1;

    CActor::setPlayField(&m_field);
    m_field.reset(winSize);
    m_field.m_effectLayer = this;
    m_field.m_ninjaPicture = isMonthly() ? 8 : m_curLevel / 8;
    createEdgeActors();
    m_levelScore = m_stars = m_coins = 0;
    for (CActor*& slot : m_ninjaSlots) slot = nullptr;
    totalBubbleNum = lastBubbleNum = m_bubbleCount;
    m_lostBubbles = m_wonBubbles = 0;
    m_aimDir = eng::Point(0, 1);

    initBox2dWorld(winSize.width, winSize.height);
    CCamera::sharedCamera()->initCamera();
    buildLoadingCover();
    nextState(1);
}

void CGameScene::buildLoadingCover() {
    showLoadingCover(isMonthly() ? MONTHLY_PICTURE : m_curLevel / 8, winSize, getPosition());
}

// The order matters in several places: the tuning values come before the baskets, whose scores are
// read from them, the shapes before the basket bodies, the empty lists before initBubbles fills
// one, and initBubbles before loadTopStars, which hangs its stars from the ceiling line set there.
void CGameScene::loadScene() {
    loadString("s.bin");
    if (!strings || strings->count() < PARAM_COUNT)
        eng::log("CGameScene: s.bin holds %d of the %d tuning values, the rest are 0",
                 strings ? static_cast<int>(strings->count()) : 0, PARAM_COUNT);
    float values[PARAM_COUNT] = {};
    // strtof gives 0 for text that is not a number, so a bad entry counts as 0 without stopping
    // the load.
    for (int i = 0; i < PARAM_COUNT; ++i) values[i] = std::strtof(stringAt(i), nullptr);
    setParams(values, PARAM_COUNT);

    if (!CAnimation::LoadAnimations("a.bin")) eng::log("CGameScene: a.bin did not load, the level has no banks");
    if (CAnimation* bubbles = CAnimation::AnimationForId(KIND_BUBBLE))
        if (eng::Texture* texture = eng::TextureCache::shared().addImage("bubble.png")) bubbles->setTexture(texture);
    eng::TextureCache::shared().addImage("star.png");
    // The screen holds its own reference to these textures and gives it back in releaseLevel.
    for (int i = 0; i < 2; ++i)
        eng::assignRetained(m_badgeTextures[i], eng::TextureCache::shared().addImage(NINJA_BADGE_IMAGES[i]));
    loadFrameAnimations();
    loadFixedActors();
    if (!Cb2ShapeCache::sharedShapeCache()->addShapesWithFile("shapes.plist"))
        eng::log("CGameScene: shapes.plist did not load, baskets get no bodies");
    loadBaskets();
    loadFrames();

    eng::releaseAndNull(m_bubbleList);
    eng::releaseAndNull(m_shooterQueue);
    m_bubbleList = new eng::Array();
    m_shooterQueue = new eng::Array();
    initBubbles();

    bubbleNumActor = CActor::AllocActor(KIND_PLAIN, -1, COUNTER_POINT + eng::Point(25, 0), 10);
    if (bubbleNumActor) {
        if (eng::Label* counter = eng::Label::create("", "MarkerFelt-Wide.ttf", 14)) {
            // Tag 0 is how showBubbleCount finds the label again.
            counter->setTag(0);
            bubbleNumActor->addChild(counter);
        }
        showBubbleCount();
    }
    loadTopStars();
    loadTopBar();
    initItemBag();

    // The cover stays up for a second after the load.
    removeLoadingCoverAfter(COVER_SECONDS);
}

void CGameScene::showBubbleCount() {
    if (!bubbleNumActor) return;
    if (auto* counter = dynamic_cast<eng::Label*>(bubbleNumActor->getChildByTag(0)))
        counter->setString(eng::format("%d", lastBubbleNum));
}

void CGameScene::ReadyInit() {
    startTutorial();
    if (m_itemCount[ITEM_ADD_BUBBLES] != -1) {
        m_bubbleCount += ADDED_BUBBLES;
        // The counters are set to the raised budget, not increased by the difference, so this has
        // to run before the first shot: bubbles already fired would be given back.
        totalBubbleNum = lastBubbleNum = m_bubbleCount;
        showBubbleCount();
        if (CActor* effect = CActor::AllocActor(KIND_PLAIN, -1, COUNTER_POINT + eng::Point(50, 0), 10))
            effect->createScoreEffect(2, ADDED_BUBBLES);
    }
    if (m_itemCount[ITEM_BOMB_BUBBLE] != -1) loadBombAnimation();
    if (m_itemCount[ITEM_IMMORTAL_NINJA] != -1)
        for (int i = 0; i < NINJA_PLACES; ++i) updateNinjaAppear(3);
}

// Reached from ReadyInit for the bomb item and from initBubbles for a bomb in the level; the cache
// test keeps a second call from loading the files again.
void CGameScene::loadBombAnimation() {
    if (eng::AnimationCache::shared().animationByName("bubble_bomb")) return;
    addFrameAnimation("bubble_bomb", "bubble_bomb.plist", "bubble_bomb", 12, 0.05f);
}

void CGameScene::loadFrameAnimations() {
    addFrameAnimation("dog_appear", "dog_appear.plist", "dog_appear", 9, 0.05f);
    addFrameAnimation("dog_disappear", "dog_disappear.plist", "dog_disappear", 7, 0.05f);
    addFrameAnimation("dog_happy", "dog_happy.plist", "dog_happy", 3, 0.2f);
    addFrameAnimation("dog_sad", "dog_sad.plist", "dog_sad", 3, 0.2f);
    // The launcher of the second map page has its own look; either is "fatty".
    if (!isMonthly() && m_curLevel >= LEVELS_PER_MAP_PAGE)
        addFrameAnimation("fatty", "fatty_2.plist", "fatty_2", 6, 0.05f);
    else
        addFrameAnimation("fatty", "fatty.plist", "fatty", 6, 0.05f);
    addFrameAnimation("smoke", "smoke.plist", "smoke", 6, 0.1f);
    addFrameAnimation("thunder", "thunder.plist", "thunder", 5, 0.1f);
    // Monthly levels use ninja set 8, while worldPicture gives 6 for them; other levels follow
    // their world picture.
    const int ninjaSet = isMonthly() ? 8 : worldPicture();
    addFrameAnimation("ninja", eng::format("ninja%d.plist", ninjaSet), eng::format("ninja%d", ninjaSet), 4, 0.05f,
                      true);
    addFrameAnimation("ninja_special", "ninja_special.plist", "ninja_special0", 4, 0.05f, true);
    for (int colour = 0; colour < BUBBLE_COLOURS; ++colour) {
        const std::string name = eng::format("bubble_break%d", colour);
        addFrameAnimation(name, name + ".plist", name, 6, 0.05f);
    }
    addFrameAnimation("top_star", "top_star.plist", "top_star", 4, 0.05f);
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("items.plist");
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("items_grey.plist");
}

void CGameScene::loadFixedActors() {
    const float W = winSize.width;
    dogActor = CActor::AllocActor(KIND_DOG, 0, DOG_POINT, -12);
    if (dogActor) dogActor->setState(0);
    // m_curLevel counts from 0, so the second page starts at exactly LEVELS_PER_MAP_PAGE.
    // loadFrameAnimations makes the same test, and the two must agree or the launcher's still
    // picture and its animation would differ.
    const bool secondSet = !isMonthly() && m_curLevel >= LEVELS_PER_MAP_PAGE;
    fattyActor = CActor::actorWithFrame(KIND_LAUNCHER, -8, frameOrLog(secondSet ? "fatty_20.png" : "fatty0.png"));
    if (fattyActor) fattyActor->setPosition(LAUNCHER_POINT);

    const std::string background = isMonthly() ? "game_bg8.jpg" : eng::format("game_bg%d.jpg", worldPicture());
    bgActor = pictureActor(KIND_BACKGROUND, -20, background, eng::Point(0, 0), eng::Point(0, 0));
    if (CActor* left = pictureActor(KIND_PLAIN, -10, "game_side.png", eng::Point(0, 0), eng::Point(0, 0)))
        left->setFlipX(true);
    pictureActor(KIND_PLAIN, -10, "game_side.png", eng::Point(1, 0), eng::Point(W, 0));
}

void CGameScene::loadBaskets() {
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile("basket.plist");
    // A basket is two pictures in one place, the back at -5 and the front at 5. The front one
    // carries the grade, score, type and body, so without its frame the basket is a picture at
    // most.
    for (int i = 0; i < 5; ++i) {
        if (CActor* back = CActor::actorWithFrame(KIND_BASKET, -5, frameOrLog(eng::format("basket1%d.png", i))))
            back->setPosition(at(BG::BASKET_POINTS[i]));
        CActor* front = CActor::actorWithFrame(KIND_BASKET, 5, frameOrLog(eng::format("basket0%d.png", i)));
        if (!front) continue;
        front->setPosition(at(BG::BASKET_POINTS[i]));
        // The grade rises toward the middle: baskets 0 and 4 get 1, baskets 1 and 3 get 2, basket
        // 2 gets 3. The score is tuning value 3 + grade, so the middle basket reads param(6).
        front->m_grade = (i == 0 || i == 4) ? 1 : (i == 2 ? 3 : 2);
        front->m_score = static_cast<int>(param(3 + front->m_grade));
        front->setType(i);
        front->createBody();
    }
}

void CGameScene::loadFrames() {
    const int n = worldPicture();
    const float H = winSize.height;
    swapBubbleActor =
        pictureActor(KIND_PLAIN, 10, eng::format("swap_bubble%d.png", n), eng::Point(0.5f, 0.5f), COUNTER_POINT);
    pictureActor(KIND_PLAIN, 12, eng::format("game_top%d.png", n), eng::Point(0, 1), eng::Point(0, H));
    pictureActor(KIND_PLAIN, 8, eng::format("game_bottom%d.png", n), eng::Point(0, 0), eng::Point(0, -15));
}

void CGameScene::loadTopStars() {
    // Rounded down to whole bubbles. Without the "top_star" animation the stars are still placed,
    // but do not twinkle.
    const int count = static_cast<int>(winSize.width / BUBBLE_DIAMETER);
    eng::Animation* twinkle = eng::AnimationCache::shared().animationByName("top_star");
    for (int k = 0; k < count; ++k) {
        CActor* star = CActor::AllocActor(
            KIND_TOP_STAR, 0,
            eng::Point(static_cast<float>(BG::SIDE_LIMIT) + BUBBLE_DIAMETER * k, m_playRect.origin.y - BUBBLE_RADIUS),
            -1);
        if (star && twinkle) star->runAction(eng::RepeatForever::create(eng::Animate::create(twinkle)));
    }
}

void CGameScene::loadTopBar() {
    gameTopLayer = CUINodeCache::sharedUINodeCache()->addUINodeFromFile("ccbi/game_top.ccbi", this, "game_top");
    if (!gameTopLayer) {
        eng::log("CGameScene: ccbi/game_top.ccbi did not load, the level has no top bar");
        return;
    }
    // Leaving the old parent drops that parent's reference; this extra one keeps the bar alive
    // during the move to the holder.
    gameTopLayer->retain();
    const eng::Point at = gameTopLayer->getPosition();
    if (gameTopLayer->getParent()) gameTopLayer->removeFromParentAndCleanup(false);
    if (CActor* holder = CActor::AllocActor(KIND_PLAIN, -1, at, 20)) {
        gameTopLayer->setPosition(0, 0);
        holder->addChild(gameTopLayer);
    }
    gameTopLayer->release();
    if (auto* bar = dynamic_cast<eng::Sprite*>(gameTopLayer->getChildByTag(1))) {
        // The bar starts empty: width 0, with the rest of its texture rectangle unchanged.
        eng::Rect rect = bar->getTextureRect();
        rect.size.width = 0;
        bar->setTextureRect(rect);
    }
}

void CGameScene::releaseScene() {
    endFastFinale();
    releaseLevel();
    CSceneNode::releaseScene();
}

// releaseScene and purgeScene both come here; m_levelLive, set in initScene, makes a second call
// do nothing. The lists are emptied before the container releases its actors, so they no longer
// refer to actors of the old level.
void CGameScene::releaseLevel() {
    if (!m_levelLive) return;
    m_levelLive = false;
    removeLoadingCover();
    if (m_ceilingActor && m_ceilingActor->m_contactList) m_ceilingActor->m_contactList->removeAllObjects();
    if (m_bubbleList) m_bubbleList->removeAllObjects();
    if (m_shooterQueue) m_shooterQueue->removeAllObjects();
    eng::releaseAndNull(m_bubbleList);
    eng::releaseAndNull(m_shooterQueue);
    CScene::sharedScene()->ActorListRelease();
    // The container has released every actor, the edge proxies with them.
    m_field.forgetActors();
    // The pointers from here on are not owned by the screen. After ActorListRelease they would
    // dangle, so they are set to null without a release.
    for (CActor*& slot : m_ninjaSlots) slot = nullptr;
    m_fireBubble = nullptr;
    bgActor = swapBubbleActor = fattyActor = bubbleNumActor = dogActor = nullptr;
    gameTopLayer = nullptr;
    thunderActor = nullptr;
    spriteReady = spriteGo = winTipSprite = nullptr;
    lblTimesUp = nullptr;
    CUINodeCache* nodes = CUINodeCache::sharedUINodeCache();
    for (const char* name : {"fail_tip", "game_win", "game_fail", "item_bag", "pause_menu", "MessageAlert", QUIT_ALERT})
        nodes->removeNodeByName(name, true);
    clearHelpTip();
    m_helpId = -1;
    helpStepTime = 0;
    for (eng::Texture*& texture : m_badgeTextures) eng::releaseAndNull(texture);
    Cb2ShapeCache::purgeShapeCache();
    m_field.releaseParams();
    // The physics world goes after the actors, whose bodies live in it.
    releaseWorld();
}

// --- bubbles ------------------------------------------------------------------------------

int CGameScene::rotatedBubbleCode(int code, int rotation) {
    // Rotates within a group of six. With rotation 4, colour 3 becomes 7 % 6 = 1, and virus 14
    // becomes (14 + 4 - 13) % 6 + 13 = 18. Other codes, the extra bubbles 20..25 included, come
    // back unchanged.
    if (code >= 0 && code < BUBBLE_COLOURS) return (code + rotation) % BUBBLE_COLOURS;
    if (code >= BUBBLE_VIRUS_LOOK && code < BUBBLE_VIRUS_LOOK + BUBBLE_COLOURS)
        return (code + rotation - BUBBLE_VIRUS_LOOK) % BUBBLE_COLOURS + BUBBLE_VIRUS_LOOK;
    return code;
}

// How far the field moves down: not at all unless its top row lies above the ceiling margin and
// its lowest bubble is still above the fit line. The integer division gives whole rows: a lowest
// bubble 100 above the line gives 100 / 24 = 4 rows, one 20 above gives 0.
float CGameScene::fieldShift(float highest, float lowest, float screenHeight) {
    const int fitLine = static_cast<int>(screenHeight - FIT_LINE_OFFSET);
    if (lowest > fitLine && highest > screenHeight - CEILING_MARGIN)
        return static_cast<float>((static_cast<int>(lowest) - fitLine) / 24) * ROW_PITCH;
    return 0;
}

// One radius above the centre of the highest bubble after the shift, cut to a whole unit.
float CGameScene::ceilingLine(float highest, float shift) {
    // The top row moved down with the rest of the field, so the ceiling
    // follows it down: raised by the shift instead, it would leave the top
    // row hanging in the air, two shifts below a ceiling it never touches.
    return static_cast<float>(static_cast<int>(highest - shift + BUBBLE_RADIUS));
}

// Places the level's records, shifts the bubbles if needed, sets the ceiling from the highest one
// and then settles each bubble in its cell. placeRecord fills m_bubbleList and reports the highest
// and lowest centre through the two floats.
void CGameScene::initBubbles() {
    CScene* scene = CScene::sharedScene();
    if (isMonthly()) {
        scene->LoadScene("game_mc.bin", m_curLevel - MONTHLY_BASE);
        eng::log("CScene::sharedScene()-> LoadScene(game_mc.bin ,m_curLevel-1000) : %d", m_curLevel - MONTHLY_BASE);
    } else {
        scene->LoadScene(m_levelFile.c_str(), m_curLevel);
        eng::log("CScene::sharedScene()-> LoadScene(game_c.bin ,m_curLevel) : %d", m_curLevel);
    }
    if (!scene->LoadActors() || scene->recordCount() == 0)
        eng::log("CGameScene: level %d has no actors, the field stays empty", m_curLevel);

    m_fireBubble = nullptr;
    // One rotation is drawn for the whole level, so bubbles of equal colour stay equal and the
    // layout keeps its groups.
    bubbleRndIndex = static_cast<int>(eng::Random::below(7));
    const int records = scene->recordCount();
    eng::log("actors count : %d", records);
    // With no bubble placed, highest stays 0 and fieldShift returns 0.
    float highest = 0, lowest = 999;
    for (int i = 0; i < records; ++i) placeRecord(i, highest, lowest);

    const float shift = fieldShift(highest, lowest, winSize.height);
    if (shift != 0) {
        for (eng::Ref* r : *scene->actorList()) {
            CActor* actor = static_cast<CActor*>(r);
            if (actor->m_kind == KIND_BUBBLE) actor->setPosition(actor->getPosition() - eng::Point(0, shift));
        }
    }
    // An empty field keeps the ceiling at the top line; from its highest
    // bubble (none, so 0) the ceiling would drop to the floor.
    if (m_bubbleList->count() > 0) m_playRect.origin.y = ceilingLine(highest, shift);
    // The edges must follow the new ceiling before the loop below, where the top row is snapped
    // against it.
    updateLimitEdge();
    bool holdsBomb = false;
    for (eng::Ref* r : *m_bubbleList) {
        // Record places are whole units; the snap puts each bubble on its
        // lattice place and makes the top row hang from the ceiling.
        static_cast<CActor*>(r)->adjustBubblePosition();
        checkCollide(static_cast<CActor*>(r));
        holdsBomb = holdsBomb || static_cast<CActor*>(r)->m_type == BUBBLE_BOMB;
    }
    // A bomb bubble of the level breaks with the bomb's animation even when
    // the bomb item was not chosen.
    if (holdsBomb) loadBombAnimation();
    m_aimDir = eng::Point(0, 1);
}

void CGameScene::placeRecord(int index, float& highest, float& lowest) {
    CScene* scene = CScene::sharedScene();
    CActor* actor = scene->AllocActor(index, 0, true);
    if (!actor) return;
    scene->updateActorZ(actor, 0);
    if (actor->m_kind == KIND_BACKGROUND) {
        // The background record is dropped, as loadFixedActors makes the background picture.
        scene->DeallocActor(actor);
        return;
    }
    const eng::Point record = actor->getPosition();
    // Record y grows downward from 1000, screen y upward. On a screen 480 high, with the margin of
    // 30, record (50, 1100) lands at (52, 350).
    const eng::Point placed(record.x + 2, winSize.height - CEILING_MARGIN - (record.y - 1000));
    if (actor->m_kind != KIND_BUBBLE) {
        actor->setPosition(placed);
        scene->updateActorZ(actor, 1);
        return;
    }
    const int code = rotatedBubbleCode(actor->m_action, bubbleRndIndex);
    actor->changeAction(code);
    // A virus or extra bubble keeps its special look from changeAction, while m_type holds the
    // plain colour: code 14 gives type 1 with STATUS_VIRUS, code 22 gives type 2 with
    // STATUS_EXTRA_BUBBLES.
    if (code >= BUBBLE_VIRUS_LOOK && code < BUBBLE_VIRUS_LOOK + BUBBLE_COLOURS) {
        actor->addStatus(STATUS_VIRUS);
        actor->m_type = code - BUBBLE_VIRUS_LOOK;
    } else if (code >= BUBBLE_EXTRA_LOOK && code < BUBBLE_EXTRA_LOOK + BUBBLE_COLOURS) {
        actor->addStatus(STATUS_EXTRA_BUBBLES);
        actor->m_type = code - BUBBLE_EXTRA_LOOK;
    } else {
        actor->m_type = code;
    }
    actor->setState(BUBBLE_STATE_REST);
    actor->setPosition(placed);
    m_bubbleList->addObject(actor);
    // Both extremes are cut to whole units and taken before the shift, which is why ceilingLine
    // has to subtract it.
    const float y = static_cast<float>(static_cast<int>(placed.y));
    if (y > highest) highest = y;
    if (y < lowest) lowest = y;
}
