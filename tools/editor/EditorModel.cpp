/*
 * Keeps the edited level and its undo history as whole snapshots of header and cells. Painting
 * gathers cell changes into a stroke that pushes one snapshot when it ends, while the header
 * setters check their limits and then share one path. Each change marks the cached problem list
 * stale, and the next request computes it again.
 */
#include "EditorModel.h"

namespace editor {

namespace {
constexpr int ITEM_SLOTS = 3;
constexpr int SLOT_SCALE[ITEM_SLOTS] = {100, 10, 1};
}  // namespace

const std::vector<levels::Problem>& EditorModel::problems() const {
    if (m_problemsStale) {
        m_problems = m_doc.problems();
        m_problemsStale = false;
    }
    return m_problems;
}

void EditorModel::beginStroke() {
    if (m_inStroke) endStroke();
    m_inStroke = true;
    m_strokeChanged = false;
    m_strokeStart = snapshot();
}

bool EditorModel::paint(int row, int column, bool erase) {
    if (row < 0 || row >= EDIT_ROWS || column < 0 || column >= levels::rowCells(row)) return false;
    const bool alone = !m_inStroke;
    if (alone) beginStroke();
    const bool changed = m_doc.setCell(row, column, erase ? '.' : m_brush);
    m_strokeChanged = m_strokeChanged || changed;
    m_problemsStale = m_problemsStale || changed;
    if (alone) endStroke();
    return changed;
}

void EditorModel::endStroke() {
    if (!m_inStroke) return;
    m_inStroke = false;
    if (!m_strokeChanged) return;
    // m_strokeStart is the level before the stroke's first cell, the state undo has to return to.
    // A new edit drops the redo steps, as they no longer follow from the current level.
    m_undo.push_back(m_strokeStart);
    m_redo.clear();
}

bool EditorModel::changeHeader(const Header& next) {
    if (next == m_doc.header) return false;
    // An open stroke is closed first, so that its step lies below the header's on the undo stack.
    endStroke();
    m_undo.push_back(snapshot());
    m_redo.clear();
    m_doc.header = next;
    m_problemsStale = true;
    return true;
}

bool EditorModel::setBudget(int bubbles) {
    if (bubbles < 1 || bubbles > levels::MAX_HEADER_VALUE) return false;
    Header next = m_doc.header;
    next.bubbles = bubbles;
    return changeHeader(next);
}

bool EditorModel::setTarget(int target) {
    if (target < 1 || target > levels::MAX_HEADER_VALUE) return false;
    Header next = m_doc.header;
    next.target = target;
    return changeHeader(next);
}

int EditorModel::itemInSlot(int itemCode, int slot) {
    if (slot < 0 || slot >= ITEM_SLOTS) return -1;
    return itemCode / SLOT_SCALE[slot] % 10;
}

bool EditorModel::setItem(int slot, int id) {
    if (slot < 0 || slot >= ITEM_SLOTS || id < 0 || id > levels::MAX_ITEM_ID) return false;
    Header next = m_doc.header;
    // Only one digit moves: with 120, setting slot 0 to 3 adds (3 - 1) * 100 and gives 320.
    next.itemCode += (id - itemInSlot(next.itemCode, slot)) * SLOT_SCALE[slot];
    if (!levels::itemCodeProblem(next.itemCode).empty()) return false;
    return changeHeader(next);
}

bool EditorModel::setColours(int least, int most) {
    if (!levels::colourRangeProblem(least, most).empty()) return false;
    Header next = m_doc.header;
    next.minColours = least;
    next.maxColours = most;
    return changeHeader(next);
}

void EditorModel::restore(const Snapshot& s) {
    m_doc.header = s.header;
    m_doc.cells = s.cells;
    m_problemsStale = true;
}

bool EditorModel::undo() {
    endStroke();
    if (m_undo.empty()) return false;
    // The current state is saved before restore overwrites it, and the pop waits until restore has
    // copied from the reference.
    m_redo.push_back(snapshot());
    restore(m_undo.back());
    m_undo.pop_back();
    return true;
}

bool EditorModel::redo() {
    endStroke();
    if (m_redo.empty()) return false;
    m_undo.push_back(snapshot());
    restore(m_redo.back());
    m_redo.pop_back();
    return true;
}

}  // namespace editor
