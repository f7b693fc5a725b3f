#pragma once
// Localized text: the translation table read from the strings file of the
// device language, and the text dictionary of longer texts.
//
// Strings file syntax (UTF-8, one entry per line, lines end with a line feed):
// - a line holding "/*", "//" or "*/" anywhere is a comment, whole;
// - a line without "=" is ignored;
// - the key is the text before the first "=" minus its last character (the
//   one right before the "=", normally a space); the value is all after it;
// - spaces and tabs are trimmed from both ends of key and value;
// - the key loses every leading and trailing double quote; the value loses
//   its leading double quotes, then its trailing semicolons, then its
//   trailing double quotes;
// - backslash + n in a value becomes a line feed;
// - the first entry of a key wins.
// So `"Story" = "Once upon a time";` gives the key Story.
#include <map>
#include <string>

namespace eng {
class Dictionary;
}

// The translation of `key`, or the key itself when the table has none.
// `defaultText` is not used. The text stays valid for the life of the process.
// The first call reads the strings file of the device language; while that
// file is missing or holds no entry, every call tries again.
const char* LocalizedString(const char* key, const char* defaultText = nullptr);
const char* LocalizedString(const std::string& key, const char* defaultText = nullptr);

namespace LocalizedText {

using Table = std::map<std::string, std::string>;

// One line of a strings file; false when the line holds no entry.
bool parseLine(const std::string& line, std::string& key, std::string& value);
// Every entry of a strings-file text into `table` (existing keys win).
// Returns the number of entries added.
int parseStrings(const std::string& text, Table& table);

// The translation of `key` used as a message with one integer argument: its
// first "%d" becomes `value`. The translated text is never handed to a
// printf-style formatter, so a translation cannot bring its own conversions.
std::string formatInt(const char* key, int value);

// "text_%s.plist" with %s the translation of "LANGUAGE".
std::string textDictionaryFileName();
// The text dictionary of the current language. Never null: when the file is
// missing or unreadable the dictionary is empty (look-ups find nothing). The
// dictionary is autoreleased; the holder retains it.
eng::Dictionary* loadTextDictionary();
// The text dictionary of the device language, read at the first call and
// held until purgeTextDict (the scene manager's shutdown).
eng::Dictionary* sharedTextDict();
void purgeTextDict();

// Forgets the translation table so that the next look-up reads the strings
// file again (a language change). Texts returned before stay valid.
void purgeTable();
// Number of entries in the translation table.
size_t tableSize();

}  // namespace LocalizedText
