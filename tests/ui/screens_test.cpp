// The title and story screens as a player meets them, on the real game
// booted headless. The screenshot tests write PNGs (committed nowhere) into
// shots/ below the working directory; from the build directory:
//   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./unit_tests --gtest_filter='*Shot*'
// gives shots/title_{en,ja,zh}.png, shots/story_{en,ar}.png,
// shots/alert_error_en.png and shots/map_opening.png (the map under its
// loading cover).
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/platform/UserDefault.h"
#include "map/CMapScene.h"
#include "shell/CMenuScene.h"
#include "shell/CSceneManager.h"
#include "shell/CSplashScene.h"
#include "support/TestHost.h"
#include "ui/CRectLayer.h"
#include "ui/LocalizedString.h"

namespace {

CSceneNode* current() { return CSceneManager::sharedSceneManager()->currentScreen; }

TestHost::Options withLanguage(const std::string& lang, bool pixels = true) {
    TestHost::Options o;
    o.lang = lang;
    o.pixels = pixels;
    return o;
}

}  // namespace

TEST(TitleScreen, FirstLaunchGoesTitleStoryMapAndLaterLaunchesSkipTheStory) {
    TestHost host(withLanguage("en", false));
    host.step(2);
    EXPECT_EQ(current(), CMenuScene::sharedScene());
    host.tap(160, 240);
    host.step(2);
    EXPECT_EQ(current(), CSplashScene::sharedScene());
    EXPECT_TRUE(eng::Director::shared().isInTransition());  // the story fades in
    EXPECT_TRUE(host.logContains("CMenuScene::touch end :  "));
    host.stepSeconds(30);  // the story scrolls out by itself
    EXPECT_EQ(current(), CMapScene::sharedScene());
    EXPECT_FALSE(eng::Director::shared().isInTransition());  // the map comes at once
    EXPECT_TRUE(eng::UserDefault::shared().getBoolForKey("SplashSceneVisited"));

    host.restart();
    host.step(2);
    EXPECT_EQ(current(), CMenuScene::sharedScene());
    host.tap(160, 240);
    host.step(2);
    EXPECT_EQ(current(), CMapScene::sharedScene());
}

TEST(TitleScreen, TitleImageFollowsTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* image;
        eng::Point position;
    } cases[] = {{"ja", "bubble_title_Japanese.png", {155, 410}},
                 {"zh", "bubble_title_Chinese.png", {155, 410}},
                 {"fr", "bubble_title_English.png", {155, 420}},
                 {"en", "bubble_title_English.png", {155, 420}}};
    for (const Case& c : cases) {
        TestHost host(withLanguage(c.language, false));
        host.step(2);
        ASSERT_EQ(current(), CMenuScene::sharedScene());
        // The title sits on the artwork, the screen's first child.
        ASSERT_FALSE(current()->getChildren().empty());
        eng::Node* artwork = current()->getChildren().front();
        ASSERT_EQ(artwork->getChildren().size(), 1u) << c.language;
        auto* title = dynamic_cast<eng::Sprite*>(artwork->getChildren().front());
        ASSERT_NE(title, nullptr) << c.language;
        ASSERT_NE(title->getTexture(), nullptr) << c.language;
        EXPECT_EQ(title->getTexture()->name(), c.image) << c.language;
        EXPECT_EQ(title->getPosition(), c.position) << c.language;
    }
}

// The screen leaves once the label's top has passed 630: by then its last
// line has to be above the 100-unit window at 330..430.
TEST(StoryScreen, TheWholeStoryPassesTheWindowInEveryLanguage) {
    for (const char* language : {"en", "de", "fr", "es", "it", "ja", "ko", "zh", "ar"}) {
        TestHost host(withLanguage(language, false));
        host.step(2);
        host.tap(160, 240);
        host.step(2);
        ASSERT_EQ(current(), CSplashScene::sharedScene()) << language;
        eng::Node* label = CSplashScene::sharedScene()->storyLabel();
        ASSERT_NE(label, nullptr) << language;
        EXPECT_LE(label->getContentSize().height, 631 - 430) << language;
    }
}

// Nothing is left to read once the last line has passed the window's top:
// the map follows on that very scroll step, not seconds later.
TEST(StoryScreen, TheMapFollowsAsSoonAsTheLastLineHasLeftTheWindow) {
    for (const char* language : {"en", "ar"}) {
        TestHost host(withLanguage(language, false));
        host.step(2);
        host.tap(160, 240);
        host.step(2);
        CSplashScene* story = CSplashScene::sharedScene();
        ASSERT_EQ(current(), story) << language;
        const float windowTop = story->clipLayer()->getRect().maxY();
        const float height = story->storyLabel()->getContentSize().height;
        float lastBottom = -1;
        int frames = 0;
        while (current() == story && frames < 60 * 40) {
            lastBottom = story->storyLabel()->getPositionY() - height;  // anchored at its top
            host.step();
            ++frames;
        }
        // Seen before the last frame: still in the window, and that frame's
        // one-unit step took it out.
        EXPECT_EQ(current(), CMapScene::sharedScene()) << language;
        EXPECT_LE(lastBottom, windowTop) << language << ": the empty window lingered";
        EXPECT_GT(lastBottom + 1.0f, windowTop) << language << ": left while text was still showing";
    }
}

TEST(StoryScreen, LabelIsClippedAndShowsOnlyFromTheFirstScrollStep) {
    TestHost host(withLanguage("en", false));
    host.step(2);
    host.tap(160, 240);
    host.step(1);
    ASSERT_EQ(current(), CSplashScene::sharedScene());
    CSplashScene* story = CSplashScene::sharedScene();
    ASSERT_NE(story->storyLabel(), nullptr);
    ASSERT_NE(story->clipLayer(), nullptr);
    const eng::Rect& clip = story->clipLayer()->getRect();
    EXPECT_FLOAT_EQ(clip.origin.y, 480 - 150);
    EXPECT_FLOAT_EQ(clip.size.height, 100);
    EXPECT_FLOAT_EQ(clip.origin.x, story->storyLabel()->getPositionX());
    EXPECT_FLOAT_EQ(clip.size.width, story->storyLabel()->getContentSize().width);
    // Hidden until the first step, which moves it one unit up.
    float startY = story->storyLabel()->getPositionY();
    bool sawHiddenAtStart = !story->storyLabel()->isVisible();
    for (int i = 0; i < 6 && story->storyLabel()->getPositionY() == startY; ++i) host.step(1);
    EXPECT_TRUE(sawHiddenAtStart || startY > 350);
    EXPECT_TRUE(story->storyLabel()->isVisible());
    EXPECT_LE(story->storyLabel()->getPositionY() - 350, 2.0f);
}

TEST(StoryScreen, SkipButtonSoundsOnTouchDownAndLeavesOnRelease) {
    TestHost host(withLanguage("en", false));
    host.step(2);
    host.tap(160, 240);
    host.stepSeconds(1);  // past the cross-fade, which holds touches back
    ASSERT_EQ(current(), CSplashScene::sharedScene());
    host.clearSounds();
    host.touchDown(260, 60);
    host.step(2);
    EXPECT_TRUE(host.playedEffect("button.mp3"));
    EXPECT_EQ(current(), CSplashScene::sharedScene());
    host.touchUp(260, 60);
    host.step(2);
    EXPECT_EQ(current(), CMapScene::sharedScene());
    EXPECT_TRUE(eng::UserDefault::shared().getBoolForKey("SplashSceneVisited"));
}

class TitleShot : public ::testing::TestWithParam<const char*> {};

TEST_P(TitleShot, TitleInLanguage) {
    TestHost host(withLanguage(GetParam()));
    host.stepSeconds(1.0f);  // the tap prompt at the top of its pulse
    EXPECT_TRUE(host.screenshot(TestHost::shotPath(std::string("title_") + GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleShot, ::testing::Values("en", "ja", "zh", "ar", "de"));

class StoryShot : public ::testing::TestWithParam<const char*> {};

TEST_P(StoryShot, StoryMidScroll) {
    TestHost host(withLanguage(GetParam()));
    host.step(2);
    host.tap(160, 240);
    host.stepSeconds(9);
    ASSERT_EQ(current(), CSplashScene::sharedScene());
    EXPECT_TRUE(host.screenshot(TestHost::shotPath(std::string("story_") + GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Languages, StoryShot, ::testing::Values("en", "ar"));

TEST(StoryEndShot, LastLinesFadingOutAtTheTop) {
    TestHost host(withLanguage("en"));
    host.step(2);
    host.tap(160, 240);
    host.step(2);
    CSplashScene* story = CSplashScene::sharedScene();
    ASSERT_EQ(current(), story);
    const float windowTop = story->clipLayer()->getRect().maxY();
    const float height = story->storyLabel()->getContentSize().height;
    while (current() == story && story->storyLabel()->getPositionY() - height < windowTop - 14) host.step();
    ASSERT_EQ(current(), story);
    EXPECT_TRUE(host.screenshot(TestHost::shotPath("story_end_en")));
}
