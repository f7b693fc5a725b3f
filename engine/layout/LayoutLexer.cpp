/*
 * Walks the text once, byte by byte, choosing the token kind from the first byte it meets and
 * reading on as far as that kind allows. One local helper moves the read position and keeps the
 * caller's line and column in step with it, so a fault at the current byte already has its place.
 * Blanks and comments leave no token, but line ends do, because the parser ends properties on
 * them. A successful run closes the list with an End token.
 */
#include "engine/layout/LayoutLexer.h"

#include <cctype>
#include <cstdlib>

namespace eng {

namespace {
constexpr size_t kMaxStringBytes = 16 * 1024;

// The casts matter: the ctype functions are undefined for negative values, which a plain char
// above 127 can have.
bool isWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
}  // namespace

bool tokenizeLayout(const std::string& text, std::vector<LayoutToken>& out, std::string& error, int& line,
                    int& column) {
    out.clear();
    size_t i = 0, n = text.size();
    line = 1;
    column = 1;
    // Moves over `count` bytes, stopping at the end of the text. Columns count bytes, so a
    // two-byte UTF-8 letter moves the column by 2.
    auto advance = [&](size_t count) {
        for (size_t k = 0; k < count && i < n; ++k, ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
    };
    while (i < n) {
        char c = text[i];
        LayoutToken tok;
        tok.line = line;
        tok.column = column;
        if (c == '\n') {
            tok.kind = LayoutToken::Kind::Newline;
            out.push_back(tok);
            advance(1);
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // A '\r' is a blank here, so "\r\n" still gives a single Newline token.
            advance(1);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') advance(1);
        } else if (isWordStart(c)) {
            size_t start = i;
            while (i < n && isWordChar(text[i])) advance(1);
            tok.kind = LayoutToken::Kind::Word;
            tok.text = text.substr(start, i - start);
            out.push_back(tok);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = i;
            while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) advance(1);
            // The fraction may be empty and a second dot is not taken: "5." reads as 5, while
            // "1.5.2" gives 1.5 and then fails at the next '.', which cannot start a token.
            if (i < n && text[i] == '.') {
                advance(1);
                while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) advance(1);
            }
            tok.kind = LayoutToken::Kind::Number;
            tok.text = text.substr(start, i - start);
            if (tok.text.size() > 24) {
                error = "number too long";
                // Scanning has moved past the digits, so the place is set back to the first one.
                line = tok.line;
                column = tok.column;
                return false;
            }
            tok.number = std::strtod(tok.text.c_str(), nullptr);
            out.push_back(tok);
        } else if (c == '"') {
            advance(1);
            std::string value;
            bool closed = false;
            while (i < n) {
                char d = text[i];
                if (d == '"') {
                    advance(1);
                    closed = true;
                    break;
                }
                if (d == '\n') break;
                if (d == '\\') {
                    if (i + 1 >= n) break;
                    char e = text[i + 1];
                    if (e == 'n')
                        value.push_back('\n');
                    else if (e == 't')
                        value.push_back('\t');
                    else if (e == '"' || e == '\\')
                        value.push_back(e);
                    else {
                        // Nothing has advanced past the backslash yet, so line and column already
                        // point at it.
                        error = "unknown escape in a text";
                        return false;
                    }
                    advance(2);
                    continue;
                }
                value.push_back(d);
                advance(1);
                if (value.size() > kMaxStringBytes) {
                    error = "text too long";
                    return false;
                }
            }
            if (!closed) {
                error = "text without its closing quote";
                // A raw line end or the end of the text stops the scan; the fault is placed at the
                // opening quote, not where the scan stopped.
                line = tok.line;
                column = tok.column;
                return false;
            }
            tok.kind = LayoutToken::Kind::String;
            tok.text = value;
            out.push_back(tok);
        } else if (c == '#') {
            advance(1);
            size_t start = i;
            while (i < n && std::isxdigit(static_cast<unsigned char>(text[i]))) advance(1);
            size_t len = i - start;
            // The '#' is not counted: "#12345" has length 5 and is refused.
            if (len != 6 && len != 8) {
                error = "a colour is # and 6 or 8 hex digits";
                line = tok.line;
                column = tok.column;
                return false;
            }
            tok.kind = LayoutToken::Kind::Color;
            tok.text = text.substr(start, len);
            out.push_back(tok);
        } else if (c == '{' || c == '}' || c == '=' || c == ',' || c == '+' || c == '-' || c == '%') {
            tok.kind = LayoutToken::Kind::Symbol;
            tok.text = std::string(1, c);
            out.push_back(tok);
            advance(1);
        } else {
            error = std::string("unexpected character '") +
                    (std::isprint(static_cast<unsigned char>(c)) ? std::string(1, c) : "?") + "'";
            return false;
        }
    }
    // The parser clamps its reads to the last token, so the list must end with this one and is
    // never empty on success.
    LayoutToken end;
    end.kind = LayoutToken::Kind::End;
    end.line = line;
    end.column = column;
    out.push_back(end);
    return true;
}

}  // namespace eng
