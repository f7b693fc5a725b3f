#pragma once
// The base of every screen: a layer with a small state machine, a status bit
// set, frame and second counters, and the hook through which buttons of
// layout documents and alerts reach the screen.
#include <vector>

#include "engine/base/Array.h"
#include "engine/controls/FocusRing.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

class CSceneNode : public eng::Layer, public eng::SelectorResolver {
public:
    CSceneNode();
    ~CSceneNode() override;

    // Counts frames and seconds; true when this call completed a second.
    // Screens that override it call the base first.
    virtual bool updateScene(float dt);
    void update(float dt) override { updateScene(dt); }
    // Entering the stage gives the screen a fresh state stack and clear
    // status bits, then builds it with initScene; `state` and the counters
    // carry over from the last visit.
    void onEnter() override;
    // Leaving releases the content (releaseScene) and removes every child
    // with cleanup, so nothing of the old visit keeps running.
    void onExit() override;

    // Builds the screen's content on every entry.
    virtual void initScene();
    // Releases the string table and the state stack; overrides call the base.
    virtual void releaseScene();
    // event: 1 touch down, 16 drag exit, 32 touch up inside, 128 touch cancel.
    virtual void handleButton(eng::Ref* sender, int event);
    // The back key when no panel took it. The base does nothing: a screen
    // that has a back action of its own (pausing a level) overrides it.
    virtual void keyBackClicked() {}

    // --- the keyboard (CKeyboardFocus) -----------------------------------------------
    // True while the screen's own keys have the arrows, Enter and Space
    // (a level being aimed): there is no focus then.
    virtual bool aimsWithKeys() const { return false; }
    // Enter or Space, before they press the focused target: true when the
    // screen took the key for itself.
    virtual bool takeEnterKey() { return false; }
    // What a tap could press besides the buttons (the map's open markers).
    virtual void addFocusTargets(std::vector<eng::FocusTarget>& targets) {}
    // The focus moved to `target`: a scrolling screen brings it into view.
    virtual void focusMovedTo(const eng::FocusTarget& target) {}

    // Layout buttons bind only to "handleButton" on this very screen; any
    // other name or target gets no handler, and such a button does nothing.
    eng::ControlHandler resolveMenuItemSelector(eng::Ref* target, const std::string& selectorName) override;
    eng::ControlHandler resolveControlSelector(eng::Ref* target, const std::string& selectorName) override;

    // setState also restarts stateFrames. nextState saves the current state
    // (never -1) for backState, which does nothing on an empty stack.
    void setState(int s);
    void nextState(int s);
    void backState();
    bool isState(int s) const { return state == s; }

    // All or nothing: addStatus sets the mask only when none of its bits is
    // set; removeStatus clears the whole mask when any of its bits is set.
    void addStatus(int mask);
    void removeStatus(int mask);
    bool isStatus(int mask) const { return (status & mask) != 0; }

    // Loads the screen's string table into `strings`.
    void loadString(const char* fileName);
    // Entry `index` of the string table, "" when out of range.
    const char* stringAt(int index) const;

    // The loading cover (`loadingLayer`): a black layer of `size` at
    // `position` with the small map `picture`, the loading caption and the
    // logo of the device's language, above the screen (on its parent when
    // it has one). A cover already up goes first.
    void showLoadingCover(int picture, const eng::Size& size, const eng::Point& position);
    // Takes the cover away `seconds` from now.
    void removeLoadingCoverAfter(float seconds);
    // Takes it away at once, and drops a removal still to come.
    void removeLoadingCover();

    // The node the UI node cache keeps under `name`, or null.
    static eng::Node* nodeNamed(const std::string& name);
    // The screen shown, as the scene manager (which sets the source when it
    // starts) has it; null before any is shown.
    static CSceneNode* shownScreen();
    using ShownScreenSource = CSceneNode* (*)();
    static void setShownScreenSource(ShownScreenSource source);
    // Asks for `screen` next; the scene manager (which sets the switch when
    // it starts) shows it at a safe point of the frame.
    static void showNext(CSceneNode* screen);
    using ScreenSwitch = void (*)(CSceneNode* screen);
    static void setScreenSwitch(ScreenSwitch change);
    // True while the alert stored under `name` is on the stage and its
    // buttons answer this screen. A state that waits for such an alert
    // leaves when this turns false (another owner's alert took its place),
    // so no state is ever left without a button that leads out.
    bool answersAlert(const std::string& name) const;

    int status = 0;
    float secondAccumulator = 0;
    int seconds = 0;
    eng::Array* stateStack = nullptr;
    eng::Node* loadingLayer = nullptr;
    bool running = false;
    int state = 0;
    int frameCounter = 0;
    int stateFrames = 0;
    eng::Array* strings = nullptr;
};
