// Labels: bidirectional runs, wrapping, fallback faces, atlas labels and
// nine-patch sizes.
#include <gtest/gtest.h>

#include "engine/text/FontCache.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/NinePatchSprite.h"
#include "engine/text/TextLayout.h"
#include "support/ResourceOverlay.h"
#include "ui/UiTestSupport.h"

// Follows text from raw bytes to sized nodes: visual runs and UTF-8 decoding first, then labels,
// atlas labels and nine-patch sprites. The first group calls free functions and boots nothing,
// while the LabelTest fixture gives its tests a running host. Results are judged by run order,
// line counts, sizes and font paths, not by drawn pixels. The last test swaps the resource root
// that FileUtils shares with everyone, so it has to put the old one back.
TEST(TextLayout, ArabicWithDigitsAndLatinRunsInVisualOrder) {
    // Logical: Arabic word, colon, digits, Latin. Drawn left to right the
    // Latin comes first, then the digits, then the Arabic (right to left).
    std::vector<eng::VisualRun> runs = eng::visualRuns("النقاط: 123 ABC");
    // At least three runs are needed for a first, a last and something between them; front() and
    // back() also rely on the list not being empty.
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs.front().text.find("ABC") != std::string::npos, true);
    EXPECT_FALSE(runs.front().rightToLeft);
    EXPECT_TRUE(runs.back().rightToLeft);
    EXPECT_EQ(runs.back().script, eng::TextScript::Arabic);
    // rfind with position 0 can only match at the start, so this means "begins with". The run is
    // drawn right to left, yet its text stays in logical order.
    EXPECT_EQ(runs.back().text.rfind("النقاط", 0), 0u);
    bool digitsBetween = false;
    // Looks only at the runs strictly between the first and the last; with three runs that is
    // index 1. Writing i + 1 < size avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < runs.size(); ++i) digitsBetween |= runs[i].text.find("123") != std::string::npos;
    EXPECT_TRUE(digitsBetween);
}

TEST(TextLayout, LatinAndCjkStayLeftToRight) {
    std::vector<eng::VisualRun> runs = eng::visualRuns("Level 3 关卡");
    // Direction never changes here, so it is the change of script that splits the text. The space
    // stays with the Latin run before it.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Level 3 ");
    EXPECT_EQ(runs[1].text, "关卡");
    EXPECT_EQ(runs[1].script, eng::TextScript::CJK);
    EXPECT_FALSE(runs[1].rightToLeft);
}

TEST(TextLayout, MalformedUtf8BecomesReplacementCharacters) {
    // C3 needs a continuation byte but meets "(", so it alone is replaced and "(" survives. E2 82
    // AC is a whole character, U+20AC. F0 9F is cut off by the end of the string, and each of its
    // two bytes gives its own replacement.
    std::u32string text = eng::decodeUtf8(std::string("a\xC3(\xE2\x82\xAC\xF0\x9F", 8));
    // Each byte that starts no whole character is replaced on its own.
    EXPECT_EQ(text, (std::u32string{U'a', 0xFFFD, U'(', 0x20AC, 0xFFFD, 0xFFFD}));
}

// GoogleTest builds a new fixture for each test, so every one of them starts from its own boot:
// offline, without pixels, in English.
class LabelTest : public ::testing::Test {
protected:
    LabelTest() : host(uitest::options()) {}
    TestHost host;
};

TEST_F(LabelTest, WrapsIntoItsBoxAndGrowsDownward) {
    eng::Label* one = eng::Label::create("Pop the bubbles", "MarkerFelt-Wide.ttf", 14);
    EXPECT_EQ(one->lineCount(), 1);
    EXPECT_GT(one->getContentSize().width, 40);
    eng::Label* wrapped = eng::Label::create("Pop three bubbles of one colour to clear them from the sky",
                                             "MarkerFelt-Wide.ttf", 14, eng::Size(120, 0), eng::TextHAlign::Center);
    // The box height of 0 leaves the height open, so lines can be added while the width stays at
    // 120. Three lines or more must come out taller than 2.5 single ones; the half line is slack
    // for spacing.
    EXPECT_GE(wrapped->lineCount(), 3);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 120);
    EXPECT_GT(wrapped->getContentSize().height, one->getContentSize().height * 2.5f);
    // CJK text wraps without spaces.
    eng::Label* cjk = eng::Label::create("泡泡从天而降，快来把它们全部消除吧", "MarkerFelt-Wide.ttf", 14,
                                         eng::Size(80, 0), eng::TextHAlign::Left);
    EXPECT_GE(cjk->lineCount(), 2);
    // A fixed box keeps its size whatever the text.
    eng::Label* boxed = eng::Label::create("", "MarkerFelt-Wide.ttf", 14, eng::Size(170, 80), eng::TextHAlign::Left);
    EXPECT_EQ(boxed->getContentSize(), eng::Size(170, 80));
}

TEST_F(LabelTest, AWordTooLongForItsBoxShrinksOnlyWhenAllowed) {
    eng::Label* label =
        eng::Label::create("Regenbogenblase", "Quicksand-Bold.ttf", 10, eng::Size(60, 28), eng::TextHAlign::Center);
    // No minimum size has been set yet, so the word keeps size 10 even though it does not fit the
    // width of 60.
    EXPECT_FLOAT_EQ(label->getDrawnFontSize(), 10);
    label->setMinFontSize(5);
    EXPECT_LT(label->getDrawnFontSize(), 10);
    EXPECT_GE(label->getDrawnFontSize(), 5);
    const float shrunk = label->getDrawnFontSize();
    // A short text keeps its size, and a floor stops the shrinking.
    label->setString("Bombe");
    EXPECT_FLOAT_EQ(label->getDrawnFontSize(), 10);
    label->setString("Regenbogenblase");
    label->setMinFontSize(9);
    // The floor now lies above the size the word would need, so shrinking stops exactly there.
    // Raising the floor from 5 to 9 also lifts a label that had already shrunk further.
    EXPECT_FLOAT_EQ(label->getDrawnFontSize(), 9);
    // Shows that the floor did the stopping: with 5 as the floor the same word went below 9.
    EXPECT_LT(shrunk, 9);
}

TEST_F(LabelTest, FallbackFacesByScript) {
    eng::FontCache& fonts = eng::FontCache::shared();
    // Only the file name is searched for, as the directory before it depends on the resource root.
    EXPECT_NE(fonts.resolveFontPath("MarkerFelt-Wide.ttf", eng::TextScript::CJK).find("wqy-microhei.ttc"),
              std::string::npos);
    EXPECT_NE(fonts.resolveFontPath("MarkerFelt-Wide.ttf", eng::TextScript::Arabic).find("DejaVuSans.ttf"),
              std::string::npos);
    EXPECT_NE(fonts.resolveFontPath("MarkerFelt-Wide.ttf", eng::TextScript::Latin).find("MarkerFelt-Wide.ttf"),
              std::string::npos);
    // An unknown Latin face still resolves to some file, so a label with a mistyped font name has
    // a width instead of vanishing.
    EXPECT_NE(fonts.resolveFontPath("NoSuchFace.ttf", eng::TextScript::Latin), "");
    eng::Label* unknown = eng::Label::create("still shown", "NoSuchFace.ttf", 14);
    EXPECT_GT(unknown->getContentSize().width, 0);
}

TEST_F(LabelTest, AtlasGlyphSizeInPixelsOrPoints) {
    // number0.png: cells of 12 x 17 pixels, given in pixels.
    eng::LabelAtlas* basket = eng::LabelAtlas::create("120", "number0.png", 12, 17, '.');
    ASSERT_NE(basket, nullptr);
    // Two pixels make one point here: 12 x 17 becomes 6 x 8.5, and the three characters of "120"
    // are 3 * 6 = 18 wide.
    EXPECT_EQ(basket->glyphSize(), eng::Size(6, 8.5f));
    EXPECT_EQ(basket->getContentSize(), eng::Size(18, 8.5f));
    // The atlas covers the characters from '.' to ':' with both ends included: 58 - 46 + 1 = 13
    // glyphs.
    EXPECT_EQ(basket->glyphCount(), ':' - '.' + 1);
    // number1.png: cells given in points (10 x 11), drawn from 20 x 22 pixels.
    eng::LabelAtlas* map = eng::LabelAtlas::create("0", "number1.png", 10, 11, '.');
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->glyphSize(), eng::Size(10, 11));
    map->setString("12:30");
    // Five characters of 10 points each; the colon takes a full cell like a digit.
    EXPECT_EQ(map->getContentSize(), eng::Size(50, 11));
    EXPECT_EQ(eng::LabelAtlas::create("1", "no_such_digits.png", 10, 10, '0'), nullptr);
    // A cell without width is refused with null, just like a missing image.
    EXPECT_EQ(eng::LabelAtlas::create("1", "number1.png", 0, 10, '0'), nullptr);
}

TEST_F(LabelTest, NinePatchTakesAnySize) {
    eng::NinePatchSprite* panel = eng::NinePatchSprite::create("panel9.png", eng::Rect(20, 20, 20, 20));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), eng::Size(64, 64));
    panel->setPreferredSize(eng::Size(200, 30));  // smaller than both borders: they shrink
    EXPECT_EQ(panel->getContentSize(), eng::Size(200, 30));
    EXPECT_EQ(eng::NinePatchSprite::create("no_such_panel.png", eng::Rect()), nullptr);
}

TEST_F(LabelTest, AFontIsLookedUpAgainUnderANewResourceRoot) {
    eng::FontCache& fonts = eng::FontCache::shared();
    const std::string before = fonts.resolveFontPath("Quicksand-Bold.ttf", eng::TextScript::Latin);
    // An empty path here would make the comparison at the end pass without proving anything.
    ASSERT_FALSE(before.empty());
    const std::string previous = eng::FileUtils::shared().resourceRoot();
    {
        const ResourceOverlay overlay;
        eng::FileUtils::shared().setResourceRoot(overlay.root());
        const std::string moved = fonts.resolveFontPath("Quicksand-Bold.ttf", eng::TextScript::Latin);
        EXPECT_EQ(moved.rfind(overlay.root(), 0), 0u) << moved;
        EXPECT_NE(fonts.fontFor("Quicksand-Bold.ttf", 27, eng::TextScript::Latin), nullptr);
        // Must come before the closing brace, where the overlay is destroyed; otherwise the shared
        // root would go on naming a directory that went away with it.
        eng::FileUtils::shared().setResourceRoot(previous);
    }
    // The overlay is gone; a size never opened before still finds its file.
    EXPECT_EQ(fonts.resolveFontPath("Quicksand-Bold.ttf", eng::TextScript::Latin), before);
    // Size 29 differs from the 27 opened under the overlay, so its face has to be opened from the
    // restored root.
    EXPECT_NE(fonts.fontFor("Quicksand-Bold.ttf", 29, eng::TextScript::Latin), nullptr);
}
