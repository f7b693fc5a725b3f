#pragma once
// A push button: a background per state (normal, highlighted, disabled,
// selected), an optional title, and handlers for the control events it
// reports. It claims a touch that begins inside it while it is enabled,
// visible and not covered by a touch blocker drawn above it.
#include <set>
#include <string>
#include <vector>

#include "engine/controls/TouchRegistration.h"
#include "engine/input/Touch.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Node.h"

namespace eng {

class Label;

// Control events (bit values, combined into masks).
enum ControlEvent : int {
    CONTROL_EVENT_TOUCH_DOWN = 1,
    CONTROL_EVENT_DRAG_INSIDE = 2,
    CONTROL_EVENT_DRAG_OUTSIDE = 4,
    CONTROL_EVENT_DRAG_ENTER = 8,
    CONTROL_EVENT_DRAG_EXIT = 16,
    CONTROL_EVENT_TOUCH_UP_INSIDE = 32,
    CONTROL_EVENT_TOUCH_UP_OUTSIDE = 64,
    CONTROL_EVENT_TOUCH_CANCEL = 128,
};

enum class ControlState { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 3 };

// Controls are asked for touches before layers (lower runs first).
constexpr int CONTROL_TOUCH_PRIORITY = -128;

class Button : public Node, public TargetedTouchDelegate {
public:
    static Button* create();
    ~Button() override;

    // Background of a state: a node (sprite or nine-patch) the button keeps.
    // A state without its own background shows the normal one (pressed:
    // darker and a little lower).
    void setBackgroundForState(Node* background, ControlState state);
    Node* getBackgroundForState(ControlState state) const;
    // Picture from an image file; with insets set the picture is a nine-patch
    // stretched to the button's preferred size. False when it cannot load.
    bool setBackgroundImageForState(const std::string& imageFile, ControlState state);
    bool setBackgroundFrameForState(const std::string& frameName, ControlState state);
    // Insets in design units (left, top, right, bottom as in NinePatchSprite).
    void setBackgroundInsets(const Rect& insets) {
        m_insets = insets;
        m_useInsets = true;
    }
    // Size of the button; by default the normal background's size.
    void setPreferredSize(const Size& size);

    void setTitleForState(const std::string& title, ControlState state);
    // The state's own title, or the normal title when it has none.
    std::string getTitleForState(ControlState state) const;
    void setTitleFont(const std::string& fontName, float fontSize);
    void setTitleColor(const Color3B& color);
    Label* getTitleLabel() const { return m_titleLabel; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isHighlighted() const { return m_highlighted; }
    ControlState getState() const;

    // `handler` is called with (this, event) for each event of `eventMask`.
    void addHandler(const ControlHandler& handler, int eventMask);
    void removeAllHandlers() { m_handlers.clear(); }
    int handledEvents() const;
    void sendActionsForControlEvents(int events);

    bool isTouchInside(Touch* touch) const;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onEnter() override;
    void onExit() override;

    // True once for a button that left the stage while a finger pressed it
    // (its handlers never hear that press end); the pointer is only
    // compared, so it may name a button that is gone.
    static bool takeLostPress(const Ref* button);

private:
    Button();
    static std::set<const Ref*>& lostPresses();
    void refresh();
    void fitTitle();
    Node* m_backgrounds[4] = {nullptr, nullptr, nullptr, nullptr};
    std::string m_titles[4];
    bool m_hasTitle[4] = {false, false, false, false};
    Label* m_titleLabel = nullptr;
    std::string m_titleFont = "MarkerFelt-Wide.ttf";
    float m_titleSize = 16;
    Color3B m_titleColor{255, 255, 255};
    Rect m_insets;
    bool m_useInsets = false;
    bool m_hasPreferredSize = false;
    bool m_enabled = true, m_selected = false, m_highlighted = false;
    bool m_tracking = false, m_inside = false;
    TouchRegistration m_touches{this};
    struct Handler {
        ControlHandler handler;
        int mask;
    };
    std::vector<Handler> m_handlers;
};

}  // namespace eng
