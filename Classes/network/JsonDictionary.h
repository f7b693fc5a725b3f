#pragma once
// JSON values as text and as engine containers. An object becomes a
// dictionary, an array an array, and every other value a string object
// holding its text: numbers and booleans as the writer spells them, null as
// null, strings without their quotation marks (escapes inside stay). The
// string objects of numbers, booleans and null are JsonLiterals, so a
// reader that needs a JSON string can tell them apart.
#include <json/value.h>

#include <string>

#include "engine/base/String.h"

// The text of a JSON number, boolean or null.
class JsonLiteral : public eng::String {
public:
    static JsonLiteral* create(const std::string& text);
    using eng::String::String;
};

// The converted value was a JSON string (not a literal, container or nothing).
bool isJsonText(const eng::Ref* value);

namespace eng {
class Array;
class Dictionary;
}  // namespace eng

// The compact writer's text of a value; a string without its quotes.
std::string JsonValueToString(const Json::Value& value);
// Adds every member of `object` to `dictionary` (replacing entries of the same name).
void JsonValueToDictionary(const Json::Value& object, eng::Dictionary* dictionary);
// Appends every element of `array`; anything but an array is logged and ignored.
void JsonArrayToArray(const Json::Value& array, eng::Array* target);
