#pragma once
// The one way the game parses JSON text. The JSON library reports some
// failures by throwing (nesting beyond its stack limit, among others); here
// every failure is a false return with the reason in `errors`, so hostile or
// damaged text can never end the process.
#include <json/value.h>

#include <string>

namespace eng {

struct JsonParseOptions {
    bool allowSpecialFloats = false;  // NaN and the infinities as the writer spells them
    bool collectComments = false;
    // Anything but white space after the first value fails the parse: the
    // text must be exactly one JSON document.
    bool failIfExtra = false;
};

// Deepest nesting of arrays and objects accepted; deeper text is refused.
constexpr int kJsonNestingLimit = 256;

bool parseJson(const std::string& text, Json::Value& root, std::string& errors,
               const JsonParseOptions& options = JsonParseOptions());

}  // namespace eng
