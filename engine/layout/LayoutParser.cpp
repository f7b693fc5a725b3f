/*
 * Turns the token list into a tree by recursive descent, with one method for each level of the
 * syntax: document, node, property, value, term. All of them share one read position that only
 * moves forward, and each leaves it on the first token it did not use. The first fault fills the
 * error and every caller passes the false straight up. Keys and node kinds are stored as written,
 * without checking their meaning or looking for repeats.
 */
#include "engine/layout/LayoutParser.h"

#include <algorithm>

#include "engine/layout/LayoutLexer.h"

namespace eng {
namespace {

class Parser {
public:
    // Keeps a reference, so the token list must outlive the parser; it must also hold at least one
    // token.
    explicit Parser(const std::vector<LayoutToken>& tokens) : m_tokens(tokens) {}

    // On failure `root` may already hold a partly built tree, so callers must go by the return
    // value.
    bool parseDocument(std::unique_ptr<LayoutNode>& root, LayoutError& error) {
        skipNewlines();
        const LayoutToken& head = peek();
        if (head.kind != LayoutToken::Kind::Word || head.text != "layout")
            return fail(head, "a layout document starts with \"layout 1\"", error);
        next();
        const LayoutToken& version = peek();
        if (version.kind != LayoutToken::Kind::Number || version.number != 1)
            return fail(version, "only version 1 is known", error);
        next();
        if (!endOfLine(error)) return false;
        skipNewlines();
        // One counter is passed by reference through the whole recursion, so the node limit covers
        // the document and not each branch.
        int count = 0;
        if (!parseNode(root, 0, count, error)) return false;
        skipNewlines();
        if (peek().kind != LayoutToken::Kind::End) return fail(peek(), "only one root node is allowed", error);
        return true;
    }

private:
    // Reading past the end gives the last token, End, again and again, so lookahead needs no
    // bounds checks of its own.
    const LayoutToken& peek() const { return m_tokens[std::min(m_pos, m_tokens.size() - 1)]; }
    // Returns the token it steps over. The reference stays valid after the move because the token
    // list does not change during parsing.
    const LayoutToken& next() {
        const LayoutToken& t = peek();
        if (m_pos < m_tokens.size() - 1) ++m_pos;
        return t;
    }
    bool isSymbol(const LayoutToken& t, char c) const {
        return t.kind == LayoutToken::Kind::Symbol && t.text.size() == 1 && t.text[0] == c;
    }
    void skipNewlines() {
        while (peek().kind == LayoutToken::Kind::Newline) next();
    }
    bool fail(const LayoutToken& t, const std::string& message, LayoutError& error) {
        error.line = t.line;
        error.column = t.column;
        error.message = message;
        return false;
    }
    // Checks for the line end without consuming it; the caller's skipNewlines does that. End
    // counts too, so the last line needs no newline.
    bool endOfLine(LayoutError& error) {
        const LayoutToken& t = peek();
        if (t.kind == LayoutToken::Kind::Newline || t.kind == LayoutToken::Kind::End) return true;
        return fail(t, "end of line expected", error);
    }

    bool parseNode(std::unique_ptr<LayoutNode>& out, int depth, int& count, LayoutError& error) {
        const LayoutToken& kind = peek();
        if (kind.kind != LayoutToken::Kind::Word) return fail(kind, "a node kind expected", error);
        // The root has depth 0, so depths 0 to 31 are accepted and a node at depth 32 is refused.
        // This also bounds the recursion.
        if (depth >= kLayoutMaxDepth) return fail(kind, "nodes nested too deeply", error);
        if (++count > kLayoutMaxNodes) return fail(kind, "too many nodes", error);
        out.reset(new LayoutNode());
        out->kind = kind.text;
        out->line = kind.line;
        out->column = kind.column;
        next();
        if (!isSymbol(peek(), '{')) return fail(peek(), "'{' expected after the node kind", error);
        next();
        if (!endOfLine(error)) return false;
        for (;;) {
            skipNewlines();
            const LayoutToken& t = peek();
            if (t.kind == LayoutToken::Kind::End)
                return fail(t, "the document ends inside a node ('}' missing)", error);
            if (isSymbol(t, '}')) {
                next();
                // A closing brace must be the last thing on its line: "} }" is refused.
                return endOfLine(error);
            }
            if (t.kind != LayoutToken::Kind::Word) return fail(t, "a property or a node expected", error);
            // One token of lookahead tells the two apart: a word followed by '{' opens a child
            // node, and any other word is read as a property, whose parser then insists on '='.
            const LayoutToken& after = m_tokens[std::min(m_pos + 1, m_tokens.size() - 1)];
            if (isSymbol(after, '{')) {
                std::unique_ptr<LayoutNode> child;
                if (!parseNode(child, depth + 1, count, error)) return false;
                out->children.push_back(std::move(child));
            } else {
                LayoutProperty prop;
                if (!parseProperty(prop, error)) return false;
                out->properties.push_back(std::move(prop));
            }
        }
    }

    bool parseProperty(LayoutProperty& prop, LayoutError& error) {
        const LayoutToken& key = next();
        prop.key = key.text;
        prop.line = key.line;
        prop.column = key.column;
        if (!isSymbol(peek(), '=')) return fail(peek(), "'=' expected after \"" + prop.key + "\"", error);
        next();
        // Each comma demands another value, so a trailing comma fails in parseValue. The 17th
        // value is refused.
        for (;;) {
            LayoutValue value;
            if (!parseValue(value, error)) return false;
            prop.values.push_back(value);
            if (prop.values.size() > 16) return fail(peek(), "too many values", error);
            if (!isSymbol(peek(), ',')) break;
            next();
        }
        return endOfLine(error);
    }

    // Adds one signed number to the running sums. For "50% - 10 + 5" the three calls leave percent
    // at 50 and absolute at -5, which resolves to 95 against a parent of 200.
    bool parseTerm(LayoutExpr& expr, bool negative, LayoutError& error) {
        const LayoutToken& t = peek();
        if (t.kind != LayoutToken::Kind::Number) return fail(t, "a number expected", error);
        next();
        // The limit applies to each term before its sign, not to the sum. Written this way round,
        // the test would refuse a NaN as well.
        if (!(t.number <= kLayoutMaxMagnitude)) return fail(t, "number out of range", error);
        double v = negative ? -t.number : t.number;
        if (isSymbol(peek(), '%')) {
            next();
            expr.percent += v;
            expr.hasPercent = true;
        } else {
            expr.absolute += v;
        }
        return true;
    }

    bool parseValue(LayoutValue& value, LayoutError& error) {
        const LayoutToken& t = peek();
        value.line = t.line;
        value.column = t.column;
        switch (t.kind) {
        case LayoutToken::Kind::String:
            value.kind = LayoutValue::Kind::String;
            value.text = t.text;
            next();
            return true;
        case LayoutToken::Kind::Word:
            value.kind = LayoutValue::Kind::Word;
            value.text = t.text;
            next();
            return true;
        case LayoutToken::Kind::Color:
            value.kind = LayoutValue::Kind::Color;
            value.text = t.text;
            next();
            return true;
        default:
            break;
        }
        // Anything else must be an expression. A leading '-' is accepted but a leading '+' is not.
        value.kind = LayoutValue::Kind::Expr;
        bool negative = false;
        if (isSymbol(peek(), '-')) {
            negative = true;
            next();
        }
        if (!parseTerm(value.expr, negative, error)) return false;
        int terms = 1;
        // The lexer gives signs as separate symbols, so "10 -3" is one value, 7; two values need a
        // comma. The first term is already counted, so the ninth is the one refused.
        while (isSymbol(peek(), '+') || isSymbol(peek(), '-')) {
            bool minus = isSymbol(peek(), '-');
            next();
            if (++terms > 8) return fail(peek(), "expression too long", error);
            if (!parseTerm(value.expr, minus, error)) return false;
        }
        return true;
    }

    const std::vector<LayoutToken>& m_tokens;
    size_t m_pos = 0;
};

}  // namespace

bool parseLayout(const std::string& text, std::unique_ptr<LayoutNode>& root, LayoutError& error) {
    std::vector<LayoutToken> tokens;
    // The lexer writes its place into `error` even on success; a later parser fault overwrites all
    // three fields.
    if (!tokenizeLayout(text, tokens, error.message, error.line, error.column)) return false;
    Parser parser(tokens);
    return parser.parseDocument(root, error);
}

}  // namespace eng
