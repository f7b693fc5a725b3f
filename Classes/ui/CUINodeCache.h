#pragma once
// The registry of loaded layout documents: every panel, dialog and alert is
// loaded under a name, found by it, retranslated and removed by it. It also
// builds the alert boxes (a waiting box with a spinner, message boxes, the
// rate box).
#include <map>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Node.h"

class CSceneNode;
namespace eng {
class Button;
}

// Alert kinds of addAlertViewFromFile.
enum {
    ALERT_WAITING = 0,   // "ccbi/alert_view0.ccbi", with a spinner
    ALERT_ERROR = 1,     // "ccbi/alert_view1.ccbi"
    ALERT_MESSAGE2 = 2,  // "ccbi/alert_view2.ccbi"
    ALERT_MESSAGE = 3,   // "ccbi/alert_view3.ccbi"
    ALERT_RATE = 4,      // "ccbi/rate.ccbi"
};
// The tag of the button of a too-few-gems or too-few-coins alert that opens
// the shop.
constexpr int ALERT_SHOP_TAG = 3;

class CUINodeCache : public eng::Ref, public eng::SelectorResolver {
public:
    static CUINodeCache* sharedUINodeCache();
    static void purgeSharedUINodeCache();
    ~CUINodeCache() override;

    eng::Node* UINodeByName(const std::string& name) const;
    // The node stored under name, else the document loaded and stored under
    // it; its texts are translated either way. Null when the document cannot
    // be read. The caller places the node.
    eng::Node* addUINodeFromFile(const char* file, eng::Ref* owner, bool swallowTouches, const std::string& name);
    eng::Node* addUINodeFromFile(const char* file, eng::Ref* owner, const std::string& name);
    void addUINode(eng::Node* node, const std::string& name);
    void UINodeTextLocal(eng::Node* node);
    void removeNodeByName(const std::string& name, bool cleanup);
    void removeNode(eng::Node* node, bool cleanup);
    void removeAllNodes();

    // The owner a stored node was loaded with (its buttons call that owner's
    // handler), or null for a name not stored or a node built elsewhere.
    const eng::Ref* ownerOf(const std::string& name) const;

    // title / message may be null or empty; target null = the cache. An
    // alert always answers the target it is shown for: one stored under the
    // name for another target is closed and loaded anew for this one (a
    // waiting box, always the cache's, is reused as it is).
    eng::Node* addAlertViewFromFile(int kind, const char* title, const char* message, CSceneNode* screen,
                                    eng::Ref* target, const std::string& name);
    void setAlertViewMessage(const char* title, const char* message, const std::string& name);
    void removeAlertNode(const std::string& name);
    // The back key: of the modal panels on the stage (those whose touch
    // catcher swallows: dialogs and alerts), the topmost one gets its back
    // button pressed (down, then up inside), as a tap on it would: the
    // enabled button named "back" in its layout, else its only button. A
    // panel without such a way out (a waiting box, an unnamed choice) stays.
    // True when a back button was pressed; false when no modal panel was
    // open or the topmost one has no back button (the screen decides then).
    bool closeTopmostPanel();
    // Presses a button as a tap would: touch down, then touch up inside.
    // `tag` picks a direct child of `panel`; false when there is no such
    // enabled button.
    static bool pressButton(eng::Node* panel, int tag);
    static void pressButton(eng::Button* button);
    void showRateAlert() {}

    void handleButton(eng::Ref* sender, int event);
    eng::ControlHandler resolveMenuItemSelector(eng::Ref* target, const std::string& selectorName) override;
    eng::ControlHandler resolveControlSelector(eng::Ref* target, const std::string& selectorName) override;

    size_t nodeCount() const { return nodes->count(); }

    eng::Dictionary* nodes = nullptr;

private:
    CUINodeCache();
    std::map<std::string, const eng::Ref*> m_owners;
};
