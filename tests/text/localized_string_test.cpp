/*
 * Checks the translation lookup from the bottom up: single lines of a strings file, whole texts,
 * the choice of file by device language, and then LocalizedString() and the text dictionary on
 * files written by the test. The parser tests work on local tables, while the fixture tests go
 * through the shared table, which TextResourcesTest purges around each of them. Language, locale,
 * clock and log sink are process-wide, so the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "text/TextTestResources.h"
#include "ui/CLanguage.h"
#include "ui/LocalizedString.h"

namespace {

// One input line and what parseLine() makes of it; key and value count only when `entry` is true.
struct LineCase {
    const char* line;
    bool entry;
    const char* key;
    const char* value;
};

}  // namespace

TEST(StringsFileLine, EveryRuleOfTheSyntax) {
    const LineCase cases[] = {
        // The usual form.
        {"\"Story\" = \"Once upon a time\";", true, "Story", "Once upon a time"},
        // No space before "=": the dropped character is the closing quote.
        {"\"Story\"= \"Once\";", true, "Story", "Once"},
        // An unquoted one-character key right before "=" leaves an empty key.
        {"a=b", true, "", "b"},
        {"=b", true, "", "b"},
        // Backslash + n becomes a line feed.
        {"\"K\" = \"one\\ntwo\";", true, "K", "one\ntwo"},
        // Comment markers anywhere make the whole line a comment.
        {"\"Url\" = \"http://example.org\";", false, "", ""},
        {"/* \"K\" = \"v\"; */", false, "", ""},
        {"\"K\" = \"v\"; */", false, "", ""},
        {"\"K\" = \"v\"; /*", false, "", ""},
        // A line without "=" holds no entry.
        {"\"K\" \"v\";", false, "", ""},
        {"", false, "", ""},
        // An empty pair of quotes is an empty translation.
        {"\"Empty\" = \"\";", true, "Empty", ""},
        // Spaces and tabs are trimmed at both ends, then quotes and semicolons.
        {"\t \"K\"  =\t \"v\" ;\t", true, "K", "v\" "},
        {"\"K\" = \"v\";;;", true, "K", "v"},
        {"\"\"K\"\" = \"\"v\"\";", true, "K", "v"},
        // Only the first "=" splits; the value keeps later ones.
        {"\"K\" = \"a=b\";", true, "K", "a=b"},
        // Quotes inside a text stay.
        {"\"K\" = \"say \"hi\"\";", true, "K", "say \"hi"},
        // The character before "=" is a whole UTF-8 character.
        {"\"K\"\xC3\xA9= x", true, "K", "x"},
    };
    for (const LineCase& c : cases) {
        // Starts from a text no case expects, so an empty key or value passes only if the parser
        // really wrote it.
        std::string key = "unset", value = "unset";
        bool entry = LocalizedText::parseLine(c.line, key, value);
        EXPECT_EQ(entry, c.entry) << c.line;
        // Skips the texts when either side says there is no entry; a wrong result is already
        // reported above.
        if (entry && c.entry) {
            EXPECT_EQ(key, c.key) << c.line;
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

TEST(StringsFileText, FirstEntryOfAKeyWins) {
    LocalizedText::Table table;
    int added = LocalizedText::parseStrings("\"K\" = \"first\";\n\"K\" = \"second\";\n\"L\" = \"l\";", table);
    // The count covers entries stored, not lines read: three lines with one repeated key give 2.
    EXPECT_EQ(added, 2);
    EXPECT_EQ(table["K"], "first");
    EXPECT_EQ(table["L"], "l");
}

TEST(StringsFileText, SplitsAtLineFeedsOnly) {
    LocalizedText::Table table;
    // The blank line and the commented "B" line add nothing, and the line feed at the end makes no
    // extra entry.
    LocalizedText::parseStrings("\"A\" = \"1\";\n\n// \"B\" = \"2\";\n\"C\" = \"3\";\n", table);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table["A"], "1");
    EXPECT_EQ(table["C"], "3");
}

TEST(LanguageTable, DeviceLanguageChoosesTheStringsFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh", "Localized_zh"},      {"fr", "Localized_fr"}, {"it", "Localized_it"}, {"de", "Localized_de"},
        {"es", "Localized_es"},      {"ko", "Localized_kr"}, {"kr", "Localized_kr"}, {"ja", "Localized_jp"},
        {"jp", "Localized_jp"},      {"ar", "Localized_ar"}, {"en", "Localized_en"}, {"ru", "Localized_en"},
        {"hu", "Localized_en"},      {"pt", "Localized_en"}, {"", "Localized_en"},   {"de_AT.UTF-8", "Localized_de"},
        {"zh-Hant", "Localized_zh"},
    };
    // Several codes may share a file, as ko and kr do. A region or encoding after the language is
    // ignored, so de_AT.UTF-8 gives German, and a language without a file of its own, such as ru,
    // falls back to English.
    for (const auto& c : cases) EXPECT_EQ(CLanguage::stringsFileFor(c.first), c.second) << c.first;
}

TEST(LanguageTable, HostLanguageWinsOverTheLocale) {
    const char* oldLocale = std::getenv("LC_ALL");
    // Copied before setenv(), which may invalidate the text getenv() returned. After that
    // oldLocale only tells whether the variable was set.
    const std::string savedLocale = oldLocale ? oldLocale : "";
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    // An empty language removes the host's choice, so the locale decides: fr_FR.UTF-8 gives fr.
    eng::Device::setLanguage("");
    EXPECT_EQ(eng::Device::getLanguage(), "fr");
    // The host's choice is lowered to small letters and beats the French locale still in force.
    eng::Device::setLanguage("JP");
    EXPECT_EQ(eng::Device::getLanguage(), "jp");
    EXPECT_EQ(CLanguage::currentStringsFile(), "Localized_jp");
    eng::Device::setLanguage("");
    // The C locale names no language and gives English, as POSIX does below.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(eng::Device::getLanguage(), "en");
    // An unset variable is not the same as an empty one, so each is restored in its own way.
    if (oldLocale)
        setenv("LC_ALL", savedLocale.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(eng::Device::languageOfLocale("ja_JP.UTF-8"), "ja");
    EXPECT_EQ(eng::Device::languageOfLocale("POSIX"), "en");
    EXPECT_EQ(eng::Device::languageOfLocale("sr@latin"), "sr");
}

TEST(DeviceClock, OverrideForTests) {
    eng::Device::setWallClockOverride(1234567);
    EXPECT_EQ(eng::Device::wallClockSeconds(), 1234567);
    eng::Device::clearWallClockOverride();
    // Far above the override, so a value still held from it would fail here.
    EXPECT_GT(eng::Device::wallClockSeconds(), 1600000000);
}

using LocalizedStringTest = TextResourcesTest;

TEST_F(LocalizedStringTest, TranslatesFromTheDeviceLanguageFile) {
    eng::Device::setLanguage("de");
    // "Story" comes twice to show through the whole lookup that the first entry wins. The English
    // file below has another text, so reading the wrong file would show.
    writeFile("Localized_de", "\"Story\" = \"Geschichte\";\n\"Empty\" = \"\";\n\"Story\" = \"zweite\";\n");
    writeFile("Localized_en", "\"Story\" = \"Story text\";\n");
    std::vector<std::string> lines;
    // Installed before the first lookup, because that is when the table is loaded and the chosen
    // file is logged.
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); }, false);
    EXPECT_STREQ(LocalizedString("Story", "unused"), "Geschichte");
    // The sink refers to the local `lines`, so it is removed once the loading lookup is done.
    eng::setLogSink({});
    EXPECT_STREQ(LocalizedString("Empty", nullptr), "");
    EXPECT_STREQ(LocalizedString(std::string("Missing key")), "Missing key");
    bool logged = false;
    for (const auto& line : lines) logged |= line.find("using Localized_de") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LocalizedStringTest, ReturnedTextsOutliveTheCallersKey) {
    writeFile("Localized_en", "\"A\" = \"alpha\";\n");
    const char* translated;
    const char* untranslated;
    {
        // Both strings are destroyed before the pointers are compared, so neither result may point
        // into the caller's key, not even the one that hands an unknown key back.
        std::string key = "A";
        translated = LocalizedString(key);
        std::string other = "no such key";
        untranslated = LocalizedString(other);
    }
    EXPECT_STREQ(translated, "alpha");
    EXPECT_STREQ(untranslated, "no such key");
}

TEST_F(LocalizedStringTest, MissingFileShowsKeysAndTriesAgain) {
    eng::Device::setLanguage("it");
    EXPECT_STREQ(LocalizedString("Story"), "Story");
    // A failed load leaves the table empty and is not final. writeFile() purges only the file
    // lookups, so the next LocalizedString() has to load the table by itself.
    EXPECT_EQ(LocalizedText::tableSize(), 0u);
    writeFile("Localized_it", "\"Story\" = \"Storia\";\n");
    EXPECT_STREQ(LocalizedString("Story"), "Storia");
}

TEST_F(LocalizedStringTest, TextDictionaryIsNamedByTheLanguageKey) {
    eng::Device::setLanguage("fr");
    writeFile("Localized_fr", "\"LANGUAGE\" = \"fr\";\n");
    writeFile("text_fr.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
              "<key>STAGE_NAME_1</key><string>Plage</string></dict></plist>");
    // The middle part is the translation of "LANGUAGE", not the device language: "fr" gives
    // text_fr.plist.
    EXPECT_EQ(LocalizedText::textDictionaryFileName(), "text_fr.plist");
    eng::Dictionary* dict = LocalizedText::loadTextDictionary();
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->textForKey("STAGE_NAME_1"), "Plage");
}

TEST_F(LocalizedStringTest, MissingTextDictionaryFindsNothing) {
    writeFile("Localized_en", "\"LANGUAGE\" = \"en\";\n");
    eng::Dictionary* dict = LocalizedText::loadTextDictionary();
    // The caller gets an empty dictionary rather than null, and a lookup in it returns null.
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->stringForKey("STAGE_NAME_1"), nullptr);
}

TEST_F(LocalizedStringTest, WithoutALanguageEntryTheDictionaryIsNamedAfterTheKey) {
    writeFile("Localized_en", "\"Story\" = \"Story text\";\n");
    // An untranslated key comes back as itself, so the name is built from the word LANGUAGE. No
    // such file exists here, and the dictionary is empty.
    EXPECT_EQ(LocalizedText::textDictionaryFileName(), "text_LANGUAGE.plist");
    EXPECT_EQ(LocalizedText::loadTextDictionary()->count(), 0u);
}
