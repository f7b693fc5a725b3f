/*
 * Loads layout documents once per name, keeps the resulting nodes in a dictionary, and hands a
 * stored node back on later requests after running its texts through the translation table again.
 * A fresh document is mirrored for right-to-left languages where that applies, given a touch
 * catcher, stored, and its owner noted in a map that runs beside the dictionary. Alert boxes are
 * built on that same loading path, and their texts are set last so that they appear as passed.
 * Removing by name or by node ends in one routine that drops both records. The back key works on
 * the stored nodes too, by picking the modal one drawn last.
 */
#include "ui/CUINodeCache.h"

#include <algorithm>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/controls/Button.h"
#include "engine/layout/LayoutReader.h"
#include "engine/text/Label.h"
#include "engine/text/LabelText.h"
#include "shell/CSceneNode.h"
#include "shell/QPLKit.h"
#include "ui/CMirrorLayout.h"
#include "ui/CTouchLayer.h"
#include "ui/LocalizedString.h"

namespace {

// Created on first use. After a purge the next call builds a new, empty cache, so a pointer to the
// old one must not be kept.
CUINodeCache* g_cache = nullptr;

const char* documentForKind(int kind) {
    switch (kind) {
    case ALERT_WAITING:
        return "ccbi/alert_view0.ccbi";
    case ALERT_ERROR:
        return "ccbi/alert_view1.ccbi";
    case ALERT_MESSAGE2:
        return "ccbi/alert_view2.ccbi";
    case ALERT_MESSAGE:
        return "ccbi/alert_view3.ccbi";
    case ALERT_RATE:
        return "ccbi/rate.ccbi";
    default:
        return nullptr;
    }
}

bool isEmpty(const char* text) { return !text || !*text; }

// A null node or one that is not a text label is passed over, so a document may leave out its
// title or message.
void setLabelText(eng::Node* node, const char* text) {
    if (auto* label = dynamic_cast<eng::LabelText*>(node)) label->setString(text);
}

// These tags must match the ones set in the alert documents. The spinner is looked up inside the
// holder, not directly under the root.
constexpr int TITLE_TAG = 0;
constexpr int MESSAGE_TAG = 1;
constexpr int SPINNER_HOLDER_TAG = 11;
constexpr int SPINNER_TAG = 2;
constexpr int TOUCH_LAYER_Z = -999;
constexpr int ALERT_Z = 999;
const char* const BACK_BUTTON_NAME = "back";
// A modal document's catcher is its scrim: under the panel it dims the whole
// window and takes every touch on it while the panel is up.
const eng::Color4B SCRIM_COLOR(24, 14, 48, 110);

}  // namespace

CUINodeCache* CUINodeCache::sharedUINodeCache() {
    if (!g_cache) g_cache = new CUINodeCache();
    return g_cache;
}

void CUINodeCache::purgeSharedUINodeCache() { eng::releaseAndNull(g_cache); }

CUINodeCache::CUINodeCache() : nodes(eng::Dictionary::create()) { nodes->retain(); }

CUINodeCache::~CUINodeCache() { eng::releaseAndNull(nodes); }

// Null for a name that is not stored, and also for a stored object that is not a node.
eng::Node* CUINodeCache::UINodeByName(const std::string& name) const {
    return dynamic_cast<eng::Node*>(nodes->objectForKey(name));
}

eng::Node* CUINodeCache::addUINodeFromFile(const char* file, eng::Ref* owner, const std::string& name) {
    return addUINodeFromFile(file, owner, false, name);
}

// For a name already stored, the file, owner and swallow flag are all ignored: asking for "A" with
// owner X and then with owner Y returns X's node, whose buttons still call X. A caller that needs
// another owner must remove the name first, as addAlertViewFromFile does.
eng::Node* CUINodeCache::addUINodeFromFile(const char* file, eng::Ref* owner, bool swallowTouches,
                                           const std::string& name) {
    eng::Node* node = UINodeByName(name);
    if (!node) {
        if (!file) return nullptr;
        node = eng::LayoutReader::readNodeGraphFromFile(file, owner);
        if (!node) return nullptr;  // the reader logged why
        if (CMirrorLayout::languageReadsRightToLeft() && CMirrorLayout::mirrorsForRightToLeft(file))
            CMirrorLayout::mirror(node);
        // A catcher that does not swallow covers the root's own rectangle,
        // in the root's space (its box in the parent's space would be off for
        // a root that is not at the origin); a swallowing one, the scrim,
        // covers the whole window.
        if (CTouchLayer* touchLayer = CTouchLayer::create(swallowTouches)) {
            touchLayer->setIgnoreAnchorPointForPosition(true);
            touchLayer->setContentSize(node->getContentSize());
            touchLayer->setPosition(0, 0);
            if (swallowTouches) touchLayer->setScrimColor(SCRIM_COLOR);
            node->addChild(touchLayer, TOUCH_LAYER_Z);
        }
        nodes->setObject(node, name);
        // The owner is not retained. The cache only compares this pointer with another one, to
        // tell whom the buttons answer.
        m_owners[name] = owner;
    }
    UINodeTextLocal(node);
    return node;
}

// A name already in use keeps its node. The node is stored as it is, without translation or
// catcher, and ownerOf gives null for it.
void CUINodeCache::addUINode(eng::Node* node, const std::string& name) {
    if (!node || nodes->objectForKey(name)) return;
    nodes->setObject(node, name);
    m_owners.erase(name);
}

const eng::Ref* CUINodeCache::ownerOf(const std::string& name) const {
    auto it = m_owners.find(name);
    return it != m_owners.end() && UINodeByName(name) ? it->second : nullptr;
}

// Walks the tree depth first and uses the text now shown as the look-up key. A repeated pass
// therefore leaves a translated text alone, unless that text is itself a key in the table.
void CUINodeCache::UINodeTextLocal(eng::Node* node) {
    if (!node) return;
    eng::Node* ownTitle = nullptr;  // shows the title translated above; not a key
    if (auto* button = dynamic_cast<eng::Button*>(node)) {
        std::string title = button->getTitleForState(eng::ControlState::Normal);
        if (!title.empty()) button->setTitleForState(LocalizedString(title.c_str()), eng::ControlState::Normal);
        ownTitle = button->getTitleLabel();
    } else if (auto* label = dynamic_cast<eng::LabelText*>(node)) {
        std::string text = label->getString();
        if (!text.empty()) label->setString(LocalizedString(text.c_str()));
    }
    for (eng::Node* child : node->getChildren())
        if (child != ownTitle) UINodeTextLocal(child);
}

void CUINodeCache::removeNodeByName(const std::string& name, bool cleanup) {
    m_owners.erase(name);
    eng::Node* node = UINodeByName(name);
    if (!node) {
        nodes->removeObjectForKey(name);
        return;
    }
    // Removal often happens inside a button handler of the node itself: keep
    // the node alive until the end of the frame.
    node->retain();
    node->autorelease();
    if (node->getParent()) node->removeFromParentAndCleanup(cleanup);
    nodes->removeObjectForKey(name);
}

// Searches by pointer. A node that is not stored is left untouched, its place on the stage
// included.
void CUINodeCache::removeNode(eng::Node* node, bool cleanup) {
    if (!node) return;
    for (const auto& entry : nodes->entries()) {
        if (entry.second == node) {
            // The name is copied because the removal changes the dictionary being walked. The
            // return straight after it ends the walk for the same reason.
            std::string name = entry.first;
            removeNodeByName(name, cleanup);
            return;
        }
    }
}

void CUINodeCache::removeAllNodes() {
    // The names are collected first, since the loop removes entries as it goes.
    std::vector<std::string> names = nodes->allKeys();
    for (const std::string& name : names) {
        eng::Node* node = UINodeByName(name);
        if (node) {
            node->retain();
            node->autorelease();
            node->removeAllChildrenWithCleanup(true);
            node->removeFromParentAndCleanup(true);
        }
        nodes->removeObjectForKey(name);
    }
    m_owners.clear();
}

eng::Node* CUINodeCache::addAlertViewFromFile(int kind, const char* title, const char* message, CSceneNode* screen,
                                              eng::Ref* target, const std::string& name) {
    const char* file = documentForKind(kind);
    if (!file) return nullptr;
    // The cache can own an alert itself because resolveControlSelector gives it "handleButton",
    // which closes the box.
    if (!target) target = this;
    eng::Node* root = nullptr;
    if (kind == ALERT_WAITING) {
        root = UINodeByName(name);
        if (!root) {
            root = addUINodeFromFile(file, target, true, name);
            eng::Node* holder = root ? root->getChildByTag(SPINNER_HOLDER_TAG) : nullptr;
            eng::Node* spinner = holder ? holder->getChildByTag(SPINNER_TAG) : nullptr;
            if (spinner) {
                // Started only when the box is loaded, so showing it again does not stack a second
                // endless action on the spinner. The turn of 30 is almost instant and then rests
                // for 0.1, so the spinner ticks round, twelve steps to 360.
                spinner->runAction(eng::RepeatForever::create(
                    eng::Sequence::createWith(eng::RotateBy::create(0.001f, 30), eng::DelayTime::create(0.1f))));
            }
        }
    } else {
        // A node stored through addUINode has no owner, so it differs from any target and is
        // replaced as well.
        if (UINodeByName(name) && ownerOf(name) != target) {
            // Its buttons would answer the screen that showed it before, and
            // the one asking now would wait for an answer that never comes.
            eng::log("CUINodeCache: the alert %s answered another owner, it is shown anew for this one", name.c_str());
            removeNodeByName(name, true);
        }
        root = addUINodeFromFile(file, target, true, name);
    }
    if (!root) return nullptr;
    setAlertViewMessage(title, message, name);
    // Reached only once the new box exists, so a failed load leaves the connect alert up. Nothing
    // happens when that alert is not stored.
    if (name == "MessageAlert") removeNodeByName("NetworkConnectAlert", true);
    // The box becomes a sibling of the screen, above it by z order, and not its child. A box that
    // already has a parent stays where it is, and without a screen on a parent the caller must
    // attach it.
    if (screen && !root->getParent() && screen->getParent()) screen->getParent()->addChild(root, ALERT_Z);
    return root;
}

void CUINodeCache::setAlertViewMessage(const char* title, const char* message, const std::string& name) {
    eng::Node* root = UINodeByName(name);
    if (!root) return;
    // An empty text leaves what the label shows, which in a reused box is the text of its previous
    // use.
    if (!isEmpty(title)) setLabelText(root->getChildByTag(TITLE_TAG), title);
    if (!isEmpty(message)) setLabelText(root->getChildByTag(MESSAGE_TAG), message);
}

void CUINodeCache::removeAlertNode(const std::string& name) { removeNodeByName(name, true); }

namespace {

// Place of a node in the drawing order: its and its ancestors' places among
// their siblings (kept sorted by z order), from the root down; a larger one,
// compared lexicographically, draws later, on top.
std::vector<size_t> drawingPlace(const eng::Node* node) {
    std::vector<size_t> place;
    // The place {1} beats {0, 7}, because the first differing level decides. An ancestor's place
    // is a prefix of its descendant's and compares smaller, so the descendant counts as being on
    // top.
    for (; node && node->getParent(); node = node->getParent()) {
        const auto& siblings = node->getParent()->getChildren();
        size_t index = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
        place.insert(place.begin(), index);
    }
    return place;
}

bool isModal(const eng::Node* panel) {
    // The first catcher among the direct children decides; its very low z order puts it ahead of
    // ordinary content.
    for (const eng::Node* child : panel->getChildren())
        if (auto* catcher = dynamic_cast<const CTouchLayer*>(child)) return catcher->swallowsTouches();
    return false;
}

// The button named "back" among the panel's own, else its only one.
eng::Button* backButton(eng::Node* panel) {
    eng::Button* only = nullptr;
    int usable = 0;
    for (eng::Node* child : panel->getChildren()) {
        auto* button = dynamic_cast<eng::Button*>(child);
        if (!button || !button->isEnabled() || !button->isVisible()) continue;
        if (button->getName() == BACK_BUTTON_NAME) return button;
        only = button;
        ++usable;
    }
    // With two usable buttons and none named "back", nothing tells which one means closing, so
    // neither is chosen.
    return usable == 1 ? only : nullptr;
}

}  // namespace

bool CUINodeCache::closeTopmostPanel() {
    eng::Node* topmost = nullptr;
    std::vector<size_t> topPlace;
    for (const auto& entry : nodes->entries()) {
        auto* node = dynamic_cast<eng::Node*>(entry.second);
        if (!node || !node->isRunning() || !node->isVisible() || !isModal(node)) continue;
        std::vector<size_t> place = drawingPlace(node);
        // The order of the dictionary's entries does not matter, since the drawing place alone
        // decides.
        if (!topmost || place > topPlace) {
            topmost = node;
            topPlace = place;
        }
    }
    if (!topmost) return false;
    eng::Button* button = backButton(topmost);
    // The search does not go on to a panel underneath, because the topmost one is modal and covers
    // it.
    if (!button) {
        eng::log("CUINodeCache: the topmost panel has no back button");
        return false;
    }
    pressButton(button);
    return true;
}

bool CUINodeCache::pressButton(eng::Node* panel, int tag) {
    auto* button = panel ? dynamic_cast<eng::Button*>(panel->getChildByTag(tag)) : nullptr;
    if (!button || !button->isEnabled()) return false;
    pressButton(button);
    return true;
}

void CUINodeCache::pressButton(eng::Button* button) {
    // The handler may close the panel and with it the button.
    button->retain();
    // Both events are sent so that a handler listening for either one runs. handleButton ignores
    // the first and acts on the second, so a box is closed once.
    button->sendActionsForControlEvents(eng::CONTROL_EVENT_TOUCH_DOWN);
    button->sendActionsForControlEvents(eng::CONTROL_EVENT_TOUCH_UP_INSIDE);
    button->release();
}

void CUINodeCache::handleButton(eng::Ref* sender, int event) {
    if (event != eng::CONTROL_EVENT_TOUCH_UP_INSIDE) return;
    QPLKit::playEffect("button.mp3");
    auto* button = dynamic_cast<eng::Node*>(sender);
    // Works when the button is a direct child of the stored root; with any other parent removeNode
    // finds no entry and the box stays.
    if (button && button->getParent()) removeNode(button->getParent(), true);
}

eng::ControlHandler CUINodeCache::resolveMenuItemSelector(eng::Ref* target, const std::string& selectorName) {
    return resolveControlSelector(target, selectorName);
}

// Null for any other target or name. The handler captures the cache by plain pointer, so it is
// usable only while the cache lives.
eng::ControlHandler CUINodeCache::resolveControlSelector(eng::Ref* target, const std::string& selectorName) {
    if (target != this || selectorName != "handleButton") return nullptr;
    return [this](eng::Ref* sender, int event) { handleButton(sender, event); };
}
