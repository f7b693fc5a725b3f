/*
 * Turns a parsed JsonCpp value into engine objects by mutual recursion: convertedValue chooses the
 * object for one value, and the two container functions call it for each member or element, so
 * nested JSON becomes nested containers. Leaves go through JsonValueToString. Whether a leaf was a
 * JSON string decides between a plain eng::String and a JsonLiteral, the difference isJsonText
 * tests later.
 */
#include "network/JsonDictionary.h"

#include <json/writer.h>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace {

std::string compactText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// The converted form of one value (autoreleased).
eng::Ref* convertedValue(const Json::Value& value) {
    if (value.isObject()) {
        eng::Dictionary* dictionary = eng::Dictionary::create();
        JsonValueToDictionary(value, dictionary);
        return dictionary;
    }
    if (value.isArray()) {
        eng::Array* array = eng::Array::create();
        JsonArrayToArray(value, array);
        return array;
    }
    if (value.isString()) return eng::String::create(JsonValueToString(value));
    return JsonLiteral::create(JsonValueToString(value));
}

}  // namespace

JsonLiteral* JsonLiteral::create(const std::string& text) {
    JsonLiteral* literal = new JsonLiteral(text);
    literal->autorelease();
    return literal;
}

bool isJsonText(const eng::Ref* value) {
    // JsonLiteral derives from eng::String, so the first cast alone would accept numbers too. A
    // null pointer fails that cast and gives false.
    return dynamic_cast<const eng::String*>(value) && !dynamic_cast<const JsonLiteral*>(value);
}

std::string JsonValueToString(const Json::Value& value) {
    std::string text = compactText(value);
    // The JSON string ab is written with its quotes as 4 characters, so substr(1, 2) gives ab
    // back.
    if (value.isString() && text.size() >= 2) return text.substr(1, text.size() - 2);
    return text;
}

void JsonValueToDictionary(const Json::Value& object, eng::Dictionary* dictionary) {
    if (!object.isObject() || !dictionary) return;
    for (auto member = object.begin(); member != object.end(); ++member)
        dictionary->setObject(convertedValue(*member), member.name());
}

void JsonArrayToArray(const Json::Value& array, eng::Array* target) {
    if (!array.isArray() || !target) {
        eng::log("Error: Json type error!");
        return;
    }
    for (const Json::Value& element : array) target->addObject(convertedValue(element));
}
