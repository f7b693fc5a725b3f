#pragma once
// What the level editor edits, apart from how it is shown: the document, the
// brush (a cell kind of the palette, or the eraser), strokes of painting that
// undo and redo as one step each, and the header fields within the limits the
// level compiler keeps.
#include <string>
#include <vector>

#include "LevelDocument.h"

namespace editor {

class EditorModel {
public:
    // Rows the editor shows and paints: the rows whose centre stays above the
    // firing point of the level screen.
    static constexpr int EDIT_ROWS = 11;

    EditorModel() : m_doc(LevelDocument::blank()) {}
    explicit EditorModel(LevelDocument doc) : m_doc(std::move(doc)) {}

    const LevelDocument& document() const { return m_doc; }
    // The problems of the level as it stands (LevelDocument::problems).
    const std::vector<levels::Problem>& problems() const;

    // '.' is the eraser.
    void setBrush(char cell) { m_brush = cell; }
    char brush() const { return m_brush; }

    // A stroke: every cell painted (or erased) between begin and end is one
    // undo step; a stroke that changed nothing leaves none.
    void beginStroke();
    // Paints the brush (or erases, `erase`) on a cell the editor shows; false
    // when the cell is not one or nothing changed.
    bool paint(int row, int column, bool erase = false);
    void endStroke();

    // Header fields, each one undo step. A value outside the compiler's
    // limits is refused (false) and changes nothing.
    bool setBudget(int bubbles);
    bool setTarget(int target);
    // Item `id` (0..6) in slot `slot` (0 the hundreds) of the item code.
    bool setItem(int slot, int id);
    static int itemInSlot(int itemCode, int slot);
    bool setColours(int least, int most);

    bool undo();
    bool redo();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    // Edited since load or the last markSaved.
    bool dirty() const { return m_doc.write() != m_savedText; }
    void markSaved() { m_savedText = m_doc.write(); }

private:
    struct Snapshot {
        Header header;
        std::vector<SourceCell> cells;
    };
    Snapshot snapshot() const { return {m_doc.header, m_doc.cells}; }
    void restore(const Snapshot& s);
    bool changeHeader(const Header& next);

    LevelDocument m_doc;
    std::string m_savedText = m_doc.write();
    char m_brush = '0';
    bool m_inStroke = false, m_strokeChanged = false;
    Snapshot m_strokeStart;
    std::vector<Snapshot> m_undo, m_redo;
    mutable bool m_problemsStale = true;
    mutable std::vector<levels::Problem> m_problems;
};

}  // namespace editor
