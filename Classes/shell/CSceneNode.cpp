#include "shell/CSceneNode.h"

#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "ui/CStringTable.h"

namespace {
constexpr int COUNTER_LIMIT = 9999;

int advanceCounter(int value) { return value + 1 > COUNTER_LIMIT ? 0 : value + 1; }
}  // namespace

CSceneNode::CSceneNode() = default;

CSceneNode::~CSceneNode() {
    eng::releaseAndNull(stateStack);
    eng::releaseAndNull(strings);
}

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

void CSceneNode::onEnter() {
    eng::Layer::onEnter();
    eng::releaseAndNull(stateStack);
    stateStack = new eng::Array();
    status = 0;
    running = true;
    initScene();
}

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

eng::ControlHandler CSceneNode::resolveControlSelector(eng::Ref* target, const std::string& selectorName) {
    if (target != this || selectorName != "handleButton") return nullptr;
    return [this](eng::Ref* sender, int event) { handleButton(sender, event); };
}

void CSceneNode::setState(int s) {
    state = s;
    stateFrames = 0;
}

void CSceneNode::nextState(int s) {
    if (state != -1) {
        if (!stateStack) stateStack = new eng::Array();
        stateStack->addObject(eng::Integer::create(state));
    }
    setState(s);
}

void CSceneNode::backState() {
    if (!stateStack || stateStack->empty()) return;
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
    if (!strings) strings = new eng::Array();
}

const char* CSceneNode::stringAt(int index) const {
    if (!strings || index < 0 || static_cast<size_t>(index) >= strings->count()) return "";
    auto* text = dynamic_cast<eng::String*>(strings->objectAtIndex(static_cast<size_t>(index)));
    return text ? text->getCString() : "";
}
