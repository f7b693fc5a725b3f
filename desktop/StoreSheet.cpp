/*
 * Shows one modal purchase sheet over the running scene and passes the player's choice to a
 * callback. The sheet, its callback and its two buttons live in file-wide variables, so there is
 * at most one sheet at a time. Both buttons and the back key go through answer(), which takes the
 * callback, closes the sheet and only then calls it. Calling close() directly drops the callback
 * without an answer.
 */
#include "desktop/StoreSheet.h"

#include "engine/base/Log.h"
#include "engine/controls/Button.h"
#include "engine/controls/TouchBlocker.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/text/Label.h"
#include "engine/text/NinePatchSprite.h"

namespace {

// Above everything the game puts on its scene (alerts sit at 999).
constexpr int SHEET_Z = 100000;
// Asked before the game's catchers (priority 1), after the controls
// (priority -128), so the sheet's own buttons still take their taps.
constexpr int SHEET_TOUCH_PRIORITY = 0;
constexpr float PANEL_WIDTH = 264, PANEL_HEIGHT = 232;
const char* const FONT = "Quicksand-Bold.ttf";
const eng::Color3B BROWN(138, 75, 31);
const eng::Color3B DARK(90, 52, 24);

// The full-window layer behind the sheet: dims the game and swallows every
// touch that begins anywhere on the window.
class SheetLayer : public eng::ColorLayer {
public:
    // The new layer is autoreleased, so it needs a parent or a retain before the frame ends;
    // show() gives it both.
    static SheetLayer* create() {
        auto* layer = new SheetLayer();
        layer->setColor4B(eng::Color4B(10, 6, 20, 150));
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Repeats the removal made in onExit, so the blocker list is not left pointing at a destroyed
    // layer.
    ~SheetLayer() override { eng::TouchBlockers::remove(this); }
    void registerWithTouchDispatcher() override {
        eng::TouchDispatcher::shared().addTargetedDelegate(this, SHEET_TOUCH_PRIORITY, true);
    }
    // Claiming the touch is what makes the swallowing registration take effect; a layer that is
    // not running lets touches pass.
    bool onTouchBegan(eng::Touch*) override { return isRunning(); }
    void onEnter() override {
        eng::ColorLayer::onEnter();
        eng::TouchBlockers::add(this, eng::TouchBlockers::Reach::WholeWindow);
    }
    void onExit() override {
        eng::TouchBlockers::remove(this);
        eng::ColorLayer::onExit();
    }
};

// Non-null exactly while a sheet counts as shown. It holds a reference of its own, taken in show()
// and given up in close().
SheetLayer* g_sheet = nullptr;
StoreSheet::Answer g_answer;
// Borrowed pointers: the sheet owns the buttons, so close() clears these before the sheet goes.
eng::Button* g_buttons[2] = {nullptr, nullptr};  // Cancel, Buy

eng::Label* addLabel(eng::Node* parent, const std::string& text, float size, const eng::Color3B& color, float x,
                     float y) {
    eng::Label* label = eng::Label::create(text, FONT, size);
    if (!label) return nullptr;
    label->setColor(color);
    label->setPosition(x, y);
    parent->addChild(label, 2);
    return label;
}

void answer(bool confirmed) {
    // The callback is moved out first because close() empties g_answer. It runs last, with the
    // sheet's state already cleared, so it can show another sheet, and a second tap finds nothing
    // to call.
    StoreSheet::Answer reply;
    reply.swap(g_answer);
    StoreSheet::close();
    eng::log("StoreSheet: the player %s", confirmed ? "confirmed the purchase" : "cancelled the purchase");
    if (reply) reply(confirmed);
}

eng::Button* addButton(eng::Node* parent, const char* title, const char* image, float x, float y, bool buy) {
    eng::Button* button = eng::Button::create();
    button->setBackgroundImageForState(std::string(image) + ".png", eng::ControlState::Normal);
    button->setBackgroundImageForState(std::string(image) + "_pressed.png", eng::ControlState::Highlighted);
    button->setTitleFont(FONT, 20);
    button->setTitleForState(title, eng::ControlState::Normal);
    // The scale covers the title as well, so its font size of 20 appears as 10.
    button->setScale(0.5f);
    button->setPosition(x, y);
    button->addHandler([buy](eng::Ref*, int) { answer(buy); }, eng::CONTROL_EVENT_TOUCH_UP_INSIDE);
    parent->addChild(button, 3);
    return button;
}

}  // namespace

bool StoreSheet::show(const Product& product, Answer reply) {
    eng::Scene* scene = eng::Director::shared().getRunningScene();
    // A second sheet would overwrite the first one's callback and leave that purchase unanswered.
    if (!scene || g_sheet) return false;
    const eng::Size win = eng::Director::shared().getWinSize();
    const float cx = win.width / 2, cy = win.height / 2;
    SheetLayer* sheet = SheetLayer::create();
    if (eng::NinePatchSprite* panel = eng::NinePatchSprite::create("panel9.png", eng::Rect(20, 20, 20, 20))) {
        panel->setContentSize(eng::Size(PANEL_WIDTH, PANEL_HEIGHT));
        panel->setPosition(cx, cy);
        sheet->addChild(panel, 1);
    }
    addLabel(sheet, "Sandbox store", 18, BROWN, cx, cy + 86);
    // A product without a title shows its id here as well as on the smaller line below.
    addLabel(sheet, product.title.empty() ? product.id : product.title, 17, DARK, cx, cy + 50);
    addLabel(sheet, product.id, 11, BROWN, cx, cy + 28);
    if (eng::Label* price = addLabel(sheet, product.price.empty() ? "\u2013" : product.price, 28,
                                     eng::Color3B(255, 255, 255), cx, cy - 8))
        price->enableOutline(eng::Color3B(46, 122, 38), 2);
    addLabel(sheet, "Test purchase: nothing is charged", 10, BROWN, cx, cy - 42);
    g_buttons[0] = addButton(sheet, "Cancel", "btn_red", cx - 60, cy - 80, false);
    g_buttons[1] = addButton(sheet, "Buy", "btn_green", cx + 60, cy - 80, true);
    scene->addChild(sheet, SHEET_Z);
    // The extra reference keeps g_sheet valid even if the scene drops its children before close()
    // is called.
    sheet->retain();
    g_sheet = sheet;
    g_answer = std::move(reply);
    eng::log("StoreSheet: %s for %s, waiting for the player", product.id.c_str(),
             product.price.empty() ? "no price" : product.price.c_str());
    return true;
}

bool StoreSheet::isShown() { return g_sheet != nullptr; }

bool StoreSheet::cancel() {
    if (!g_sheet) return false;
    answer(false);
    return true;
}

void StoreSheet::close() {
    // Cleared before the early return, so a callback is dropped even when no sheet is up.
    g_answer = nullptr;
    g_buttons[0] = g_buttons[1] = nullptr;
    if (!g_sheet) return;
    SheetLayer* sheet = g_sheet;
    g_sheet = nullptr;
    // Closing happens inside a handler of its own button: keep it alive to
    // the end of the frame.
    sheet->autorelease();
    // Removal runs the layer's onExit, which takes it off the blocker list and lets the controls
    // below react again.
    sheet->removeFromParentAndCleanup(true);
}

// The sheet sits at the scene's origin, so the buttons' own positions serve as design coordinates:
// in a 320 by 480 window Buy is at 220, 160 and Cancel at 100, 160.
bool StoreSheet::buttonPosition(bool buy, float& x, float& y) {
    eng::Button* button = g_buttons[buy ? 1 : 0];
    if (!button) return false;
    x = button->getPositionX();
    y = button->getPositionY();
    return true;
}
