// Line breaking by the Unicode rules in every language, with Japanese,
// Korean and Chinese words kept whole: where a line may end (after code
// point i), and where it prefers to.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/text/LineBreaks.h"
#include "engine/text/TextLayout.h"

namespace {

// The text cut at every break of `which` ("allowed" or "preferred"), the
// pieces joined with '|'.
std::string cut(const std::string& utf8, const std::string& lang, bool preferred) {
    const std::u32string text = eng::decodeUtf8(utf8);
    const eng::LineBreaks breaks = eng::lineBreaks(text, lang);
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size() && (preferred ? breaks.preferred[i] : breaks.allowed[i])) out += U'|';
    }
    return eng::encodeUtf8(out);
}

}  // namespace

TEST(LineBreaks, UnicodeRulesInEveryLanguageAndJapaneseWordsKeptWhole) {
    struct Case {
        const char* lang;
        const char* text;
        const char* allowed;
        const char* preferred;
    } cases[] = {
        // Spaces, and a hyphen, in Latin scripts.
        {"en", "Drag to aim, let go", "Drag |to |aim, |let |go", "Drag |to |aim, |let |go"},
        {"de", "Level-Karte öffnen", "Level-|Karte |öffnen", "Level-|Karte |öffnen"},
        // No line starts with a closing mark or ends with an opening one.
        {"zh", "通过48关即可。", "通|过|48|关|即|可。", "通过|48关|即可。"},
        {"jp", "「次へ」です。", "「次|へ」|で|す。", "「次へ」|です。"},
        // A katakana word, a number with its counter, kana endings.
        {"jp", "レベル3つを消す", "レ|ベ|ル|3|つ|を|消|す", "レベル|3つを|消す"},
        {"kr", "다음 레벨", "다|음 |레|벨", "다음 |레벨"},
        {"ar", "ستخسر روحًا", "ستخسر |روحًا", "ستخسر |روحًا"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.text);
        EXPECT_EQ(cut(c.text, c.lang, false), c.allowed);
        EXPECT_EQ(cut(c.text, c.lang, true), c.preferred);
    }
    EXPECT_TRUE(eng::lineBreaks(U"", "en").allowed.empty());
}

// The game's own Chinese texts, where the rules alone would cut a word at
// the end of a line: each word listed stays whole at the preferred breaks,
// and each pair "a|b" of neighbouring words is still parted there (so the
// text does break, between its words). The rules keep every place open for
// a word wider than the line.
TEST(LineBreaks, ChineseBreaksBetweenWordsOnly) {
    struct Case {
        const char* key;
        const char* text;
        std::vector<const char*> whole, parted;
    } cases[] = {
        {"HELP_FIRE_BUBBLE",
         "拖动瞄准，松手发射！3个同色泡泡连在一起就会破掉。",
         {"瞄准", "发射", "泡泡", "3个", "连在一起"},
         {"准，|松", "色|泡", "泡|连"}},
        {"HELP_NORMAL_NINJA",
         "忍者来啦！碰到他的泡泡有额外加分。打空一发他就会离开。",
         {"忍者", "碰到", "额外", "加分", "离开"},
         {"者|来", "泡|有", "外|加"}},
        {"HELP_ICE_BUBBLE",
         "打破冰泡泡旁边的一组泡泡，冰就会裂开，变成那种颜色！",
         {"打破", "泡泡", "旁边", "变成", "颜色"},
         {"泡|旁", "种|颜"}},
        {"HELP_FINISH_LEVEL", "打掉最上面一排，下面的泡泡就会全部掉落！", {"泡泡", "全部", "掉落"}, {"部|掉"}},
        {"UI_MAP_LOCKED", "通过48关即可打开下一张地图！", {"通过", "48关", "即可", "打开", "地图"}, {"过|4", "可|打"}},
        {"item_long_aim_line_intro", "更长的瞄准线，\n还能看到墙上的反弹。", {"瞄准", "看到", "反弹"}, {"的|反"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string preferred = cut(c.text, "zh", true);
        const std::string allowed = cut(c.text, "zh", false);
        std::string joined = preferred;
        joined.erase(std::remove(joined.begin(), joined.end(), '|'), joined.end());
        for (const char* word : c.whole) {
            EXPECT_NE(preferred.find(word), std::string::npos) << word << " cut in " << preferred;
            EXPECT_NE(joined.find(word), std::string::npos) << word;  // a word of the text itself
        }
        for (const char* pair : c.parted)
            EXPECT_NE(preferred.find(pair), std::string::npos) << pair << " in " << preferred;
        // The rules alone part every one of these words; they stay the fallback for a word wider than the line.
        for (const char* word : c.whole) EXPECT_EQ(allowed.find(word), std::string::npos) << word << " in " << allowed;
    }
}
