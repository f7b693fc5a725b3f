// The texts of the exchange: URL encoding, value texts, the form body and
// the conversion of answers, without any network.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "network/CHttpRequest.h"
#include "network/CNetData.h"
#include "network/JsonDictionary.h"
#include "network/NetworkTestSupport.h"

// Every byte but an ASCII letter or digit becomes a percent sign and two uppercase hex digits, so
// even marks that URLs may carry bare, such as the dot, hyphen and tilde, are escaped.
TEST(UrlEncoding, OnlyLettersAndDigitsStayAsTheyAre) {
    EXPECT_EQ(encodeURL("aZ09"), "aZ09");
    EXPECT_EQ(encodeURL(" "), "%20");
    EXPECT_EQ(encodeURL("."), "%2E");
    // A byte above 0x7F is negative where char is signed; the digits must come from its unsigned
    // value, so 0xE9 gives E9.
    EXPECT_EQ(encodeURL("\xE9"), "%E9");
    EXPECT_EQ(encodeURL("-_~&=+%"), "%2D%5F%7E%26%3D%2B%25");
    // The explicit length keeps the zero byte in the string; built from the literal alone it would
    // end after "a".
    EXPECT_EQ(encodeURL(std::string("a\0b", 3)), "a%00b");
}

TEST(UrlEncoding, DecodingTakesPlusAndUppercaseEscapesOnly) {
    EXPECT_EQ(decodeUrl("a+b%2E%E9"), "a b.\xE9");
    EXPECT_EQ(decodeUrl("%2e"), "%2e");  // lowercase digits stay as written
    // A percent sign without two digits after it is no escape and is copied through, so nothing is
    // read past the end of the text.
    EXPECT_EQ(decodeUrl("50%"), "50%");
    EXPECT_EQ(decodeUrl("%4"), "%4");
    // All 256 byte values must survive the round trip. A plus is safe from the decoder's
    // plus-to-space rule because the encoder has already turned it into %2B.
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(decodeUrl(encodeURL(all)), all);
}

TEST(JsonText, ValuesAreWrittenCompactAndStringsUnquoted) {
    EXPECT_EQ(JsonValueToString(Json::Value(3.5)), "3.5");
    EXPECT_EQ(JsonValueToString(Json::Value(12)), "12");
    EXPECT_EQ(JsonValueToString(Json::Value(true)), "true");
    EXPECT_EQ(JsonValueToString(Json::Value("x")), "x");
    // Only the surrounding quotes go; the JSON escapes inside stay, so a"b comes back with its
    // backslash and is not the raw string.
    EXPECT_EQ(JsonValueToString(Json::Value("a\"b")), "a\\\"b");
    EXPECT_EQ(JsonValueToString(Json::Value()), "null");
    Json::Value object(Json::objectValue);
    // Inserted as b, then a: Json::Value keeps members sorted by name, so the output order does
    // not depend on insertion.
    object["b"] = 1;
    object["a"] = "x";
    EXPECT_EQ(JsonValueToString(object), R"({"a":"x","b":1})");
}

TEST(JsonText, TheFormJoinsMembersInNameOrder) {
    Json::Value object(Json::objectValue);
    object["b"] = "2 3";
    object["a"] = 1;
    // Values pass through the URL encoding, so the space in "2 3" becomes %20 and not a plus; the
    // number 1 is written as its text.
    EXPECT_EQ(CHttpRequest::encodePostData(object), "a=1&b=2%203");
    EXPECT_EQ(CHttpRequest::encodePostData(Json::Value(Json::objectValue)), "");
}

TEST(JsonConversion, ArraysOfAnythingButArraysAreRefused) {
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); }, false);
    eng::Array* array = eng::Array::create();
    JsonArrayToArray(Json::Value(5), array);
    // The sink captures the local vector by reference, so it has to be taken out before this test
    // returns.
    eng::setLogSink(nullptr, true);
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(lines, std::vector<std::string>{"Error: Json type error!"});
}

TEST(JsonConversion, NestedArraysKeepTheirOrder) {
    Json::Value object(Json::objectValue);
    object["list"].append(1);
    object["list"].append(Json::Value(Json::arrayValue));
    object["list"][1].append("deep");
    // A null element becomes the text "null" and is not skipped; otherwise the elements after it
    // would move to other indexes.
    object["list"].append(Json::Value());
    eng::Dictionary* dictionary = eng::Dictionary::create();
    JsonValueToDictionary(object, dictionary);
    eng::Array* list = dictionary->arrayForKey("list");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3u);
    EXPECT_EQ(list->at<eng::String>(0)->getString(), "1");
    auto* inner = dynamic_cast<eng::Array*>(list->objectAtIndex(1));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->at<eng::String>(0)->getString(), "deep");
    EXPECT_EQ(list->at<eng::String>(2)->getString(), "null");
    // The pointers above belong to the pool's objects and must not be used after the drain.
    eng::AutoreleasePool::shared().drain();
}

TEST(Inflate, OutputStopsAtTheBufferAndCorruptStreamsFail) {
    std::string text(5000, 'q');
    std::string packed = nettest::compress(text);
    unsigned char out[1000];
    // The length is read as the buffer's capacity and overwritten with the number of bytes
    // produced.
    size_t length = sizeof out;
    ASSERT_EQ(
        CNetData::httpgzdecompress(reinterpret_cast<const unsigned char*>(packed.data()), packed.size(), out, &length),
        0);
    // 5000 bytes went in packed and 1000 came out, yet the call returned 0: success does not prove
    // that the text is complete.
    EXPECT_EQ(length, sizeof out);

    // A stream that ends early yields what it held so far.
    std::string big(200000, 'z');
    std::string whole = nettest::compress(big, nettest::Wrapper::Zlib);
    // Larger than the 200000 bytes of text, so a short result can only come from the cut input and
    // not from a full buffer.
    std::vector<unsigned char> buffer(300000);
    length = buffer.size();
    ASSERT_EQ(CNetData::httpgzdecompress(reinterpret_cast<const unsigned char*>(whole.data()), whole.size() / 2,
                                         buffer.data(), &length),
              0);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, big.size());

    std::string garbage = "not compressed at all";
    // The call before left its output count here, so the capacity has to be set again.
    length = sizeof out;
    EXPECT_EQ(CNetData::httpgzdecompress(reinterpret_cast<const unsigned char*>(garbage.data()), garbage.size(), out,
                                         &length),
              -1);
}
