// The layout document reader: what a document builds, how buttons reach
// their owner, and how malformed documents are rejected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/controls/Button.h"
#include "engine/controls/Menu.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/NinePatchSprite.h"

namespace {

// An owner that records what the reader asks it and answers for the one
// name it knows.
struct Owner : eng::Ref, eng::SelectorResolver {
    // Queries in the order the reader made them, written as kind:name@whom. A test compares the
    // whole list, so a repeated, missing or reordered query fails it.
    std::vector<std::string> asked;
    std::vector<int> events;
    // Notes the query before judging it, so refused ones are listed too. Anything but
    // "handleButton" asked of this very object gets an empty handler, which tells the reader that
    // the selector does not resolve.
    eng::ControlHandler answer(eng::Ref* target, const std::string& name, const char* kind) {
        asked.push_back(std::string(kind) + ":" + name + (target == this ? "@owner" : "@other"));
        if (target != this || name != "handleButton") return nullptr;
        // The handler keeps a bare pointer to this owner, so the owner must outlive the controls
        // that can still fire it.
        return [this](eng::Ref*, int event) { events.push_back(event); };
    }
    eng::ControlHandler resolveMenuItemSelector(eng::Ref* t, const std::string& n) override {
        return answer(t, n, "item");
    }
    eng::ControlHandler resolveControlSelector(eng::Ref* t, const std::string& n) override {
        return answer(t, n, "control");
    }
};

// The sink holds this object's address, so a capture must not be copied or moved, and the
// destructor has to take the sink out before the lines go away.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, false);
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
    bool contains(const std::string& text) const {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// Lookups go by tag, so tags are unique among siblings but may repeat deeper down: the menu item's
// tag 1 is found through the menu, not the root.
const char* kFullDocument = R"(layout 1
// every kind once
Layer {
    Sprite {
        tag = 1
        image = "no_such_image.png"
        anchor = 0, 0
        position = 50% - 10, 100% - 40
        z = 3
        opacity = 128
        visible = false
    }
    ColorLayer {
        tag = 2
        color = #10203040
        size = 50%, 25%
    }
    Label {
        tag = 3
        text = "Hello"
        font = "MarkerFelt-Wide.ttf"
        fontSize = 16
        box = 200, 0
        align = left
        rotation = 15
        scale = 2, 3
        color = #ff8000
    }
    Node {
        tag = 4
        size = 100, 60
        position = 10, 20
        Node {
            tag = 5
            position = 50%, 50%
        }
    }
    Button {
        tag = 6
        title = "UI_OK"
        size = 80, 30
        insets = 10, 10, 10, 10
        events = down, 32, cancel
        selector = handleButton
    }
    Button {
        tag = 7
        selector = "handleButton"
        target = root
    }
    Button {
        tag = 8
        selector = somethingElse
    }
    NinePatch {
        tag = 9
        image = "missing_panel.png"
        insets = 20, 20, 20, 20
    }
    Menu {
        tag = 10
        MenuItem {
            tag = 1
            image = "missing_item.png"
            selector = handleButton
        }
    }
}
)";

}  // namespace

TEST(LayoutReader, BuildsEveryKindWithItsProperties) {
    Owner owner;
    LogCapture log;
    // The document gives the root no size, so the size passed here becomes its own and the base
    // for its children's percentages. The numbers below hold for 320 x 480 only.
    eng::Node* root = eng::LayoutReader::readNodeGraphFromText(kFullDocument, "full.ccbi", &owner, eng::Size(320, 480));
    ASSERT_NE(root, nullptr) << eng::LayoutReader::lastError();
    EXPECT_EQ(root->getContentSize(), eng::Size(320, 480));

    eng::Node* sprite = root->getChildByTag(1);
    ASSERT_NE(dynamic_cast<eng::Sprite*>(sprite), nullptr);  // a missing image still gives a sprite
    EXPECT_TRUE(log.contains("no_such_image.png"));
    // Across: 50% of 320 is 160, less 10 gives 150. Up: 100% of 480 less 40 gives 440.
    EXPECT_EQ(sprite->getPosition(), eng::Point(150, 440));
    EXPECT_EQ(sprite->getZOrder(), 3);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_FALSE(sprite->isVisible());

    eng::Node* color = root->getChildByTag(2);
    ASSERT_NE(dynamic_cast<eng::ColorLayer*>(color), nullptr);
    EXPECT_EQ(color->getContentSize(), eng::Size(160, 120));
    // With eight hex digits the last pair is the alpha and ends up as the node's opacity; the
    // first three pairs are the colour.
    EXPECT_EQ(color->getOpacity(), 0x40);
    EXPECT_EQ(color->getColor(), eng::Color3B(0x10, 0x20, 0x30));

    auto* label = dynamic_cast<eng::Label*>(root->getChildByTag(3));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_EQ(label->getFontSize(), 16);
    EXPECT_EQ(label->getDimensions().width, 200);
    EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlign::Left);
    EXPECT_FLOAT_EQ(label->getRotation(), 15);
    EXPECT_FLOAT_EQ(label->getScaleX(), 2);
    EXPECT_FLOAT_EQ(label->getScaleY(), 3);

    eng::Node* inner = root->getChildByTag(4)->getChildByTag(5);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getPosition(), eng::Point(50, 30));  // percentages of its parent

    auto* ok = dynamic_cast<eng::Button*>(root->getChildByTag(6));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTitleForState(eng::ControlState::Normal), "UI_OK");
    EXPECT_EQ(ok->getContentSize(), eng::Size(80, 30));
    // Asked for down, up inside and cancel: the down brings the up outside.
    EXPECT_EQ(ok->handledEvents(), 1 | 32 | 64 | 128);
    // The mask holds three events. The handler runs once for each one it was registered for,
    // lowest bit first, and gets that single bit, not the mask.
    ok->sendActionsForControlEvents(1 | 16 | 32);
    EXPECT_EQ(owner.events, (std::vector<int>{1, 32}));  // 16 was not asked for

    // Only "handleButton" on the owner resolves.
    EXPECT_EQ(dynamic_cast<eng::Button*>(root->getChildByTag(7))->handledEvents(), 0);
    // Button 7 asks about the root, which the owner refuses, and button 8 asks for an unknown
    // name. Both are still built, but without a handler they handle no events.
    EXPECT_EQ(dynamic_cast<eng::Button*>(root->getChildByTag(8))->handledEvents(), 0);
    // Four selectors in the document give four queries, in document order. Controls and menu items
    // go through different resolver calls, which the prefix tells apart.
    EXPECT_EQ(owner.asked, (std::vector<std::string>{"control:handleButton@owner", "control:handleButton@other",
                                                     "control:somethingElse@owner", "item:handleButton@owner"}));
    EXPECT_NE(root->getChildByTag(9), nullptr);  // missing picture: an empty placeholder
    auto* item = dynamic_cast<eng::MenuItem*>(root->getChildByTag(10)->getChildByTag(1));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->hasHandler());
    // Missing pictures and unresolved selectors do not count as errors of the document: the last
    // error stays empty.
    EXPECT_EQ(eng::LayoutReader::lastError(), "");
}

TEST(LayoutReader, MalformedDocumentsAreRejectedWithFileAndPlace) {
    struct Case {
        const char* text;
        // Columns count from 1. A broken token is reported where it sits: twelve characters come
        // before the # of the short colour, so 13. In "scale = 1e9" the number ends after the 1
        // and the left-over e is at 14. A readable value that does not suit its property is
        // reported at the property's name, column 5 after four spaces.
        const char* where;  // file:line:column
        const char* what;
    } cases[] = {
        {"", "bad.ccbi:1:1", "starts with"},
        {"layout 2\nNode {\n}\n", "bad.ccbi:1:8", "version 1"},
        {"layout 1\nNode {\n", "bad.ccbi:3:1", "ends inside a node"},
        {"layout 1\nWidget {\n}\n", "bad.ccbi:2:1", "unknown node kind"},
        {"layout 1\nNode {\n    colour = #ffffff\n}\n", "bad.ccbi:3:5", "not a property of Node"},
        {"layout 1\nNode {\n    tag = 1.5\n}\n", "bad.ccbi:3:5", "whole number"},
        {"layout 1\nNode {\n    position = 1\n}\n", "bad.ccbi:3:5", "takes 2 value"},
        {"layout 1\nNode {\n    opacity = 300\n}\n", "bad.ccbi:3:5", "whole number"},
        {"layout 1\nLabel {\n    text = \"open\n}\n", "bad.ccbi:3:12", "closing quote"},
        {"layout 1\nNode {\n    color = #12345\n}\n", "bad.ccbi:3:13", "colour"},
        {"layout 1\nNode {\n    tag = 1\n    tag = 2\n}\n", "bad.ccbi:4:5", "given twice"},
        {"layout 1\nNode {\n}\nNode {\n}\n", "bad.ccbi:4:1", "one root"},
        {"layout 1\nButton {\n    events = down, sideways\n}\n", "bad.ccbi:3:5", "unknown event"},
        {"layout 1\nNode {\n    tag = 1 }\n}\n", "bad.ccbi:3:13", "end of line"},
        {"layout 1\nNode {\n    scale = 1e9\n}\n", "bad.ccbi:3:14", "end of line"},
        {"layout 1\nNode {\n    scale = 1000\n}\n", "bad.ccbi:3:5", "within 100"},
        {"layout 1\nNode {\n    tag = @\n}\n", "bad.ccbi:3:11", "unexpected character"},
    };
    for (const Case& c : cases) {
        // A new capture in each pass, so the log check sees the lines of this case alone.
        LogCapture log;
        EXPECT_EQ(eng::LayoutReader::readNodeGraphFromText(c.text, "bad.ccbi", nullptr), nullptr) << c.text;
        const std::string& err = eng::LayoutReader::lastError();
        // With start 0, rfind can match at the very front only: the message has to begin with the
        // place.
        EXPECT_EQ(err.rfind(c.where, 0), 0u) << c.text << " -> " << err;
        EXPECT_NE(err.find(c.what), std::string::npos) << c.text << " -> " << err;
        EXPECT_TRUE(log.contains("bad.ccbi")) << c.text;
    }
}

// Forty levels, all closed properly, so the depth is the one thing the reader can object to.
TEST(LayoutReader, DeepNestingIsRefused) {
    std::string doc = "layout 1\n";
    for (int i = 0; i < 40; ++i) doc += "Node {\n";
    for (int i = 0; i < 40; ++i) doc += "}\n";
    LogCapture log;
    EXPECT_EQ(eng::LayoutReader::readNodeGraphFromText(doc, "deep.ccbi", nullptr), nullptr);
    EXPECT_NE(eng::LayoutReader::lastError().find("nested too deeply"), std::string::npos);
}

TEST(LayoutReader, AMissingFileGivesNullAndALogLine) {
    LogCapture log;
    EXPECT_EQ(eng::LayoutReader::readNodeGraphFromFile("ccbi/none_such.ccbi", nullptr), nullptr);
    EXPECT_TRUE(log.contains("ccbi/none_such.ccbi"));
}

TEST(Button, ALongTitleShrinksToStayOnTheButton) {
    eng::Button* button = eng::Button::create();
    button->setPreferredSize(eng::Size(90, 30));
    button->setTitleForState("OK", eng::ControlState::Normal);
    ASSERT_NE(button->getTitleLabel(), nullptr);
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getScale(), 1.0f);
    button->setTitleForState("A title far too long for this button", eng::ControlState::Normal);
    // The same label is checked again after the next title, so changing a title has to reuse it
    // and not build a new one.
    eng::Label* title = button->getTitleLabel();
    EXPECT_LT(title->getScale(), 1.0f);
    // The title may take 90 less 10 on either side, 70 in all; the 0.01 allows for float rounding.
    EXPECT_LE(title->getContentSize().width * title->getScale(), 90 - 2 * 10 + 0.01f);
    // Two lines fit the button's height as well.
    button->setTitleForState("Two\nlines", eng::ControlState::Normal);
    // The height may take 70% of 30, which is 21.
    EXPECT_LE(title->getContentSize().height * title->getScale(), 30 * 0.7f + 0.01f);
    // A button without a picture or a size takes its title's size instead.
    eng::Button* plain = eng::Button::create();
    plain->setTitleForState("A title far too long for this button", eng::ControlState::Normal);
    EXPECT_FLOAT_EQ(plain->getTitleLabel()->getScale(), 1.0f);
    EXPECT_EQ(plain->getContentSize(), plain->getTitleLabel()->getContentSize());
    // No host runs frames here, so the test empties the pool itself. The buttons must not be used
    // after this.
    eng::AutoreleasePool::shared().drain();
}
