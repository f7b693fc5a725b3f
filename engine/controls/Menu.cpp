/*
 * Follows one touch at a time over the menu's items and turns a tap into a handler call. The item
 * claimed at the beginning is retained in `m_selectedItem`, moves only switch its highlight, and
 * the reference is given up on end, cancel or exit, whichever comes first. An item keeps up to
 * three pictures as children and chooses the visible one again after each change of state or
 * picture.
 */
#include "engine/controls/Menu.h"

#include "engine/base/Log.h"
#include "engine/controls/Button.h"
#include "engine/controls/TouchBlocker.h"
#include "engine/nodes/Sprite.h"

namespace eng {

MenuItem* MenuItem::create(Node* normal, Node* selected, Node* disabled) {
    MenuItem* item = new MenuItem();
    item->setAnchorPoint(Point(0.5f, 0.5f));
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->autorelease();
    return item;
}

MenuItem* MenuItem::createWithImages(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    // An empty name and a failed load both give null, but only the failed load is logged; the item
    // is created either way.
    auto load = [](const std::string& file) -> Node* {
        if (file.empty()) return nullptr;
        Sprite* sprite = Sprite::create(file);
        if (!sprite) log("MenuItem: %s is missing", file.c_str());
        return sprite;
    };
    return create(load(normal), load(selected), load(disabled));
}

MenuItem::~MenuItem() {
    releaseAndNull(m_normal);
    releaseAndNull(m_selectedImage);
    releaseAndNull(m_disabledImage);
}

// The slot holds its own reference, so its pointer stays valid even if the picture has been taken
// out of the item elsewhere; the parent check allows for that.
void MenuItem::replace(Node*& slot, Node* image) {
    if (slot) {
        if (slot->getParent() == this) removeChild(slot, true);
        releaseAndNull(slot);
    }
    if (image) {
        image->retain();
        slot = image;
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    refresh();
}

void MenuItem::setNormalImage(Node* image) {
    replace(m_normal, image);
    // Only the normal picture sets the content size, which is also the area tested for touches; a
    // larger selected picture does not widen it.
    if (m_normal) setContentSize(m_normal->getContentSize());
}
void MenuItem::setSelectedImage(Node* image) { replace(m_selectedImage, image); }
void MenuItem::setDisabledImage(Node* image) { replace(m_disabledImage, image); }

// A disabled item without a disabled picture shows the normal one. A selected item without a
// selected picture tints the normal one grey, and white undoes the tint.
void MenuItem::refresh() {
    Node* shown = m_normal;
    if (!m_enabled && m_disabledImage)
        shown = m_disabledImage;
    else if (m_enabled && m_selected && m_selectedImage)
        shown = m_selectedImage;
    for (Node* image : {m_normal, m_selectedImage, m_disabledImage}) {
        if (image) image->setVisible(image == shown);
    }
    if (m_normal && m_selected && !m_selectedImage)
        m_normal->setColor(Color3B(200, 200, 200));
    else if (m_normal)
        m_normal->setColor(Color3B(255, 255, 255));
}

void MenuItem::activate() {
    if (!m_enabled || !m_handler) return;
    // The handler may drop the last other reference to this item or install another handler. The
    // autoreleased reference and the local copy keep both alive through the call.
    retain();
    autorelease();
    ControlHandler handler = m_handler;
    handler(this, CONTROL_EVENT_TOUCH_UP_INSIDE);
}

void MenuItem::setSelected(bool selected) {
    m_selected = selected;
    refresh();
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    refresh();
}

Menu* Menu::create() {
    Menu* menu = new Menu();
    menu->autorelease();
    return menu;
}

Menu::~Menu() = default;

MenuItem* Menu::itemForTouch(Touch* touch) const {
    // Goes from the last child to the first, so the later of two overlapping items wins. Hidden
    // and disabled items are passed over and do not shield those beneath; the edges count as
    // inside.
    for (auto it = getChildren().rbegin(); it != getChildren().rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Point p = item->convertToNodeSpace(touch->getLocation());
        const Size& size = item->getContentSize();
        if (p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While an item is held, a second finger is refused.
    if (m_selectedItem || !m_enabled || !isRunning() || !isVisibleInTree(this)) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item || TouchBlockers::covers(item, touch->getLocation())) return false;
    m_selectedItem = item;
    item->retain();
    item->setSelected(true);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_selectedItem) return;
    MenuItem* item = itemForTouch(touch);
    // Sliding onto another item only removes the highlight; sliding back restores it.
    m_selectedItem->setSelected(item == m_selectedItem);
}

void Menu::onTouchEnded(Touch* touch) {
    if (!m_selectedItem) return;
    MenuItem* item = m_selectedItem;
    // Cleared before the handler runs: if the handler takes the menu off the stage, `onExit` finds
    // nothing to release, and the reference is dropped once, below.
    m_selectedItem = nullptr;
    item->setSelected(false);
    if (itemForTouch(touch) == item) item->activate();
    item->release();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!m_selectedItem) return;
    m_selectedItem->setSelected(false);
    releaseAndNull(m_selectedItem);
}

void Menu::onEnter() {
    Node::onEnter();
    m_touches.add(CONTROL_TOUCH_PRIORITY, true);
}

void Menu::onExit() {
    m_touches.remove();
    // With the registration gone, no end or cancel will arrive for a held touch, so the item is
    // let go here.
    if (m_selectedItem) {
        m_selectedItem->setSelected(false);
        releaseAndNull(m_selectedItem);
    }
    Node::onExit();
}

}  // namespace eng
