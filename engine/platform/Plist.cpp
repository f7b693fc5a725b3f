/*
 * Parses XML with tinyxml2 and converts the element tree to engine objects. A file is first read
 * to text, so both entry points share one parser. readValue and readDict call each other for
 * nested containers, and a value they cannot convert is left out rather than failing the whole
 * list.
 */
#include "engine/platform/Plist.h"

#include <tinyxml2.h>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Bounds the recursion, so deeply nested input cannot exhaust the stack. The top dictionary is
// depth 0, and an element at depth 65 is dropped.
constexpr int kMaxDepth = 64;

Ref* readValue(const tinyxml2::XMLElement* element, int depth);

Dictionary* readDict(const tinyxml2::XMLElement* element, int depth) {
    Dictionary* dict = Dictionary::create();
    const tinyxml2::XMLElement* child = element->FirstChildElement();
    while (child) {
        // Values are taken in pairs with the key before them; another element where a key should
        // be is skipped.
        if (std::string(child->Name()) != "key") {
            child = child->NextSiblingElement();
            continue;
        }
        const char* key = child->GetText();
        const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
        if (!valueElement) break;
        // A value of unknown type gives null and its key is not stored, but the cursor still moves
        // past it. A key without text is stored as "".
        if (Ref* value = readValue(valueElement, depth + 1)) dict->setObject(value, key ? key : "");
        child = valueElement->NextSiblingElement();
    }
    return dict;
}

Ref* readValue(const tinyxml2::XMLElement* element, int depth) {
    if (depth > kMaxDepth) return nullptr;
    const std::string name = element->Name();
    const char* text = element->GetText();
    if (name == "dict") return readDict(element, depth);
    if (name == "array") {
        Array* array = Array::create();
        for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            if (Ref* value = readValue(child, depth + 1)) array->addObject(value);
        return array;
    }
    if (name == "integer") return Integer::create(text ? std::atoi(text) : 0);
    // GetText is null for an empty element, which becomes an empty string.
    if (name == "string" || name == "real") return String::create(text ? text : "");
    if (name == "true") return String::create("true");
    if (name == "false") return String::create("false");
    return nullptr;
}

}  // namespace

Dictionary* Plist::dictionaryFromText(const std::string& text, const std::string& nameForLog) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        log("Plist: %s is not valid XML (line %d)", nameForLog.c_str(), doc.ErrorLineNum());
        return nullptr;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    // A bare dict without the plist wrapper is accepted too.
    const tinyxml2::XMLElement* top = root ? root->FirstChildElement("dict") : doc.FirstChildElement("dict");
    if (!top) {
        log("Plist: %s has no top-level dictionary", nameForLog.c_str());
        return nullptr;
    }
    return readDict(top, 0);
}

Dictionary* Plist::dictionaryFromFile(const std::string& name) {
    std::vector<unsigned char> data;
    if (!FileUtils::shared().getFileData(name, data)) {
        log("Plist: cannot read %s", name.c_str());
        return nullptr;
    }
    return dictionaryFromText(std::string(data.begin(), data.end()), name);
}

}  // namespace eng
