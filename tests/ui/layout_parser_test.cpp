// The layout document parser on its own: the tree it gives and its limits,
// each tested on both sides.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/layout/LayoutParser.h"

namespace {

// Feeds short generated documents to parseLayout and reads back either the tree or the error. The
// string builders at the top produce texts of an exact depth, node count or value length, so that
// a limit can be met precisely and then passed by one. A document that parses gives true and fills
// the root; a refused one gives false with a message and a line.
std::string nested(int depth) {
    std::string doc = "layout 1\n";
    for (int i = 0; i < depth; ++i) doc += "Node {\n";
    for (int i = 0; i < depth; ++i) doc += "}\n";
    return doc;
}

std::string siblings(int nodes) {  // a root and nodes - 1 children
    std::string doc = "layout 1\nNode {\n";
    for (int i = 1; i < nodes; ++i) doc += "Node {\n}\n";
    return doc + "}\n";
}

std::string property(const std::string& value) { return "layout 1\nNode {\n    p = " + value + "\n}\n"; }

// Puts the separator only between items: "1", ", " and 3 give "1, 1, 1". A count below 1 still
// yields one item.
std::string repeated(const std::string& item, const std::string& separator, int count) {
    std::string out = item;
    for (int i = 1; i < count; ++i) out += separator + item;
    return out;
}

TEST(LayoutParser, GivesKindsPropertiesAndChildrenWithTheirPlaces) {
    std::unique_ptr<eng::LayoutNode> root;
    eng::LayoutError error;
    ASSERT_TRUE(eng::parseLayout("layout 1\nLayer {\n  size = 50% - 4, 10\n  Label {\n    text = \"hi\"\n  }\n}\n",
                                 root, error))
        << error.message;
    EXPECT_EQ(root->kind, "Layer");
    EXPECT_EQ(root->line, 2);
    ASSERT_EQ(root->properties.size(), 1u);
    const eng::LayoutProperty& size = root->properties[0];
    EXPECT_EQ(size.key, "size");
    EXPECT_EQ(size.line, 3);
    EXPECT_EQ(size.column, 3);
    ASSERT_EQ(size.values.size(), 2u);
    // A percentage is taken of the length passed to resolve(): 50% of 200 is 100, less 4 gives 96.
    // The plain 10 below ignores that length.
    EXPECT_FLOAT_EQ(size.values[0].expr.resolve(200), 96);
    EXPECT_TRUE(size.values[0].expr.hasPercent);
    EXPECT_FLOAT_EQ(size.values[1].expr.resolve(200), 10);
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0]->kind, "Label");
    EXPECT_EQ(root->children[0]->properties[0].values[0].kind, eng::LayoutValue::Kind::String);
    EXPECT_EQ(root->children[0]->properties[0].values[0].text, "hi");
}

// Only the form of a document is checked here; an unfamiliar kind or key is no error to the
// parser.
TEST(LayoutParser, KnowsNoKindsOrKeys) {
    std::unique_ptr<eng::LayoutNode> root;
    eng::LayoutError error;
    EXPECT_TRUE(eng::parseLayout("layout 1\nWidget {\n    colour = #ffffff\n}\n", root, error)) << error.message;
}

// The limits are inclusive: 16 values or 8 terms still pass, 17 or 9 are refused, and 100000
// passes where 100000.5 does not.
TEST(LayoutParser, LimitsHoldAtTheirEdge) {
    struct Case {
        std::string text;
        const char* refusal;  // null: accepted
    } cases[] = {
        {nested(eng::kLayoutMaxDepth), nullptr},
        {nested(eng::kLayoutMaxDepth + 1), "nested too deeply"},
        {siblings(eng::kLayoutMaxNodes), nullptr},
        {siblings(eng::kLayoutMaxNodes + 1), "too many nodes"},
        {property("100000"), nullptr},
        {property("100000.5"), "out of range"},
        {property("-100000"), nullptr},
        {property(repeated("1", ", ", 16)), nullptr},
        {property(repeated("1", ", ", 17)), "too many values"},
        {property(repeated("1", " + ", 8)), nullptr},
        {property(repeated("1", " + ", 9)), "expression too long"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<eng::LayoutNode> root;
        eng::LayoutError error;
        const bool parsed = eng::parseLayout(c.text, root, error);
        // Documents at the limits get long, so failure messages quote just the first 60
        // characters.
        const std::string head = c.text.substr(0, 60);
        if (!c.refusal) {
            EXPECT_TRUE(parsed) << head << " -> " << error.message;
        } else {
            EXPECT_FALSE(parsed) << head;
            EXPECT_NE(error.message.find(c.refusal), std::string::npos) << head << " -> " << error.message;
            // A refusal has to name a real line, and lines start at 1.
            EXPECT_GE(error.line, 1);
        }
    }
}

}  // namespace
