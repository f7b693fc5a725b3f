#pragma once
// The first half of reading a layout document (see LayoutReader.h): text to
// a document tree. The parser knows the syntax and the limits (nesting
// depth, node count, number size); what node kinds and keys mean is the
// builder's business (LayoutBuilder.h).
#include <memory>
#include <string>
#include <vector>

namespace eng {

// A number, a percentage of the parent's size, or a sum of both.
struct LayoutExpr {
    double absolute = 0, percent = 0;
    bool hasPercent = false;
    float resolve(float parentDim) const { return static_cast<float>(absolute + percent / 100.0 * parentDim); }
};

struct LayoutValue {
    enum class Kind { String, Word, Color, Expr } kind = Kind::Expr;
    std::string text;  // string contents, word, or colour hex digits
    LayoutExpr expr;
    int line = 0, column = 0;
};

struct LayoutProperty {
    std::string key;
    std::vector<LayoutValue> values;
    int line = 0, column = 0;
};

struct LayoutNode {
    std::string kind;
    int line = 0, column = 0;
    std::vector<LayoutProperty> properties;
    std::vector<std::unique_ptr<LayoutNode>> children;
};

// Where and why a document was rejected.
struct LayoutError {
    int line = 0, column = 0;
    std::string message;
};

// The most a document may hold.
constexpr int kLayoutMaxDepth = 32;
constexpr int kLayoutMaxNodes = 4000;
constexpr double kLayoutMaxMagnitude = 100000;

// False, with `error` naming the first fault and its place, when the text is
// not a well-formed document ("layout 1" and one root node).
bool parseLayout(const std::string& text, std::unique_ptr<LayoutNode>& root, LayoutError& error);

}  // namespace eng
