// The shipped translations: every language defines every English key, with
// the same printf placeholders in the same order, and the generated resource
// files read back as exactly the texts of the translation sources.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "ui/LocalizedString.h"

namespace {

// The codes used in the file names, so Japanese is jp and Korean kr. Each stands for a source
// <code>.json and the generated Localized_<code> and text_<code>.plist.
const char* const kLanguages[] = {"en", "zh", "jp", "de", "fr", "kr", "it", "es", "ar"};

// Found from the path this file was compiled under, cut at the last "/tests/":
// /work/tests/text/translations_test.cpp gives /work/assets/i18n/. The build must therefore pass a
// path that contains that part.
std::string sourceDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/")) + "/assets/i18n/";
}

std::string resourceDir() { return eng::FileUtils::shared().resourceRoot() + "/hd/"; }

// Leaves `out` as it was when the file cannot be read.
bool readText(const std::string& path, std::string& out) {
    std::vector<unsigned char> data;
    if (!eng::FileUtils::readWholeFile(path, data)) return false;
    out.assign(data.begin(), data.end());
    return true;
}

// False for a missing file as well as for one that is not JSON. The parser's message is dropped,
// so callers name the file in their own.
bool loadSource(const std::string& lang, Json::Value& root) {
    std::ifstream in(sourceDir() + lang + ".json", std::ios::binary);
    if (!in) return false;
    Json::CharReaderBuilder builder;
    std::string errors;
    return Json::parseFromStream(builder, in, &root, &errors);
}

// Parses into the caller's table and not the shared one, so any language can be read without
// changing the device language.
bool loadStringsFile(const std::string& lang, LocalizedText::Table& table) {
    std::string text;
    if (!readText(resourceDir() + "Localized_" + lang, text)) return false;
    LocalizedText::parseStrings(text, table);
    return true;
}

// The texts of a generated dictionary; false when it does not read.
bool loadTextDictionary(const std::string& lang, std::map<std::string, std::string>& texts) {
    std::string xml;
    if (!readText(resourceDir() + "text_" + lang + ".plist", xml)) return false;
    eng::Dictionary* dict = eng::Plist::dictionaryFromText(xml, "text_" + lang + ".plist");
    if (!dict) return false;
    for (const auto& entry : dict->entries())
        if (auto* value = dynamic_cast<eng::String*>(entry.second)) texts[entry.first] = value->getString();
    // The texts are copied by now. Draining releases the autoreleased objects made while reading,
    // so `dict` must not be used after this.
    eng::AutoreleasePool::shared().drain();
    return true;
}

// The printf conversions of a text in order ("%%" is no placeholder).
std::vector<std::string> placeholders(const std::string& text) {
    // "%%" stands first so that it takes both signs at once: "100%%d" gives one "%%" and no "%d".
    // A space is a valid flag, so "100% done" does count as having the placeholder "% d", just as
    // printf would read it.
    static const std::regex conversion("%%|%[-+ #0]*[0-9]*(\\.[0-9]+)?(hh|h|ll|l|z|j|t|L)?[diouxXeEfFgGaAcspn]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
        if (it->str() != "%%") found.push_back(it->str());
    return found;
}

// Makes one text of a list so that a failed comparison shows both sides whole: "%s" and "%d"
// become [%s %d], and no placeholders become [].
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : " ") + part;
    return "[" + out + "]";
}

// Loads the English source, the yardstick for the other languages, before each test.
class TranslationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp() also skips the test body, so the tests can rely on m_english being
        // loaded.
        if (!loadSource("en", m_english)) GTEST_SKIP() << "no English source in " << sourceDir();
    }
    Json::Value m_english;
};

}  // namespace

TEST(TranslationPlaceholders, AreFoundInOrder) {
    EXPECT_EQ(placeholders("%s: %d coins, %02d:%02d, 100%% %5.1f"),
              (std::vector<std::string>{"%s", "%d", "%02d", "%02d", "%5.1f"}));
    // A lone percent sign at the end has no conversion letter after it and is not counted.
    EXPECT_TRUE(placeholders("no placeholder, 50%").empty());
}

TEST_F(TranslationsTest, EveryLanguageHasItsSourceAndResources) {
    for (const char* lang : kLanguages) {
        Json::Value root;
        // These checks do not stop the test, so one run names each missing source and generated
        // file.
        EXPECT_TRUE(loadSource(lang, root)) << lang << ".json is missing or not JSON";
        LocalizedText::Table table;
        EXPECT_TRUE(loadStringsFile(lang, table)) << "Localized_" << lang << " was not generated in " << resourceDir();
        std::map<std::string, std::string> texts;
        EXPECT_TRUE(loadTextDictionary(lang, texts)) << "text_" << lang << ".plist was not generated";
    }
}

TEST_F(TranslationsTest, EnglishDefinesTheKeysTheGameUses) {
    const char* const stringKeys[] = {"LANGUAGE",
                                      "Story",
                                      "NETWORK_CONNECT_WAITING",
                                      "NETWORK_CONNECT_FAILED",
                                      "NOT_ENOUGH_COINS",
                                      "NOT_ENOUGH_GEMS",
                                      "FREE_LIFE",
                                      "LIFE_FILLED",
                                      "FILLED_LIFE",
                                      "FreeCoins_Message",
                                      "FreeGems_Message",
                                      "CGameApp_Notification_Life"};
    for (const char* key : stringKeys) EXPECT_TRUE(m_english["strings"].isMember(key)) << key;
    // The game fills one number into these messages, so exactly one %d is allowed.
    for (const char* key : {"FREE_LIFE", "FreeCoins_Message", "FreeGems_Message"})
        EXPECT_EQ(placeholders(m_english["strings"][key].asString()), (std::vector<std::string>{"%d"})) << key;

    std::vector<std::string> textKeys = {"STAGE_AWARD_TIP",      "HELP_FIRE_BUBBLE",  "HELP_SWAP_BUBBLE",
                                         "HELP_BOUNCE_WALL",     "HELP_ITEM_BAG",     "HELP_ITEM_USE",
                                         "HELP_BLOCK_BUBBLE",    "HELP_ICE_BUBBLE",   "HELP_VIRUS_BUBBLE",
                                         "HELP_FINISH_LEVEL",    "HELP_NORMAL_NINJA", "HELP_SPECIAL_NINJA",
                                         "HELP_SPIDER_BUBBLE",   "HELP_WATER_BUBBLE", "HELP_ADD_BUBBLE",
                                         "ITEM_BEST_SELECT",     "HELP_ITEM_SELECT",  "GAME_FAILED_NOT_ENOUGH_SCORE",
                                         "GAME_FAILED_NOT_CLEAR"};
    for (int stage = 1; stage <= 9; ++stage) textKeys.push_back("STAGE_NAME_" + std::to_string(stage));
    for (const char* item : {"item_add_bubbles", "item_bomb_bubble", "item_pulse_bubble", "item_rainbow_bubble",
                             "item_double_score", "item_immortal_ninja", "item_long_aim_line"}) {
        // Each item needs two texts, e.g. item_bomb_bubble_name and item_bomb_bubble_intro.
        textKeys.push_back(std::string(item) + "_name");
        textKeys.push_back(std::string(item) + "_intro");
    }
    for (const std::string& key : textKeys) EXPECT_TRUE(m_english["text"].isMember(key)) << key;
    // The order matters as well as the kinds: a text first, then a number.
    EXPECT_EQ(placeholders(m_english["text"]["STAGE_AWARD_TIP"].asString()), (std::vector<std::string>{"%s", "%d"}));
}

// Every label text and button title of a layout document is looked up as a
// key, and the map screen looks up its caption.
TEST_F(TranslationsTest, EnglishDefinesTheLayoutKeysAndTheMapCaption) {
    const std::string layoutDir = sourceDir() + "../ccbi/";
    std::set<std::string> keys = {"MAP_CAPTION"};
    // The layout documents are searched as raw bytes, not parsed. A key is UI_ followed by
    // capitals and underscores, and ends at the first other byte.
    static const std::regex layoutKey("UI_[A-Z_]+");
    for (const auto& entry : std::filesystem::directory_iterator(layoutDir)) {
        if (entry.path().extension() != ".ccbi") continue;
        std::string bytes;
        ASSERT_TRUE(readText(entry.path().string(), bytes)) << entry.path();
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), layoutKey); it != std::sregex_iterator(); ++it)
            keys.insert(it->str());
    }
    // MAP_CAPTION is in the set from the start, so more than one key means the layouts really gave
    // some. Otherwise an empty directory would pass unnoticed.
    EXPECT_GT(keys.size(), 1u) << "no layout key found in " << layoutDir;
    for (const std::string& key : keys) EXPECT_TRUE(m_english["strings"].isMember(key)) << key;
}

TEST_F(TranslationsTest, EveryLanguageDefinesEveryEnglishKeyWithItsPlaceholders) {
    // English is compared with itself too, which still checks that its texts are not empty and
    // that its LANGUAGE entry is right.
    for (const char* lang : kLanguages) {
        Json::Value root;
        if (!loadSource(lang, root)) {
            ADD_FAILURE() << lang << ".json is missing";
            continue;
        }
        for (const char* member : {"strings", "text"}) {
            const Json::Value& english = m_english[member];
            const Json::Value& translated = root[member];
            // Goes by the English keys, so a key that only a translation has is not reported here.
            for (const std::string& key : english.getMemberNames()) {
                if (!translated.isMember(key) || !translated[key].isString()) {
                    ADD_FAILURE() << lang << ": " << member << "." << key << " is missing";
                    // Goes on with the next key, so one run lists all the gaps of a language.
                    continue;
                }
                // Compared as an ordered list, because the arguments are passed in a fixed order:
                // "%d %s" in place of "%s %d" would read the wrong ones.
                const auto expected = placeholders(english[key].asString());
                const auto actual = placeholders(translated[key].asString());
                EXPECT_EQ(joined(actual), joined(expected)) << lang << ": " << member << "." << key;
                EXPECT_FALSE(translated[key].asString().empty()) << lang << ": " << member << "." << key;
            }
        }
        // This entry becomes part of the dictionary's file name, so German must say "de" to get
        // text_de.plist.
        EXPECT_EQ(root["strings"]["LANGUAGE"].asString(), lang) << lang << " names another text dictionary";
    }
}

TEST_F(TranslationsTest, GeneratedFilesReadBackAsTheSourceTexts) {
    for (const char* lang : kLanguages) {
        Json::Value root;
        LocalizedText::Table table;
        std::map<std::string, std::string> texts;
        // Languages that cannot be read are passed over here;
        // EveryLanguageHasItsSourceAndResources reports them.
        if (!loadSource(lang, root) || !loadStringsFile(lang, table) || !loadTextDictionary(lang, texts)) continue;
        for (const std::string& key : root["strings"].getMemberNames()) {
            auto found = table.find(key);
            if (found == table.end()) {
                ADD_FAILURE() << "Localized_" << lang << " lost " << key;
                continue;
            }
            EXPECT_EQ(found->second, root["strings"][key].asString()) << "Localized_" << lang << ": " << key;
        }
        // Each source key was looked up above, so a different size points to entries the source
        // does not have.
        EXPECT_EQ(table.size(), root["strings"].size()) << "Localized_" << lang;
        for (const std::string& key : root["text"].getMemberNames())
            EXPECT_EQ(texts[key], root["text"][key].asString()) << "text_" << lang << ".plist: " << key;
        // Reading texts[key] above adds an empty text for a lost key, so a loss shows in the
        // comparison there, while this size finds extra entries.
        EXPECT_EQ(texts.size(), root["text"].size()) << "text_" << lang << ".plist";
    }
}

TEST_F(TranslationsTest, DeviceLanguagePicksItsStringsFileForTheStory) {
    auto& files = eng::FileUtils::shared();
    const std::vector<std::string> oldSearchPaths = files.searchPaths();
    // The generated files lie in hd/ below the resource root, and the lookup asks for them by
    // plain name.
    files.setSearchPaths({"hd"});
    for (const char* lang : {"jp", "ar", "de", "en"}) {
        Json::Value root;
        if (!loadSource(lang, root)) continue;
        eng::Device::setLanguage(lang);
        // Drops the table of the previous language, so the next lookup has to choose and load a
        // file again.
        LocalizedText::purgeTable();
        std::vector<std::string> lines;
        // Must be in place before the lookup, which loads the table and logs the file it uses.
        eng::setLogSink([&](const std::string& line) { lines.push_back(line); }, false);
        const std::string story = LocalizedString("Story");
        eng::setLogSink({});
        EXPECT_EQ(story, root["strings"]["Story"].asString()) << lang;
        // A missing translation returns the key itself, so this tells a real text from a failed
        // lookup.
        EXPECT_NE(story, "Story") << lang;
        bool picked = false;
        for (const auto& line : lines) picked |= line.find(std::string("using Localized_") + lang) != std::string::npos;
        EXPECT_TRUE(picked) << lang;
    }
    // The fixture restores nothing by itself, so the language, table and search paths are put back
    // here for the tests that follow in this process.
    eng::Device::setLanguage("");
    LocalizedText::purgeTable();
    files.setSearchPaths(oldSearchPaths);
}
