#pragma once
// Keyboard focus for touch screens: which of the things a finger could tap
// has the focus, how the arrows and Tab move it, and the outline that shows
// it. The keyboard presses the focused target by tapping its middle, so a
// screen sees nothing but the touches a finger would make.
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/nodes/Node.h"

namespace eng {

struct FocusTarget {
    const void* id = nullptr;  // the same from frame to frame while the target lives
    Rect box;                  // on the screen, design units
    bool preferred = false;    // where the focus goes first
};

enum class FocusStep { Left, Right, Up, Down, Next, Previous };

// Arrows move to the nearest target in their direction; Tab and Shift+Tab go
// through the targets in reading order (top row first, left to right) and
// wrap. Until the player moves it, and whenever its target goes away, the
// focus is on the preferred target, else on the largest one (a dialog's
// main button), the lowest of equals, then the one further right.
class FocusNavigator {
public:
    void setTargets(std::vector<FocusTarget> targets);
    // False when the focus could not move (nothing that way, no targets).
    bool step(FocusStep step);
    const FocusTarget* focused() const;
    const std::vector<FocusTarget>& targets() const { return m_targets; }

private:
    int indexOf(const void* id) const;
    int defaultIndex() const;
    std::vector<FocusTarget> m_targets;
    const void* m_focused = nullptr;
    bool m_chosen = false;  // the player moved the focus to where it is
};

// Adds the buttons and menu items under `root` that a tap would press now:
// on the stage, visible, enabled and not under a touch blocker drawn above
// them (a modal panel).
void collectPressable(Node* root, std::vector<FocusTarget>& out);

// An outline around a box on the screen, for the focused target (its
// opacity pulses it).
class FocusFrame : public Node {
public:
    static FocusFrame* create();
    void setBox(const Rect& box) { m_box = box; }
    const Rect& box() const { return m_box; }
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

private:
    FocusFrame() = default;
    Rect m_box;
};

}  // namespace eng
