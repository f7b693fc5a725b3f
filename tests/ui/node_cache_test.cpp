// The UI node cache: names, translation, removal, the alert rules and touch
// swallowing behind loaded documents.
#include <gtest/gtest.h>

#include "engine/controls/Button.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/text/Label.h"
#include "map/CMapScene.h"
#include "shell/CMenuScene.h"
#include "shell/QPLKit.h"
#include "shell/CSplashScene.h"
#include "ui/UiTestSupport.h"

using uitest::cache;
using uitest::currentScreen;

// The second call differs in document, owner and flag, yet the name alone decides and the stored
// panel comes back. Its texts go through translation again, which is why the test first puts a
// bare key into the message.
TEST(NodeCache, ANameAlreadyTakenReturnsTheStoredNodeRetranslated) {
    TestHost host(uitest::options());
    host.step(2);
    eng::Node* first = cache()->addUINodeFromFile("ccbi/alert_view1.ccbi", cache(), true, "panel");
    ASSERT_NE(first, nullptr);
    auto* message = dynamic_cast<eng::Label*>(first->getChildByTag(1));
    ASSERT_NE(message, nullptr);
    message->setString("NETWORK_CONNECT_FAILED");
    eng::Node* second = cache()->addUINodeFromFile("ccbi/alert_view3.ccbi", nullptr, false, "panel");
    EXPECT_EQ(second, first);
    EXPECT_EQ(message->getString(), LocalizedString("NETWORK_CONNECT_FAILED"));
    EXPECT_EQ(cache()->UINodeByName("panel"), first);

    // addUINode keeps the first owner of a name.
    eng::Node* other = eng::Node::create();
    cache()->addUINode(other, "panel");
    EXPECT_EQ(cache()->UINodeByName("panel"), first);
    cache()->addUINode(other, "other");
    EXPECT_EQ(cache()->UINodeByName("other"), other);
    // Removal by node clears the name as well, so no lookup can hand out a node that was taken
    // away.
    cache()->removeNode(other, true);
    EXPECT_EQ(cache()->UINodeByName("other"), nullptr);
    cache()->removeNodeByName("not stored", true);  // nothing happens
}

TEST(NodeCache, TextsAreKeysButPlainTextsStay) {
    TestHost host(uitest::options());
    const char* doc =
        "layout 1\n"
        "Node {\n"
        "    Label {\n        tag = 1\n        text = \"NETWORK_CONNECT_FAILED\"\n    }\n"
        "    Label {\n        tag = 2\n        text = \"1234\"\n    }\n"
        "    Button {\n        tag = 3\n        title = \"UI_OK\"\n"
        "        Label {\n            tag = 4\n            text = \"NETWORK_CONNECT_FAILED\"\n        }\n"
        "    }\n"
        "}\n";
    // The reader leaves texts as written; turning keys into words is a separate pass over the
    // finished tree, made by UINodeTextLocal below.
    eng::Node* root = eng::LayoutReader::readNodeGraphFromText(doc, "inline", nullptr);
    ASSERT_NE(root, nullptr);
    cache()->UINodeTextLocal(root);
    EXPECT_EQ(uitest::labelText(root, 1), LocalizedString("NETWORK_CONNECT_FAILED"));
    // Without this check the one above would also pass if the key had no entry and came back
    // unchanged.
    EXPECT_NE(uitest::labelText(root, 1), "NETWORK_CONNECT_FAILED");
    // This text is no key, so it stays: numbers written into a document survive the pass.
    EXPECT_EQ(uitest::labelText(root, 2), "1234");
    auto* button = dynamic_cast<eng::Button*>(root->getChildByTag(3));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleForState(eng::ControlState::Normal), LocalizedString("UI_OK"));
    // The texts inside a button are translated as well.
    EXPECT_EQ(uitest::labelText(button, 4), LocalizedString("NETWORK_CONNECT_FAILED"));
}

TEST(NodeCache, ResultRowsReadFromTheRightInArabicOnly) {
    for (const char* lang : {"en", "ar"}) {
        TestHost host(uitest::options(false, false, lang));
        host.step(2);
        eng::Node* win = cache()->addUINodeFromFile("ccbi/game_win.ccbi", cache(), true, "win");
        ASSERT_NE(win, nullptr);
        eng::Node* caption = nullptr;  // the score's caption: the label in the score's row
        eng::Node* score = win->getChildByTag(1);
        ASSERT_NE(score, nullptr);
        // The caption is found by its row, so it must share the score's exact y. If several labels
        // match, the last one counts.
        for (eng::Node* child : win->getChildren())
            if (child != score && dynamic_cast<eng::Label*>(child) && child->getPositionY() == score->getPositionY())
                caption = child;
        ASSERT_NE(caption, nullptr) << lang;
        const bool arabic = std::string(lang) == "ar";
        // Both edges are checked because in English two overlapping labels would pass the first
        // line and fail only the second.
        EXPECT_EQ(caption->boundingBox().minX() > score->boundingBox().maxX(), arabic) << lang;
        EXPECT_EQ(caption->boundingBox().maxX() < score->boundingBox().minX(), !arabic) << lang;
        // Both stay inside the dialog.
        for (eng::Node* part : {caption, score}) {
            // A child's bounding box is in its parent's coordinates, so the dialog runs from 0 to
            // its own width.
            EXPECT_GE(part->boundingBox().minX(), 0) << lang;
            EXPECT_LE(part->boundingBox().maxX(), win->getContentSize().width) << lang;
        }
        cache()->removeNodeByName("win", true);
    }
}

TEST(NodeCache, AScreenSwitchRemovesEveryPanelAndAlert) {
    TestHost host(uitest::options());
    host.step(2);
    eng::Node* panel = cache()->addUINodeFromFile("ccbi/alert_view2.ccbi", currentScreen(), "panel");
    ASSERT_NE(panel, nullptr);
    // A panel loaded this way is put on the screen by its caller; an alert goes on the stage by
    // itself.
    currentScreen()->addChild(panel);
    cache()->addAlertViewFromFile(3, nullptr, "hello", currentScreen(), nullptr, "MessageAlert");
    ASSERT_EQ(cache()->nodeCount(), 2u);
    CSceneManager::sharedSceneManager()->nextScene(CSplashScene::sharedScene());
    host.step(2);
    EXPECT_EQ(currentScreen(), CSplashScene::sharedScene());
    EXPECT_EQ(cache()->UINodeByName("panel"), nullptr);
    EXPECT_EQ(cache()->UINodeByName("MessageAlert"), nullptr);
    // The clearing has to spare what the new screen loads for itself, so it cannot simply empty
    // the cache last.
    ASSERT_NE(cache()->UINodeByName("story"), nullptr);  // the story's own document
}

TEST(NodeCache, ASecondMessageReusesTheBoxAndReplacesAConnectionError) {
    TestHost host(uitest::options());
    host.step(2);
    eng::Node* error =
        cache()->addAlertViewFromFile(1, nullptr, "no network", currentScreen(), nullptr, "NetworkConnectAlert");
    ASSERT_NE(error, nullptr);
    eng::Node* a = cache()->addAlertViewFromFile(3, nullptr, "first", currentScreen(), nullptr, "MessageAlert");
    eng::Node* b = cache()->addAlertViewFromFile(3, nullptr, "second", currentScreen(), nullptr, "MessageAlert");
    EXPECT_EQ(a, b);
    EXPECT_EQ(uitest::labelText(b, 1), "second");
    EXPECT_EQ(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    // The test holds no reference to the old box, so this has to be read before a step ends the
    // frame and may free it.
    EXPECT_EQ(error->getParent(), nullptr);
    // An empty title keeps the document's own.
    EXPECT_EQ(uitest::labelText(b, 0), LocalizedString("UI_NOTICE"));
    // An empty string means "leave as it is" for the message too: "second" stays while the title
    // changes.
    cache()->setAlertViewMessage("Title", "", "MessageAlert");
    EXPECT_EQ(uitest::labelText(b, 0), "Title");
    EXPECT_EQ(uitest::labelText(b, 1), "second");
    // Kinds 0 to 4 have a document, as a later test shows; for 7 the call gives null.
    EXPECT_EQ(cache()->addAlertViewFromFile(7, nullptr, "x", currentScreen(), nullptr, "Nothing"), nullptr);
}

TEST(NodeCache, AlertButtonsOfTheCacheCloseOnReleaseOnlyAndTouchesInsideAreSwallowed) {
    TestHost host(uitest::options());
    host.step(2);
    eng::Node* box = cache()->addAlertViewFromFile(1, nullptr, "oops", currentScreen(), nullptr, "NetworkConnectAlert");
    ASSERT_NE(box, nullptr);
    // Sounds and log lines from the start would spoil the checks below, which are about what the
    // touches cause.
    host.clearSounds();
    host.clearLog();

    // On the panel but off the button: swallowed, the title stays.
    host.tap(160, uitest::kAlertInsideNoButtonY);
    host.step(2);
    EXPECT_EQ(currentScreen(), CMenuScene::sharedScene());
    EXPECT_FALSE(host.logContains("CMenuScene::touch end :  "));

    // A touch down alone on the button does nothing.
    host.touchDown(160, uitest::kAlertButtonY);
    // Frames pass with the finger still down, so a reaction to the press, even a delayed one,
    // would show up here.
    host.step(2);
    EXPECT_FALSE(host.playedEffect("button.mp3"));
    EXPECT_NE(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    host.touchUp(160, uitest::kAlertButtonY);
    host.step(1);
    EXPECT_TRUE(host.playedEffect("button.mp3"));
    EXPECT_EQ(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    EXPECT_EQ(currentScreen(), CMenuScene::sharedScene());

    // With the box gone a touch reaches the title again.
    host.tap(160, uitest::kAlertInsideNoButtonY);
    host.step(2);
    // The same point as in the first tap. That it gets through now shows that the alert, and not a
    // dead spot, held it back before.
    EXPECT_TRUE(host.logContains("CMenuScene::touch end :  "));
}

// An alert is modal over the whole window, not only over its panel.
TEST(NodeCache, NoTouchAnywhereOnTheWindowReachesTheScreenUnderAnAlert) {
    TestHost host(uitest::options());
    host.step(2);
    ASSERT_NE(cache()->addAlertViewFromFile(1, nullptr, "oops", currentScreen(), nullptr, "NetworkConnectAlert"),
              nullptr);
    host.clearLog();
    // Design coordinates on the 320 x 480 screen: points near three corners and two on the centre
    // line, below and above the panel.
    const struct { float x, y; } offThePanel[] = {{160, 40}, {2, 2}, {318, 478}, {2, 478}, {160, 460}};
    for (const auto& p : offThePanel) {
        host.tap(p.x, p.y);
        // The steps after each tap give the title time to react, so a touch that got through would
        // show in the log or as a change of screen.
        host.step(2);
    }
    EXPECT_FALSE(host.logContains("CMenuScene::touch end"));
    EXPECT_EQ(currentScreen(), CMenuScene::sharedScene());
    host.tap(160, uitest::kAlertButtonY);  // its own button still closes it
    EXPECT_EQ(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    host.step(1);
    host.tap(160, 40);
    host.step(2);
    EXPECT_TRUE(host.logContains("CMenuScene::touch end"));
}

TEST(NodeCache, AnUnreadableDocumentGivesNullAndLeavesNoTouchCatcherBehind) {
    TestHost host(uitest::options());
    host.step(2);
    EXPECT_EQ(cache()->addUINodeFromFile("ccbi/no_such_panel.ccbi", currentScreen(), true, "missing"), nullptr);
    EXPECT_EQ(cache()->UINodeByName("missing"), nullptr);
    host.step(2);        // the unused catcher is released with the frame
    host.tap(160, 240);  // and does not swallow (or crash on) later touches
    host.step(2);
    EXPECT_TRUE(host.logContains("CMenuScene::touch end :  "));
}

TEST(AlertShot, ErrorAlertOverTheTitle) {
    TestHost host(uitest::options(false, true));
    host.stepSeconds(1.2f);
    cache()->addAlertViewFromFile(1, nullptr, LocalizedString("NETWORK_CONNECT_FAILED"), currentScreen(), nullptr,
                                  "NetworkConnectAlert");
    host.step(2);
    // The test checks only that the picture was made, not what it shows.
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("alert_error_en")));
}

// A modal reads as modal: the whole screen behind an alert is dimmed (the
// panel itself is not), and the alert's button takes its press as before.
TEST(NodeCache, AnAlertDimsTheWholeScreenBehindItsPanel) {
    TestHost host(uitest::options(false, true));
    host.stepSeconds(1.2f);
    // Anything still cached would be in the first picture too and upset the comparison, so clear
    // it and draw a new frame before reading pixels.
    cache()->removeAllNodes();
    host.step();
    eng::Renderer& renderer = eng::Renderer::shared();
    // Pixels of the 640 x 960 surface, with y counted from the top: one near each corner, and 320,
    // 100, which is design 160, 430, above the panel.
    const int corners[][2] = {{4, 4}, {635, 4}, {4, 955}, {635, 955}, {320, 100}};
    std::vector<eng::Color4B> before;
    for (const auto& p : corners) {
        eng::Color4B c;
        ASSERT_TRUE(renderer.readLastFramePixel(p[0], p[1], c));
        before.push_back(c);
    }
    eng::Node* box = cache()->addAlertViewFromFile(1, nullptr, "oops", currentScreen(), nullptr, "NetworkConnectAlert");
    ASSERT_NE(box, nullptr);
    host.step();
    for (size_t i = 0; i < before.size(); ++i) {
        eng::Color4B after;
        ASSERT_TRUE(renderer.readLastFramePixel(corners[i][0], corners[i][1], after));
        const int lightBefore = before[i].r + before[i].g + before[i].b;
        const int lightAfter = after.r + after.g + after.b;
        // The point must lose more than a quarter of its light: a sum of 400 has to fall below
        // 300. A point that was black before can never pass, so the chosen points need some light
        // in the title picture.
        EXPECT_LT(lightAfter, lightBefore * 0.75) << "pixel " << corners[i][0] << "," << corners[i][1];
    }
    eng::Color4B panel;
    ASSERT_TRUE(renderer.readLastFramePixel(320, 380, panel));  // cream, inside the box
    // Full white is a sum of 765, and three quarters of that is about 573. A sum over 600
    // therefore means that the panel lies above the dimming.
    EXPECT_GT(panel.r + panel.g + panel.b, 600);
    host.tap(160, uitest::kAlertButtonY);
    EXPECT_EQ(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
}

TEST(AlertShot, MessageOverTheMap) {
    TestHost host(uitest::options(false, true));
    host.step(2);
    host.tap(160, 240);  // title -> story (first launch)
    host.stepSeconds(1);
    host.tap(260, 60);  // skip
    host.stepSeconds(1);
    ASSERT_EQ(currentScreen(), CMapScene::sharedScene());
    cache()->addAlertViewFromFile(3, nullptr, "You got 3 free lives!", currentScreen(), nullptr, "MessageAlert");
    host.step(2);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("alert_message_map_en")));
}

TEST(NodeCache, AButtonOfTheScreenBelowAnAlertDoesNotReact) {
    TestHost host(uitest::options());
    host.step(2);
    int presses = 0;
    eng::Button* below = eng::Button::create();
    below->setPreferredSize(eng::Size(100, 40));
    // The button sits where the alert will have its panel but no button of its own, so one point
    // serves all three taps.
    below->setPosition(160, uitest::kAlertInsideNoButtonY);
    below->addHandler([&](eng::Ref*, int) { ++presses; }, eng::CONTROL_EVENT_TOUCH_UP_INSIDE);
    currentScreen()->addChild(below);
    host.step(1);
    host.tap(160, uitest::kAlertInsideNoButtonY);
    // Shows that the button works before the alert comes; otherwise the unchanged count further
    // down would mean nothing.
    EXPECT_EQ(presses, 1);

    ASSERT_NE(cache()->addAlertViewFromFile(1, nullptr, "oops", currentScreen(), nullptr, "NetworkConnectAlert"),
              nullptr);
    host.step(1);
    host.tap(160, uitest::kAlertInsideNoButtonY);  // on the alert, over the button
    EXPECT_EQ(presses, 1);
    host.tap(160, uitest::kAlertButtonY);  // the alert's own button closes it
    EXPECT_EQ(cache()->UINodeByName("NetworkConnectAlert"), nullptr);
    host.step(1);
    host.tap(160, uitest::kAlertInsideNoButtonY);
    EXPECT_EQ(presses, 2);
}

TEST(MapShot, MapAsItOpens) {
    TestHost host(uitest::options(false, true));
    // Marks the story as seen, so the title leads straight to the map, without the story and the
    // skip that the message picture goes through.
    eng::UserDefault::shared().setBoolForKey("SplashSceneVisited", true);
    host.step(2);
    host.tap(160, 240);
    host.step(3);
    EXPECT_EQ(currentScreen(), CMapScene::sharedScene());
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("map_opening")));
}

TEST(AlertShot, WaitingBoxInJapanese) {
    TestHost host(uitest::options(true, true, "ja"));
    // The ad request is never answered, so the waiting box is still up when the picture is taken.
    // This has to be set before getFree asks.
    host.platform().adAnswer = DesktopPlatform::Answer::Never;
    host.stepSeconds(1.2f);
    QPLKit::getFree("free_gems", true);
    host.stepSeconds(0.35f);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("alert_waiting_ja")));
}

// Every alert document names its title and message by tags 0 and 1 alone: a
// button sharing one of those tags could take the message in its place.
TEST(NodeCache, AlertDocumentsHaveOneTitleAndOneMessageLabel) {
    TestHost host(uitest::options());
    host.step(2);
    for (int kind = 0; kind <= 4; ++kind) {
        const std::string name = "alert" + std::to_string(kind);
        // A name of its own for each kind, so no pass can get back the box of another.
        eng::Node* root = cache()->addAlertViewFromFile(kind, "T", "M", nullptr, nullptr, name);
        ASSERT_NE(root, nullptr) << kind;
        for (int tag : {0, 1}) {
            int withTag = 0;
            // The comparison adds 1 for a match. Children of any type count, so a button sharing
            // the label's tag would make the sum 2.
            for (eng::Node* child : root->getChildren()) withTag += child->getTag() == tag;
            EXPECT_EQ(withTag, 1) << "kind " << kind << " tag " << tag;
        }
        EXPECT_EQ(uitest::labelText(root, 0), "T") << kind;
        EXPECT_EQ(uitest::labelText(root, 1), "M") << kind;
        cache()->removeAlertNode(name);
    }
}

// An alert answers the target it is shown for: a box left under the same
// name by another owner is closed and shown anew, so its buttons call the one
// that asked now; the same owner asking again keeps the box.
TEST(NodeCache, AnAlertShownForAnotherOwnerIsShownAnewForIt) {
    TestHost host(uitest::options());
    host.step(2);
    // The fifth argument is the owner the box answers to. Null there stands for the cache, as the
    // later ownerOf check shows.
    eng::Node* screens = cache()->addAlertViewFromFile(3, nullptr, "first", currentScreen(), currentScreen(), "Box");
    ASSERT_NE(screens, nullptr);
    EXPECT_EQ(cache()->ownerOf("Box"), currentScreen());
    EXPECT_EQ(cache()->addAlertViewFromFile(3, nullptr, "again", currentScreen(), currentScreen(), "Box"), screens);
    // Keeps the old box alive after the cache drops it. Otherwise the checks below could read
    // freed memory, and a new box at the same address could pass for the old one.
    screens->retain();
    eng::Node* caches = cache()->addAlertViewFromFile(3, nullptr, "second", currentScreen(), nullptr, "Box");
    ASSERT_NE(caches, nullptr);
    EXPECT_NE(caches, screens);
    EXPECT_EQ(screens->getParent(), nullptr);
    // The alert hangs beside the screen, under the same parent, and not in the screen itself.
    EXPECT_EQ(caches->getParent(), currentScreen()->getParent());
    EXPECT_EQ(cache()->ownerOf("Box"), cache());
    EXPECT_EQ(uitest::labelText(caches, 1), "second");
    EXPECT_TRUE(host.logContains("the alert Box answered another owner"));
    screens->release();
    host.step(1);
    // This box has its close button 64 to the right of the middle, unlike the connection alert,
    // whose button is tapped at 160.
    host.tap(160 + 64, uitest::kAlertButtonY);  // its close button now answers the cache
    EXPECT_EQ(cache()->UINodeByName("Box"), nullptr);
    EXPECT_EQ(cache()->ownerOf("Box"), nullptr);
}
