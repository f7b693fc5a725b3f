#pragma once
// Menus of tappable items: a menu claims a touch that begins on one of its
// enabled, visible items, highlights it while the finger stays on it and
// activates it when the touch ends on it. Items report the event 32.
#include <string>

#include "engine/controls/TouchRegistration.h"
#include "engine/input/Touch.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    // Pictures for the normal, selected (pressed) and disabled looks; the
    // latter two may be null.
    static MenuItem* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr);
    static MenuItem* createWithImages(const std::string& normal, const std::string& selected = "",
                                      const std::string& disabled = "");
    ~MenuItem() override;

    void setHandler(const ControlHandler& handler) { m_handler = handler; }
    bool hasHandler() const { return static_cast<bool>(m_handler); }
    void activate();
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

private:
    MenuItem() = default;
    void refresh();
    void replace(Node*& slot, Node* image);
    Node* m_normal = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
    ControlHandler m_handler;
    bool m_selected = false, m_enabled = true;
};

class Menu : public Node, public TargetedTouchDelegate {
public:
    static Menu* create();
    ~Menu() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onEnter() override;
    void onExit() override;
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

private:
    Menu() = default;
    MenuItem* itemForTouch(Touch* touch) const;
    MenuItem* m_selectedItem = nullptr;
    bool m_enabled = true;
    TouchRegistration m_touches{this};
};

}  // namespace eng
