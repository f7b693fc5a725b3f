#pragma once
// The keyboard's focus over every screen: each frame it gathers what a tap
// could press on the screen shown (its buttons, and what the screen adds:
// the map's open markers, the title's prompt) and keeps the outline on the
// focused one. The outline shows once a focus key is used and hides when a
// finger touches the screen. While a level is aimed with the keys, there is
// no focus.
#include <vector>

#include "engine/controls/FocusRing.h"

class CSceneNode;

class CKeyboardFocus {
public:
    ~CKeyboardFocus();

    // This frame's targets of `screen` (null: none), and the outline.
    void update(CSceneNode* screen);
    // An arrow or Tab: the first one shows the focus where it is, later
    // ones move it; the screen is told, so it can bring the target in view.
    void move(eng::FocusStep step, CSceneNode* screen);
    // Where a tap presses the focused target, brought into view first;
    // false when nothing has focus.
    bool pressPoint(CSceneNode* screen, eng::Point& at);
    // A finger touched: the outline hides until the next focus key.
    void hide() { m_shown = false; }
    bool shown() const { return m_shown; }
    const eng::FocusTarget* focused() const { return m_navigator.focused(); }
    // Takes the outline off the stage (the game is shutting down).
    void release();

private:
    void gather(CSceneNode* screen);
    void placeRing();

    eng::FocusNavigator m_navigator;
    eng::FocusFrame* m_ring = nullptr;
    bool m_shown = false;
};
