/*
 * Runs a push button from flags to picture to events. Setters and touch callbacks change the
 * flags, getState reduces them to one state, and refresh rebuilds backgrounds, size and title from
 * it. Touches are claimed in onTouchBegan, followed while m_tracking is set, and turned into
 * control events that sendActionsForControlEvents hands to the registered handlers. Handlers may
 * tear down the scene, so flags are settled before they are called. A press cut short by leaving
 * the stage is noted in a process-wide set that takeLostPress reads.
 */
#include "engine/controls/Button.h"

#include "engine/base/Log.h"
#include "engine/controls/TouchBlocker.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/text/NinePatchSprite.h"

namespace eng {

namespace {
constexpr int kBackgroundZ = -1;
constexpr int kTitleZ = 1;
// The pressed look without a picture of its own: darker and a little lower.
const Color3B kPressedTint{200, 200, 200};
constexpr float kPressedDrop = 2;
// Room kept free on either side of a title (the rounded ends of the picture).
constexpr float kTitleMargin = 10;
// The part of the button's height a title may fill: the pictures keep their
// lower edge and shadow in the rest.
constexpr float kTitleHeightShare = 0.7f;
}  // namespace

Button* Button::create() {
    Button* button = new Button();
    button->autorelease();
    return button;
}

Button::Button() { setAnchorPoint(Point(0.5f, 0.5f)); }

Button::~Button() {
    // The set holds bare addresses, so an entry left behind could later match another object
    // allocated at the same place.
    lostPresses().erase(this);
    for (Node*& bg : m_backgrounds) releaseAndNull(bg);
    releaseAndNull(m_titleLabel);
}

// The button holds a reference of its own besides adding the node as a child, which keeps the
// pointer in m_backgrounds valid even if the node is detached. A null background just clears the
// state's slot.
void Button::setBackgroundForState(Node* background, ControlState state) {
    int i = static_cast<int>(state);
    if (m_backgrounds[i]) {
        // A background that has since moved to another parent stays there; the button then gives
        // up just its own reference.
        if (m_backgrounds[i]->getParent() == this) removeChild(m_backgrounds[i], true);
        releaseAndNull(m_backgrounds[i]);
    }
    if (background) {
        background->retain();
        m_backgrounds[i] = background;
        addChild(background, kBackgroundZ);
    }
    refresh();
}

Node* Button::getBackgroundForState(ControlState state) const { return m_backgrounds[static_cast<int>(state)]; }

bool Button::setBackgroundImageForState(const std::string& imageFile, ControlState state) {
    Node* bg = nullptr;
    // Insets are read at load time, so they must be set before the picture; setting them later
    // does not change a background already made.
    if (m_useInsets)
        bg = NinePatchSprite::create(imageFile, m_insets);
    else
        bg = Sprite::create(imageFile);
    if (!bg) {
        log("Button: background %s is missing", imageFile.c_str());
        return false;
    }
    setBackgroundForState(bg, state);
    return true;
}

bool Button::setBackgroundFrameForState(const std::string& frameName, ControlState state) {
    Node* bg = nullptr;
    if (m_useInsets)
        bg = NinePatchSprite::createWithSpriteFrameName(frameName, m_insets);
    else
        bg = Sprite::createWithSpriteFrameName(frameName);
    if (!bg) {
        log("Button: background frame %s is missing", frameName.c_str());
        return false;
    }
    setBackgroundForState(bg, state);
    return true;
}

// From here on refresh stops copying the normal background's size and stretches nine-patch
// backgrounds to this one instead.
void Button::setPreferredSize(const Size& size) {
    m_hasPreferredSize = true;
    setContentSize(size);
    refresh();
}

void Button::setTitleForState(const std::string& title, ControlState state) {
    int i = static_cast<int>(state);
    m_titles[i] = title;
    m_hasTitle[i] = true;
    refresh();
}

std::string Button::getTitleForState(ControlState state) const {
    int i = static_cast<int>(state);
    // A title set to the empty string counts as the state's own, so a state can show no text while
    // the normal one has some.
    if (m_hasTitle[i]) return m_titles[i];
    return m_titles[0];
}

void Button::setTitleFont(const std::string& fontName, float fontSize) {
    m_titleFont = fontName;
    m_titleSize = fontSize;
    if (m_titleLabel) {
        m_titleLabel->setFontName(fontName);
        m_titleLabel->setFontSize(fontSize);
    }
    refresh();
}

void Button::setTitleColor(const Color3B& color) {
    m_titleColor = color;
    if (m_titleLabel) m_titleLabel->setColor(color);
}

// Disabling drops the pressed look at once but leaves m_tracking set, so that the end of the touch
// still reaches onTouchEnded and is reported as a cancel.
void Button::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) m_highlighted = false;
    refresh();
}

void Button::setSelected(bool selected) {
    m_selected = selected;
    refresh();
}

// The order of the tests is the priority: a disabled button never looks pressed, and a selected
// one looks pressed while a finger is on it.
ControlState Button::getState() const {
    if (!m_enabled) return ControlState::Disabled;
    if (m_highlighted) return ControlState::Highlighted;
    if (m_selected) return ControlState::Selected;
    return ControlState::Normal;
}

// Derives the whole look from the current flags and can be called at any time. The size is settled
// before the backgrounds are placed, because their position and stretching depend on it.
void Button::refresh() {
    ControlState state = getState();
    Node* shown = m_backgrounds[static_cast<int>(state)];
    bool ownPicture = shown != nullptr;
    if (!shown) shown = m_backgrounds[0];
    if (!m_hasPreferredSize && m_backgrounds[0]) setContentSize(m_backgrounds[0]->getContentSize());
    const Size& size = getContentSize();
    bool pressedLook = state == ControlState::Highlighted && !ownPicture;
    for (Node* bg : m_backgrounds) {
        if (!bg) continue;
        bg->setVisible(bg == shown);
        // Plain sprites keep their own size; a preferred size stretches nine-patches alone.
        if (m_hasPreferredSize) {
            if (auto* patch = dynamic_cast<NinePatchSprite*>(bg)) patch->setPreferredSize(size);
        }
        // Position and tint are written on each pass, also for hidden backgrounds, so that the
        // drop and darkening of an earlier press do not linger.
        bg->setAnchorPoint(Point(0.5f, 0.5f));
        bg->setPosition(size.width / 2, size.height / 2 - (pressedLook && bg == shown ? kPressedDrop : 0));
        bg->setColor(pressedLook && bg == shown ? kPressedTint : Color3B(255, 255, 255));
    }
    std::string title = getTitleForState(state);
    // The label is made when a title is first needed, then kept and hidden while the title is
    // empty.
    if (!title.empty() || m_titleLabel) {
        if (!m_titleLabel) {
            // A title of two lines centres each of them on the button.
            m_titleLabel = Label::create(title, m_titleFont, m_titleSize, Size(), TextHAlign::Center);
            // This is the reference the destructor gives back.
            m_titleLabel->retain();
            m_titleLabel->setColor(m_titleColor);
            // The outline is the title colour at a third of its brightness: 255 becomes 85.
            m_titleLabel->enableOutline(
                Color3B(static_cast<uint8_t>(m_titleColor.r / 3), static_cast<uint8_t>(m_titleColor.g / 3),
                        static_cast<uint8_t>(m_titleColor.b / 3)),
                1);
            addChild(m_titleLabel, kTitleZ);
        }
        m_titleLabel->setString(title);
        m_titleLabel->setVisible(!title.empty());
        // With neither a preferred size nor a normal background, the text defines the button's
        // size, so there is nothing to fit it into. The string must be set before this, since the
        // label is measured here.
        bool sizedByTitle = !m_hasPreferredSize && !m_backgrounds[0];
        if (sizedByTitle)
            setContentSize(m_titleLabel->getContentSize());
        else
            fitTitle();
        m_titleLabel->setPosition(
            getContentSize().width / 2,
            getContentSize().height / 2 - (state == ControlState::Highlighted ? kPressedDrop : 0));
    }
}

// Scales down, never up. On a 120 by 40 button the room is 100 by 28: a 150 by 30 title gets
// 100/150, about 0.67, and its height of 20 then fits; an 80 by 56 title gets 28/56 = 0.5.
void Button::fitTitle() {
    // A long translation, or one of two lines in a taller script, shrinks to
    // stay on the button instead of running over its edges.
    const Size room(getContentSize().width - 2 * kTitleMargin, getContentSize().height * kTitleHeightShare);
    const Size title = m_titleLabel->getContentSize();
    float scale = 1.0f;
    if (room.width > 0 && title.width > room.width) scale = room.width / title.width;
    // Height is tested after the width's scale is applied, so the scale can only get smaller here
    // and the width still fits.
    if (room.height > 0 && title.height * scale > room.height) scale = room.height / title.height;
    m_titleLabel->setScale(scale);
}

void Button::addHandler(const ControlHandler& handler, int eventMask) {
    if (handler && eventMask) m_handlers.push_back(Handler{handler, eventMask});
}

int Button::handledEvents() const {
    int mask = 0;
    for (const Handler& h : m_handlers) mask |= h.mask;
    return mask;
}

// Reports each set bit in ascending order to the handlers whose mask contains it. The extra
// reference goes to the autorelease pool, so the button outlives the calls below.
void Button::sendActionsForControlEvents(int events) {
    // A handler may remove (and release) the panel holding this button.
    retain();
    autorelease();
    // Handlers may add or remove handlers; working on a copy keeps the loop valid, and such
    // changes count from the next send.
    std::vector<Handler> handlers = m_handlers;
    for (int bit = 1; bit <= CONTROL_EVENT_TOUCH_CANCEL; bit <<= 1) {
        if (!(events & bit)) continue;
        for (const Handler& h : handlers) {
            if (h.mask & bit) h.handler(this, bit);
        }
    }
}

// Tests in the button's own space, so its scale and position on the stage are accounted for.
// Points exactly on an edge count as inside.
bool Button::isTouchInside(Touch* touch) const {
    if (!touch) return false;
    Point p = convertToNodeSpace(touch->getLocation());
    const Size& size = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

bool Button::onTouchBegan(Touch* touch) {
    // One touch at a time: while a press is tracked, a second finger is refused.
    if (m_tracking || !m_enabled || !isRunning() || !isVisibleInTree(this)) return false;
    if (!isTouchInside(touch)) return false;
    if (TouchBlockers::covers(this, touch->getLocation())) return false;
    // A new press makes an older lost one of this button obsolete; otherwise takeLostPress would
    // report it for the wrong press.
    lostPresses().erase(this);
    m_tracking = true;
    m_inside = true;
    m_highlighted = true;
    refresh();
    sendActionsForControlEvents(CONTROL_EVENT_TOUCH_DOWN);
    return true;
}

// Crossing the edge sends one enter or exit event; moves that stay on the same side send inside or
// outside. A finger sliding off gives DRAG_EXIT once, then DRAG_OUTSIDE for each further move.
void Button::onTouchMoved(Touch* touch) {
    if (!m_tracking || !m_enabled) return;
    bool inside = isTouchInside(touch);
    if (inside && !m_inside) {
        m_inside = m_highlighted = true;
        refresh();
        sendActionsForControlEvents(CONTROL_EVENT_DRAG_ENTER);
    } else if (!inside && m_inside) {
        m_inside = m_highlighted = false;
        refresh();
        sendActionsForControlEvents(CONTROL_EVENT_DRAG_EXIT);
    } else {
        sendActionsForControlEvents(inside ? CONTROL_EVENT_DRAG_INSIDE : CONTROL_EVENT_DRAG_OUTSIDE);
    }
}

void Button::onTouchEnded(Touch* touch) {
    if (!m_tracking) return;
    // Cleared before handlers run: if one takes the button off the stage, onExit must not record
    // this finished press as lost.
    m_tracking = false;
    m_highlighted = false;
    refresh();
    // Disabled while pressed: the press ends as a cancel, never as a click.
    if (!m_enabled) return sendActionsForControlEvents(CONTROL_EVENT_TOUCH_CANCEL);
    sendActionsForControlEvents(isTouchInside(touch) ? CONTROL_EVENT_TOUCH_UP_INSIDE : CONTROL_EVENT_TOUCH_UP_OUTSIDE);
}

void Button::onTouchCancelled(Touch* touch) {
    if (!m_tracking) return;
    m_tracking = false;
    m_highlighted = false;
    refresh();
    sendActionsForControlEvents(CONTROL_EVENT_TOUCH_CANCEL);
}

void Button::onEnter() {
    Node::onEnter();
    m_touches.add(CONTROL_TOUCH_PRIORITY, true);
}

void Button::onExit() {
    m_touches.remove();
    // Leaving the stage under a finger: its touch will never end here. The
    // handlers are not called now (the stage may be going down with the
    // objects they reach); whoever waits for the press to end asks.
    if (m_tracking) lostPresses().insert(this);
    m_tracking = false;
    m_highlighted = false;
    Node::onExit();
}

// Entries are addresses held without a reference, compared and never dereferenced.
std::set<const Ref*>& Button::lostPresses() {
    static std::set<const Ref*> lost;
    return lost;
}

// Erasing doubles as the test, so a second call for the same press returns false.
bool Button::takeLostPress(const Ref* button) { return lostPresses().erase(button) > 0; }

}  // namespace eng
