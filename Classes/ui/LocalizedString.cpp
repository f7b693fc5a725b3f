/*
 * Turns text keys into translations from a strings file that is read when a look-up finds the
 * current table empty. Lines are parsed into the last table of a list, and a purge appends a new
 * table instead of clearing the old one, so pointers already handed out stay good. A second store,
 * the text dictionary, picks its file through a look-up in that table and is held until it is
 * purged separately.
 */
#include "ui/LocalizedString.h"

#include <list>
#include <set>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "ui/CLanguage.h"

namespace {

// Texts handed out must outlive any table, so purged tables are kept, and
// keys returned untranslated are kept in a set of their own.
std::list<LocalizedText::Table> g_tables(1);
// Inserting into a set does not move its other elements, so the returned pointers hold, and a
// repeated key yields the same pointer.
std::set<std::string> g_untranslatedKeys;
// Keeps the repeated read attempts from logging each time; purgeTable clears it.
bool g_missingFileLogged = false;

// The list starts with one table and only grows, so there is always a last one.
LocalizedText::Table& currentTable() { return g_tables.back(); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void trimBlanks(std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
}

void stripLeading(std::string& text, char c) {
    size_t n = 0;
    while (n < text.size() && text[n] == c) ++n;
    text.erase(0, n);
}

void stripTrailing(std::string& text, char c) {
    while (!text.empty() && text.back() == c) text.pop_back();
}

// Drops the last UTF-8 character (a lead byte and its continuation bytes).
void dropLastCharacter(std::string& text) {
    if (text.empty()) return;
    size_t end = text.size() - 1;
    // Steps back over at most three continuation bytes, as a UTF-8 character has up to four bytes.
    // For C3 A9 it moves from A9 to C3, and both are erased.
    for (int steps = 0; steps < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++steps) --end;
    text.erase(end);
}

void replaceEscapedLineFeeds(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps a lone backslash at the end of the text as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    text.swap(out);
}

bool isCommentLine(const std::string& line) {
    return line.find("/*") != std::string::npos || line.find("//") != std::string::npos ||
           line.find("*/") != std::string::npos;
}

void loadTableFromStringsFile() {
    const std::string fileName = CLanguage::currentStringsFile();
    std::vector<unsigned char> data;
    if (!eng::FileUtils::shared().getFileData(fileName, data)) {
        if (!g_missingFileLogged)
            eng::log("LocalizedString: cannot read %s; texts are shown untranslated", fileName.c_str());
        g_missingFileLogged = true;
        return;
    }
    int added = LocalizedText::parseStrings(std::string(data.begin(), data.end()), currentTable());
    if (added > 0) {
        eng::log("LocalizedString: using %s (%d entries)", fileName.c_str(), added);
    } else if (!g_missingFileLogged) {
        eng::log("LocalizedString: %s holds no entry; texts are shown untranslated", fileName.c_str());
        g_missingFileLogged = true;
    }
}

}  // namespace

const char* LocalizedString(const char* key, const char* defaultText) {
    return LocalizedString(std::string(key ? key : ""), defaultText);
}

const char* LocalizedString(const std::string& key, const char* /*defaultText*/) {
    // An empty table is the sign that nothing has been loaded yet.
    if (currentTable().empty()) loadTableFromStringsFile();
    auto found = currentTable().find(key);
    if (found != currentTable().end()) return found->second.c_str();
    // The pointer must come from the set, since `key` may be a temporary, as it is when the other
    // overload calls.
    return g_untranslatedKeys.insert(key).first->c_str();
}

namespace LocalizedText {

std::string formatInt(const char* key, int value) {
    std::string text = LocalizedString(key);
    const size_t at = text.find("%d");
    // Works on a copy of the translation: "Level %d" with 12 gives "Level 12", and a second "%d"
    // would stay as text.
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
}

bool parseLine(const std::string& line, std::string& key, std::string& value) {
    if (isCommentLine(line)) return false;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    key = line.substr(0, equals);
    // With `"Story"=` the dropped character is the closing quote and the key is still Story, but
    // an unquoted `Story=` gives Stor.
    dropLastCharacter(key);
    value = line.substr(equals + 1);
    trimBlanks(key);
    trimBlanks(value);
    stripLeading(key, '"');
    stripTrailing(key, '"');
    stripLeading(value, '"');
    // Semicolons go before quotes: `Once";` becomes `Once"` and then `Once`. The other way round,
    // the semicolon would shield the quote.
    stripTrailing(value, ';');
    stripTrailing(value, '"');
    replaceEscapedLineFeeds(value);
    return true;
}

int parseStrings(const std::string& text, Table& table) {
    int added = 0;
    size_t start = 0;
    // Equality is allowed so that the end of the text is handled like a line end. After a final
    // line feed this adds one empty line, which holds no entry.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string key, value;
        if (parseLine(text.substr(start, end - start), key, value) &&
            table.emplace(std::move(key), std::move(value)).second)
            ++added;
        start = end + 1;
    }
    return added;
}

// Without a translation of "LANGUAGE" the key itself is used, giving "text_LANGUAGE.plist".
std::string textDictionaryFileName() { return eng::format("text_%s.plist", LocalizedString("LANGUAGE")); }

eng::Dictionary* loadTextDictionary() {
    const std::string fileName = textDictionaryFileName();
    eng::Dictionary* dictionary = eng::Plist::dictionaryFromFile(fileName);
    if (dictionary) {
        eng::log("LocalizedText: using %s (%zu texts)", fileName.c_str(), dictionary->count());
    } else {
        eng::log("LocalizedText: no text dictionary %s; its texts are not shown", fileName.c_str());
        dictionary = eng::Dictionary::create();
    }
    return dictionary;
}

namespace {
eng::Dictionary* g_textDict = nullptr;
}  // namespace

// A missing file leaves an empty dictionary in place, so unlike the table it is not tried again
// until purgeTextDict.
eng::Dictionary* sharedTextDict() {
    if (!g_textDict) {
        g_textDict = loadTextDictionary();
        if (g_textDict) g_textDict->retain();
    }
    if (!g_textDict) g_textDict = new eng::Dictionary();
    return g_textDict;
}

void purgeTextDict() { eng::releaseAndNull(g_textDict); }

// The text dictionary is not touched here; a language change needs purgeTextDict as well.
void purgeTable() {
    g_tables.emplace_back();
    g_missingFileLogged = false;
}

size_t tableSize() { return currentTable().size(); }

}  // namespace LocalizedText
