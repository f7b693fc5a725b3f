/*
 * Builds binary string tables in memory and checks what CStringTable reads from them, through a
 * file with load() or directly with parse(). Missing or damaged input must still give an array,
 * holding the texts that could be read whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "text/TextTestResources.h"
#include "ui/CStringTable.h"

namespace {

// Lays out a table: a two-byte count, high byte first, four more head bytes, then each text behind
// its own two-byte length. The count is passed apart from the texts so that a test can make them
// disagree; -3 is written as FF FD.
std::vector<unsigned char> table(int count, const std::vector<std::string>& texts) {
    std::vector<unsigned char> bytes = {
        static_cast<unsigned char>(count >> 8), static_cast<unsigned char>(count), 0xDE, 0xAD, 0xBE, 0xEF};
    for (const std::string& text : texts) {
        bytes.push_back(static_cast<unsigned char>(text.size() >> 8));
        bytes.push_back(static_cast<unsigned char>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

// The cast is unchecked, so the array must hold eng::String objects only.
std::vector<std::string> textsOf(eng::Array* strings) {
    std::vector<std::string> out;
    for (eng::Ref* object : *strings) out.push_back(static_cast<eng::String*>(object)->getString());
    return out;
}

}  // namespace

using StringTableTest = TextResourcesTest;

TEST_F(StringTableTest, ReadsTextsInFileOrder) {
    auto bytes = table(3, {"10", "", "2.5"});
    writeFile("s.bin", std::string(bytes.begin(), bytes.end()));
    eng::Array* strings = CStringTable::load("s.bin");
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(textsOf(strings), (std::vector<std::string>{"10", "", "2.5"}));
    EXPECT_FLOAT_EQ(strings->at<eng::String>(2)->floatValue(), 2.5f);
}

TEST_F(StringTableTest, CountZeroGivesAnEmptyArray) {
    // A text follows the head, but the count alone decides how many are read.
    auto bytes = table(0, {"never read"});
    eng::Array* strings = CStringTable::parse(bytes.data(), bytes.size(), "zero");
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->count(), 0u);
}

TEST_F(StringTableTest, MissingFileGivesAnEmptyArray) {
    eng::Array* strings = CStringTable::load("no_such_table.bin");
    ASSERT_NE(strings, nullptr);
    EXPECT_TRUE(strings->empty());
}

TEST_F(StringTableTest, DamagedTablesKeepWhatReadsCompletely) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        std::vector<std::string> texts;
    };
    auto truncated = table(2, {"one", "two"});
    // The last text still announces 3 bytes and has only "tw" left, so it is dropped whole and
    // "one" remains.
    truncated.pop_back();
    auto overlong = table(5, {"a", "b"});
    const Case cases[] = {
        {"empty file", {}, {}},
        {"short head", {0x00, 0x01, 0x00}, {}},
        {"negative count", table(-3, {"x"}), {}},
        {"count above the texts", overlong, {"a", "b"}},
        {"last text cut", truncated, {"one"}},
        {"length cut", {0x00, 0x01, 0, 0, 0, 0, 0x00}, {}},
    };
    for (const Case& c : cases) {
        eng::Array* strings = CStringTable::parse(c.bytes.data(), c.bytes.size(), c.name);
        // Stops the test here, since textsOf() dereferences the array.
        ASSERT_NE(strings, nullptr) << c.name;
        EXPECT_EQ(textsOf(strings), c.texts) << c.name;
    }
}
