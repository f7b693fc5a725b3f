// The editor's level document: shipped sources written back byte for byte,
// edits written the way the sources are written (and read back as the
// compiler reads them), the compiler's problems on the cells they concern,
// and the model's strokes, undo and header limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/editor/EditorModel.h"
#include "../../tools/editor/LevelDocument.h"

namespace {

namespace fs = std::filesystem;
// GD_SOURCE_DIR has to be defined as a string by the build. Paths start there, so the tests do not
// depend on the directory they run from.
const fs::path kLevels = fs::path(GD_SOURCE_DIR) / "assets" / "levels";

// Binary mode keeps line endings as they are on disk, which a byte for byte comparison needs. A
// file that cannot be opened comes back as an empty string, not as an error.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

editor::LevelDocument documentOf(const std::string& text) {
    editor::LevelDocument doc;
    doc.read(text);
    return doc;
}

// Each source goes through read and write untouched, then again after an edit that cancels itself
// out.
TEST(LevelDocument, EveryShippedLevelWritesBackByteForByte) {
    int count = 0;
    for (const char* dir : {"normal", "monthly"})
        for (const auto& entry : fs::directory_iterator(kLevels / dir)) {
            if (entry.path().extension() != ".txt") continue;
            const std::string text = slurp(entry.path());
            const editor::LevelDocument doc = documentOf(text);
            EXPECT_EQ(doc.write(), text) << entry.path();
            // The streamed message is evaluated only when the expectation fails, so front() is
            // never called on an empty list.
            EXPECT_TRUE(doc.problems().empty()) << entry.path() << ": " << doc.problems().front().message;
            // A cell painted and painted back is no change either.
            editor::LevelDocument edited = doc;
            const char was = edited.cellAt(0, 0);
            // The interim code must differ from the old one or the first call would change
            // nothing: '1' becomes '2', and any other code becomes '1'.
            edited.setCell(0, 0, was == '1' ? '2' : '1');
            edited.setCell(0, 0, was);
            EXPECT_EQ(edited.write(), text) << entry.path();
            ++count;
        }
    // The total spans both directories and guards against a loop that silently finds too few
    // files. Adding or removing a level means changing this number.
    EXPECT_EQ(count, 92);
}

// The text holds what a rewrite could lose: a comment line, a comment after a value with its
// spacing, and the indent of the second row. That row has bubbles in columns 0 to 8 and a dot in
// column 9.
const char* kSource =
    "# A level.\n"
    "bubbles 20   # budget\n"
    "target 900\n"
    "field\n"
    "0 0 1 1 2 2 0 0 1 1\n"
    " 0 1 1 2 2 0 0 1 1 .\n";

TEST(LevelDocument, WritesEditsAsTheSourcesAreWrittenAndTheCompilerReadsThem) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*edit)(editor::LevelDocument&);
        const char* written;
    } cases[] = {
        {"a budget keeps its comment", [](editor::LevelDocument& d) { d.header.bubbles = 35; },
         "# A level.\nbubbles 35   # budget\ntarget 900\nfield\n0 0 1 1 2 2 0 0 1 1\n 0 1 1 2 2 0 0 1 1 .\n"},
        {"items and colours join the header",
         [](editor::LevelDocument& d) {
             // The source has neither an items nor a colours line, so both must be inserted, in
             // that order, ahead of the field.
             d.header.itemCode = 134;
             d.header.minColours = 3;
             d.header.maxColours = 3;
         },
         "# A level.\nbubbles 20   # budget\ntarget 900\nitems 134\ncolours 3 3\nfield\n0 0 1 1 2 2 0 0 1 1\n"
         " 0 1 1 2 2 0 0 1 1 .\n"},
        {"a painted cell rewrites its row only", [](editor::LevelDocument& d) { d.setCell(1, 9, '3'); },
         "# A level.\nbubbles 20   # budget\ntarget 900\nfield\n0 0 1 1 2 2 0 0 1 1\n 0 1 1 2 2 0 0 1 1 3\n"},
        {"a bubble below the field adds rows", [](editor::LevelDocument& d) { d.setCell(3, 2, 'B'); },
         "# A level.\nbubbles 20   # budget\ntarget 900\nfield\n0 0 1 1 2 2 0 0 1 1\n 0 1 1 2 2 0 0 1 1 .\n"
         ". . . . . . . . . .\n . . B . . . . . . .\n"},
        {"an emptied last row goes",
         [](editor::LevelDocument& d) {
             // Column 9 is already a dot, so the row ends up empty and its line is dropped instead
             // of being written as ten dots.
             for (int c = 0; c < 10; ++c) d.setCell(1, c, '.');
         },
         "# A level.\nbubbles 20   # budget\ntarget 900\nfield\n0 0 1 1 2 2 0 0 1 1\n"},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh document, so edits do not add up from one case to the
        // next.
        editor::LevelDocument doc = documentOf(kSource);
        c.edit(doc);
        const std::string written = doc.write();
        EXPECT_EQ(written, c.written) << c.what;
        levels::Level level;
        std::string error;
        // The comparisons below need a parsed level. A failure here leaves the whole test, so
        // later cases do not run.
        ASSERT_TRUE(levels::parseLevel(written, level, error)) << c.what << ": " << error;
        const levels::Level expected = doc.level();
        // Equal sizes must be certain before the loop, which indexes both lists with one counter.
        ASSERT_EQ(level.bubbles.size(), expected.bubbles.size()) << c.what;
        for (size_t i = 0; i < level.bubbles.size(); ++i) {
            EXPECT_EQ(level.bubbles[i].row, expected.bubbles[i].row) << c.what;
            EXPECT_EQ(level.bubbles[i].column, expected.bubbles[i].column) << c.what;
            EXPECT_EQ(level.bubbles[i].code, expected.bubbles[i].code) << c.what;
        }
        EXPECT_EQ(level.bubbleCount, doc.header.bubbles) << c.what;
        EXPECT_EQ(level.itemCode, doc.header.itemCode) << c.what;
        // Reading the written text and writing it again must give the same text, so repeated saves
        // do not drift.
        EXPECT_EQ(documentOf(written).write(), written) << c.what;
    }
}

TEST(LevelDocument, ANewLevelIsWrittenWhole) {
    editor::LevelDocument doc = editor::LevelDocument::blank();
    EXPECT_FALSE(doc.problems().empty());  // no bubble yet
    // Five bubbles in the top row are enough to clear every problem, and write() fills the rest of
    // the row with dots.
    for (int c = 0; c < 5; ++c) doc.setCell(0, c, '4');
    EXPECT_EQ(doc.write(), "bubbles 30\ntarget 5000\nfield\n4 4 4 4 4 . . . . .\n");
    EXPECT_TRUE(doc.problems().empty());
}

TEST(LevelDocument, ShowsEachRuleOfTheCompilerOnItsCells) {
    using Cells = std::vector<levels::Cell>;
    struct Case {
        const char* what;
        std::string field;  // after "bubbles 20 / target 900 / colours 1 3 / field"
        // Messages count rows and columns from one while cells count from zero: "row 1, column 5"
        // goes with {0, 4}.
        const char* says;
        Cells cells;
    } cases[] = {
        {"an unknown code", "0 0 0 0 Q 0\n", "row 1, column 5: unknown code 'Q'", {{0, 4}}},
        {"off the lattice", "0 0 0 0 0 0\n 1 1 1 1 1 1 1 1 1 1\n", "row 2, column 10: off the grid", {{1, 9}}},
        {"two in a cell", "0 0 0 0 0 0\nplace 1 2 1\n", "row 1, column 2: two bubbles in one cell", {{0, 1}}},
        {"not hanging",
         "0 0 0 0 0 0\n . . . . . . . . .\n. . . . . . . . 2 2\n",
         "row 3, column 9: not connected to the ceiling",
         {{2, 8}}},
        {"a colour too many", "0 1 2 3 3 3\n", "row 1, column 4: colour 3 makes 4 colours", {{0, 3}, {0, 4}, {0, 5}}},
        {"few on the ceiling",
         "0 0 . . . . . . . 0\n",
         "row 1: 3 bubbles hang from the ceiling",
         {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}}},
    };
    for (const Case& c : cases) {
        // The limit of three colours is what the colour case runs into: 0, 1 and 2 fill it, so 3
        // is the fourth, and all three of its cells are reported.
        const editor::LevelDocument doc = documentOf("bubbles 20\ntarget 900\ncolours 1 3\nfield\n" + c.field);
        const std::vector<levels::Problem> problems = doc.problems();
        // The expected words may stand in any problem of the list and anywhere in its message.
        const auto found = std::find_if(problems.begin(), problems.end(), [&](const levels::Problem& p) {
            return p.message.find(c.says) != std::string::npos;
        });
        // Must stop the test on failure, since the iterator is dereferenced next. Past this point
        // the list is also known not to be empty, which front() below relies on.
        ASSERT_NE(found, problems.end()) << c.what << ": " << (problems.empty() ? "none" : problems[0].message);
        EXPECT_EQ(found->cells, c.cells) << c.what;
        // The same first refusal as the compiler's, where the compiler reads the text.
        levels::Level level;
        std::string error;
        // A broken level is refused at one of two stages. If the text parses, checkLevel must
        // return the document's first message; if not, the parse error must contain the expected
        // words.
        if (levels::parseLevel(doc.write(), level, error))
            EXPECT_EQ(levels::checkLevel(level), problems.front().message) << c.what;
        else
            EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(LevelDocument, HostileLinesBecomeProblemsNotCrashes) {
    // Numbers at or beyond the edge of 32 bits, values out of range or reversed, missing or
    // misplaced lines, an overlong row and no text at all. Places count from one, so taking one
    // from -2147483648 would overflow a 32-bit int.
    const char* cases[] = {
        "bubbles 20\ntarget 900\nfield\n0 0 0 0 0\nplace -2147483648 5 0\n",
        "bubbles 20\ntarget 900\nfield\n0 0 0 0 0\nplace 99999999999 99999999999 1\n",
        "bubbles 99999999999\ntarget -5\nitems 777\ncolours 4 2\nfield\n0 0 0 0 0\n",
        "field\nplace 1 1\n0000000000000000000000000000000000000000000000000000000000000\n",
        "bubbles 20\ntarget 900\n0 0 0\nplace 1 1 0\n",
        "",
    };
    for (const char* text : cases) {
        editor::LevelDocument doc = documentOf(text);
        // Text that makes no sense is still kept verbatim until something is edited.
        EXPECT_EQ(doc.write(), text);
        EXPECT_FALSE(doc.problems().empty()) << text;
        // Still editable, and what it writes reads back the same.
        doc.setCell(0, 0, '2');
        EXPECT_EQ(documentOf(doc.write()).write(), doc.write()) << text;
    }
}

TEST(EditorModel, StrokesUndoAndRedoAsOneStepEach) {
    editor::EditorModel model(documentOf(kSource));
    model.setBrush('R');
    model.beginStroke();
    // Four cells between beginStroke and endStroke form one undo step.
    for (int c = 0; c < 4; ++c) model.paint(0, c);
    model.paint(0, 3);  // the same cell again changes nothing
    model.endStroke();
    // The third argument erases: the cell becomes a dot whatever the brush is. Outside a stroke,
    // the call is a step of its own.
    model.paint(1, 0, true);
    EXPECT_EQ(model.document().cellAt(0, 2), 'R');
    EXPECT_EQ(model.document().cellAt(1, 0), '.');
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.document().cellAt(1, 0), '0');
    EXPECT_EQ(model.document().cellAt(0, 2), 'R');
    ASSERT_TRUE(model.undo());
    // Two undos reach the loaded text, so the model is no longer dirty and has nothing left to
    // undo.
    EXPECT_EQ(model.document().write(), kSource);
    EXPECT_FALSE(model.dirty());
    EXPECT_FALSE(model.undo());
    // Brings back the stroke alone. The erased cell still reads '0' because its step is waiting to
    // be redone.
    ASSERT_TRUE(model.redo());
    EXPECT_EQ(model.document().cellAt(0, 0), 'R');
    EXPECT_EQ(model.document().cellAt(1, 0), '0');
    model.paint(5, 5);  // a new step drops the redo
    EXPECT_FALSE(model.redo());
    // Cells the editor does not show are not painted.
    EXPECT_FALSE(model.paint(1, 9));
    // Rows run from 0 to EDIT_ROWS - 1, so this is the first one outside.
    EXPECT_FALSE(model.paint(editor::EditorModel::EDIT_ROWS, 0));
    EXPECT_FALSE(model.paint(0, -1));
}

TEST(EditorModel, HeaderFieldsKeepTheCompilersLimits) {
    editor::EditorModel model(documentOf(kSource));
    struct Case {
        const char* what;
        bool (*set)(editor::EditorModel&);
        bool accepted;
    } cases[] = {
        {"budget 1", [](editor::EditorModel& m) { return m.setBudget(1); }, true},
        {"budget 0", [](editor::EditorModel& m) { return m.setBudget(0); }, false},
        {"budget past the limit", [](editor::EditorModel& m) { return m.setBudget(levels::MAX_HEADER_VALUE + 1); },
         false},
        {"target 0", [](editor::EditorModel& m) { return m.setTarget(0); }, false},
        {"target 12000", [](editor::EditorModel& m) { return m.setTarget(12000); }, true},
        {"item 6 in slot 0", [](editor::EditorModel& m) { return m.setItem(0, 6); }, true},
        {"item 7", [](editor::EditorModel& m) { return m.setItem(1, 7); }, false},
        {"slot 3", [](editor::EditorModel& m) { return m.setItem(3, 1); }, false},
        {"colours 2..4", [](editor::EditorModel& m) { return m.setColours(2, 4); }, true},
        {"colours 0..4", [](editor::EditorModel& m) { return m.setColours(0, 4); }, false},
        {"colours 5..4", [](editor::EditorModel& m) { return m.setColours(5, 4); }, false},
        {"colours 1..7", [](editor::EditorModel& m) { return m.setColours(1, 7); }, false},
    };
    // One model takes all the calls in order, so a refused value must leave the earlier accepted
    // one standing: the budget stays 1 after 0 and the oversized value.
    for (const Case& c : cases) EXPECT_EQ(c.set(model), c.accepted) << c.what;
    const editor::Header& h = model.document().header;
    EXPECT_EQ(h.bubbles, 1);
    EXPECT_EQ(h.target, 12000);
    // Slot 0 is the hundreds digit: 6 goes in front of the 12 that was already there, and the
    // refused calls change nothing.
    EXPECT_EQ(h.itemCode, 612);
    EXPECT_EQ(h.minColours, 2);
    EXPECT_EQ(h.maxColours, 4);
    // Four setters were accepted, so four undos restore the source. A refused call that recorded a
    // step would leave one of the changes in place.
    for (int i = 0; i < 4; ++i) model.undo();
    EXPECT_EQ(model.document().write(), kSource);
}

TEST(EditorModel, ThePaletteHoldsEveryCellKindOfTheSource) {
    const std::vector<char>& kinds = editor::cellKinds();
    // The comparison fixes the order of the kinds as well as the set.
    EXPECT_EQ(std::string(kinds.begin(), kinds.end()), "012345IFPBRCabcdefSuvwxyz");
}

}  // namespace
