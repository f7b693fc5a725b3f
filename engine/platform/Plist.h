#pragma once
// Reader for XML property lists: <dict>, <array>, <string>, <integer>,
// <real>, <true/> and <false/>. Dictionaries become Dictionary objects,
// arrays Array objects, integers Integer objects; strings, reals and booleans
// become String objects ("true"/"false" for booleans), which is what callers
// convert with intValue/floatValue/boolValue.
#include <string>

namespace eng {

class Dictionary;

class Plist {
public:
    // Through the search paths. Null (and a log line naming the file) when it
    // is missing or not a property list with a dictionary at its top.
    static Dictionary* dictionaryFromFile(const std::string& name);
    static Dictionary* dictionaryFromText(const std::string& text, const std::string& nameForLog);
};

}  // namespace eng
