#pragma once
// Tokens of the layout document text (see LayoutReader.h).
#include <string>
#include <vector>

namespace eng {

struct LayoutToken {
    enum class Kind { Word, Number, String, Color, Symbol, Newline, End };
    Kind kind = Kind::End;
    std::string text;  // word, string contents, colour hex digits, or the symbol
    double number = 0;
    int line = 1, column = 1;
};

// Splits a document into tokens. Words: letters, digits, '_' and '.' (not
// starting with a digit). Numbers: digits with an optional fraction (no
// sign: '-' is a symbol). Strings: double quotes with \" \\ \n \t escapes.
// Colours: '#' and 6 or 8 hex digits. Symbols: { } = , + - %. "//" starts a
// comment that runs to the end of the line. False (with `error` and the
// place) on a character that fits none of these.
bool tokenizeLayout(const std::string& text, std::vector<LayoutToken>& out, std::string& error, int& line, int& column);

}  // namespace eng
