// gd_i18n SOURCE.json STRINGS_FILE TEXT_PLIST
//
// SOURCE.json holds one object with two members: "strings" (key -> text, for
// the strings file read by LocalizedString) and "text" (key -> text, for the
// text dictionary). Texts may hold line feeds and printf placeholders.
//
// The strings file has one entry per line, `"key" = "text";`. Its reader has
// no escapes except backslash + n for a line feed, treats any line holding
// "//", "/*" or "*/" as a comment, and strips leading and trailing quotes, so
// an entry that could not survive is left out with a warning (the key then
// shows untranslated, which the translation test reports).
#include <json/json.h>
#include <tinyxml2.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool hasCommentMarker(const std::string& text) {
    return contains(text, "//") || contains(text, "/*") || contains(text, "*/");
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Why `key` cannot be written as a strings-file key, or "" when it can.
std::string keyProblem(const std::string& key) {
    if (key.empty()) return "empty key";
    if (contains(key, "=")) return "key holds '='";
    if (contains(key, "\n")) return "key holds a line feed";
    if (hasCommentMarker(key)) return "key holds a comment marker";
    if (key.front() == '"' || key.back() == '"') return "key starts or ends with a double quote";
    if (isBlank(key.front()) || isBlank(key.back())) return "key starts or ends with a blank";
    return "";
}

// Why `text` cannot be written as a strings-file value, or "" when it can.
std::string valueProblem(const std::string& text) {
    if (hasCommentMarker(text)) return "text holds \"//\", \"/*\" or \"*/\"";
    if (contains(text, "\\n")) return "text holds a backslash followed by n";
    if (!text.empty() && (text.front() == '"' || text.back() == '"')) return "text starts or ends with a double quote";
    return "";
}

std::string escapeLineFeeds(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// The text of member `key`; a value that is no text is left out with a warning.
bool textOf(const Json::Value& members, const char* memberName, const std::string& key, const std::string& sourceName,
            int& skipped, std::string& text) {
    const Json::Value& value = members[key];
    if (!value.isString()) {
        std::cerr << sourceName << ": warning: " << memberName << "." << key << " is not a text; left out\n";
        ++skipped;
        return false;
    }
    text = value.asString();
    return true;
}

std::string stringsFile(const Json::Value& strings, const std::string& sourceName, int& skipped) {
    std::ostringstream out;
    out << "/* Strings of the game, generated from " << sourceName << " */\n";
    for (const std::string& key : strings.getMemberNames()) {
        std::string text;
        if (!textOf(strings, "strings", key, sourceName, skipped, text)) continue;
        std::string problem = keyProblem(key);
        if (problem.empty()) problem = valueProblem(text);
        if (!problem.empty()) {
            std::cerr << sourceName << ": warning: strings." << key << ": " << problem << "; left out\n";
            ++skipped;
            continue;
        }
        out << '"' << key << "\" = \"" << escapeLineFeeds(text) << "\";\n";
    }
    return out.str();
}

std::string textDictionary(const Json::Value& texts, const std::string& sourceName, int& skipped) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    tinyxml2::XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.InsertEndChild(plist);
    tinyxml2::XMLElement* dict = doc.NewElement("dict");
    plist->InsertEndChild(dict);
    for (const std::string& key : texts.getMemberNames()) {
        std::string text;
        if (!textOf(texts, "text", key, sourceName, skipped, text)) continue;
        tinyxml2::XMLElement* keyElement = doc.NewElement("key");
        keyElement->SetText(key.c_str());
        dict->InsertEndChild(keyElement);
        tinyxml2::XMLElement* stringElement = doc.NewElement("string");
        stringElement->SetText(text.c_str());
        dict->InsertEndChild(stringElement);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return printer.CStr();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: gd_i18n SOURCE.json STRINGS_FILE TEXT_PLIST\n";
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string sourceName = sourcePath.substr(sourcePath.find_last_of('/') + 1);
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::cerr << sourcePath << ": cannot be read\n";
        return 1;
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    Json::Value root;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors)) {
        std::cerr << sourcePath << ": not valid JSON: " << errors << "\n";
        return 1;
    }
    if (!root.isObject() || !root["strings"].isObject() || !root["text"].isObject()) {
        std::cerr << sourcePath << ": needs an object with the objects \"strings\" and \"text\"\n";
        return 1;
    }
    int skipped = 0;
    const std::string strings = stringsFile(root["strings"], sourceName, skipped);
    const std::string texts = textDictionary(root["text"], sourceName, skipped);
    if (!writeFile(argv[2], strings) || !writeFile(argv[3], texts)) {
        std::cerr << sourceName << ": cannot write the outputs\n";
        return 1;
    }
    if (skipped) std::cerr << sourceName << ": " << skipped << " entries left out\n";
    return 0;
}
