#pragma once
// Decides which screen is shown, switches screens at a safe point of the
// frame, drives the current screen's update and runs the one-second timer
// of the server clock and the life refill.
#include "engine/base/Dictionary.h"
#include "engine/nodes/Node.h"
#include "ui/CKeyboardFocus.h"

class CSceneNode;

class CSceneManager : public eng::Node {
public:
    static CSceneManager* sharedSceneManager();
    static void purgeSceneManager();

    void initSceneManager();
    // The first request after launch switches at once; later ones wait for
    // the next update. A second request before then replaces the first.
    void nextScene(CSceneNode* screen);
    void update(float dt) override;
    // Empties the UI node cache, purges unused engine caches and the
    // animation banks, then shows the pending screen (cross-fading only
    // into the story).
    void changeScene();
    // Once a second while the engine runs: the server clock moves on and,
    // below the lives cap, the countdown to the next free life runs down.
    void scheduleTimer();
    // The back key (Esc): presses the back button of the topmost panel or
    // alert, else the current screen decides (CSceneNode::keyBackClicked).
    void keyBackClicked();

    // The localized text dictionary of the device language.
    static eng::Dictionary* sharedTextDict();

    // The keyboard's focus over the screen shown (updated every frame).
    CKeyboardFocus& keyboardFocus() { return m_focus; }

    CSceneNode* currentScreen = nullptr;
    CSceneNode* pendingScreen = nullptr;

private:
    CSceneManager() = default;
    // Once a run, over the first screen shown: the saved progress (record or
    // settings) exists but could not be read, and is left untouched.
    void tellIfProgressUnreadable();

    bool m_toldProgressUnreadable = false;
    CKeyboardFocus m_focus;
};
