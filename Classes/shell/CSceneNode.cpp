/*
 * Common base of the game's screens. Entering resets the status bits and the state history and
 * then calls initScene, where a screen builds its nodes; leaving releases the resources and
 * removes all children, so a shared screen can be shown again. In between, updateScene keeps the
 * second and frame counters, and nextState and backState move through states with a history. It
 * also offers a string table, a loading cover and lookups of cached UI nodes.
 */
#include "shell/CSceneNode.h"

#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "ui/CStringTable.h"
#include "ui/CUINodeCache.h"

namespace {
constexpr int COUNTER_LIMIT = 9999;
constexpr int COVER_Z = 99;
const char* const kCoverRemoval = "removeLoadingCover";

const char* logoForLanguage(const std::string& language) {
    if (language == "zh") return "bubble_logo_Chinese.png";
    if (language == "ja" || language == "jp") return "bubble_logo_Japanese.png";
    return "bubble_logo_English.png";
}

// Keeps a counter within 0..9999: 9998 becomes 9999, and 9999 becomes 0.
int advanceCounter(int value) { return value + 1 > COUNTER_LIMIT ? 0 : value + 1; }
}  // namespace

CSceneNode::CSceneNode() = default;

CSceneNode::~CSceneNode() {
    eng::releaseAndNull(stateStack);
    eng::releaseAndNull(strings);
}

// Returns true on the frame that completes a second. With steps of 0.4 the sum reaches 1.2 on the
// third call, which counts one second and starts again from 0. One call adds at most one second,
// however long dt is.
bool CSceneNode::updateScene(float dt) {
    bool completedSecond = false;
    secondAccumulator += dt;
    if (secondAccumulator >= 1.0f) {
        seconds += 1;
        // The excess over a whole second is dropped on purpose: screens count
        // whole seconds of play, not wall time.
        secondAccumulator = 0;
        completedSecond = true;
    }
    frameCounter = advanceCounter(frameCounter);
    stateFrames = advanceCounter(stateFrames);
    return completedSecond;
}

// initScene comes last so that it finds a fresh history, a cleared status and running already set.
// The state and the counters are not reset here.
void CSceneNode::onEnter() {
    eng::Layer::onEnter();
    eng::releaseAndNull(stateStack);
    stateStack = new eng::Array();
    status = 0;
    running = true;
    initScene();
}

// releaseScene runs while the children are still attached; the base class's own exit comes last.
void CSceneNode::onExit() {
    releaseScene();
    removeAllChildrenWithCleanup(true);
    running = false;
    eng::log("CSceneNode::onExit ");
    eng::Layer::onExit();
}

void CSceneNode::initScene() { eng::log("CSceneNode::initScene : plz override"); }

void CSceneNode::releaseScene() {
    if (strings) strings->removeAllObjects();
    eng::releaseAndNull(strings);
    eng::releaseAndNull(stateStack);
}

void CSceneNode::handleButton(eng::Ref* sender, int event) { eng::log("CSceneNode::handleButton : plz override"); }

eng::ControlHandler CSceneNode::resolveMenuItemSelector(eng::Ref* target, const std::string& selectorName) {
    return resolveControlSelector(target, selectorName);
}

// Only this screen and the name "handleButton" get a handler; any other pair gets an empty one.
// The handler keeps a plain pointer to the screen, so it must not be called once the screen is
// gone.
eng::ControlHandler CSceneNode::resolveControlSelector(eng::Ref* target, const std::string& selectorName) {
    if (target != this || selectorName != "handleButton") return nullptr;
    return [this](eng::Ref* sender, int event) { handleButton(sender, event); };
}

// Restarts stateFrames even when the state stays the same, and leaves the history alone.
void CSceneNode::setState(int s) {
    state = s;
    stateFrames = 0;
}

// The state being left goes on the history, except -1, which is never returned to. Going from -1
// to 1 to 2 stores only 1, so one backState leads to 1 and a second changes nothing.
void CSceneNode::nextState(int s) {
    if (state != -1) {
        if (!stateStack) stateStack = new eng::Array();
        stateStack->addObject(eng::Integer::create(state));
    }
    setState(s);
}

void CSceneNode::backState() {
    if (!stateStack || stateStack->empty()) return;
    // The value is read before the removal, which may free the object that holds it.
    int previous = stateStack->at<eng::Integer>(stateStack->count() - 1)->getValue();
    stateStack->removeLastObject();
    setState(previous);
}

void CSceneNode::addStatus(int mask) {
    if ((status & mask) == 0) status |= mask;
}

void CSceneNode::removeStatus(int mask) {
    if ((status & mask) != 0) status &= ~mask;
}

void CSceneNode::loadString(const char* fileName) {
    eng::releaseAndNull(strings);
    strings = CStringTable::load(fileName);
    if (strings) strings->retain();
    // An empty table stands in for one that failed to load, so stringAt then answers "" for every
    // index.
    if (!strings) strings = new eng::Array();
}

// Never returns null: a missing table, an index out of range or an entry that is not a string
// gives "".
const char* CSceneNode::stringAt(int index) const {
    if (!strings || index < 0 || static_cast<size_t>(index) >= strings->count()) return "";
    auto* text = dynamic_cast<eng::String*>(strings->objectAtIndex(static_cast<size_t>(index)));
    return text ? text->getCString() : "";
}

void CSceneNode::showLoadingCover(int picture, const eng::Size& size, const eng::Point& position) {
    eng::ColorLayer* cover = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 255), size.width, size.height);
    cover->setPosition(position);
    float pictureHeight = 0;
    if (eng::Sprite* map = eng::Sprite::create(eng::format("smallMap%d.png", picture))) {
        map->setPosition(size.width / 2, size.height / 2 + 50);
        pictureHeight = map->getContentSize().height;
        cover->addChild(map);
    }
    if (eng::Sprite* caption = eng::Sprite::create("loading3.png")) {
        // Sits 40 points below the picture's lower edge. On a 320 x 480 cover with a picture 100
        // high, the picture's centre is at 290 and the caption at 200; without a picture it is at
        // 250.
        caption->setPosition(size.width / 2, size.height / 2 + 50 - pictureHeight / 2 - 40);
        caption->setTag(1);
        cover->addChild(caption, 0);
    }
    if (eng::Sprite* logo = eng::Sprite::create(logoForLanguage(eng::Device::getLanguage()))) {
        logo->setAnchorPoint(eng::Point(1, 0));
        logo->setPosition(size.width - 10, 10);
        cover->addChild(logo);
    }
    // Takes away an earlier cover and also cancels its timed removal, which would otherwise remove
    // the new cover too soon.
    removeLoadingCover();
    loadingLayer = cover;
    // Without a container yet the cover still hides the screen.
    (getParent() ? getParent() : this)->addChild(cover, COVER_Z);
}

void CSceneNode::removeLoadingCoverAfter(float seconds) {
    scheduleOnce([this](float) { removeLoadingCover(); }, kCoverRemoval, seconds);
}

void CSceneNode::removeLoadingCover() {
    unschedule(kCoverRemoval);
    if (loadingLayer) loadingLayer->removeFromParentAndCleanup(true);
    loadingLayer = nullptr;
}

eng::Node* CSceneNode::nodeNamed(const std::string& name) {
    return CUINodeCache::sharedUINodeCache()->UINodeByName(name);
}

// The name alone is not enough: the alert must still be attached to a parent and be owned by this
// screen, so one opened by another screen under the same name does not count.
bool CSceneNode::answersAlert(const std::string& name) const {
    const CUINodeCache* cache = CUINodeCache::sharedUINodeCache();
    const eng::Node* alert = cache->UINodeByName(name);
    return alert && alert->getParent() && cache->ownerOf(name) == this;
}
