// Line breaking by the Unicode rules in every language, with Japanese
// words kept whole: where a line may end (after code point i), and where it
// prefers to.
#include <gtest/gtest.h>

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
        {"zh", "通过48关即可。", "通|过|48|关|即|可。", "通|过|48|关|即|可。"},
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
