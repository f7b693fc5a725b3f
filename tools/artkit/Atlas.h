#pragma once
// Sprite atlases: one image holding many named pieces, and the property list
// that names them (the layout is in docs/formats.md).
#include <string>
#include <vector>

namespace artkit {

struct AtlasPiece {
    std::string name;  // the sprite frame's name, e.g. "smoke3.png"
    int x, y, w, h;    // pixels of the atlas image, y down from the top left
};

// The property list of an atlas whose image is `texture`.
std::string atlasDocument(const std::string& texture, const std::vector<AtlasPiece>& pieces);

// Writes `text` to `path`, creating missing parent directories. False on failure.
bool writeTextFile(const std::string& path, const std::string& text);

// A grid of equal cells for animation strips: cell i sits at column
// i % columns, row i / columns.
struct CellGrid {
    int cellWidth, cellHeight, columns, count;
    int rows() const { return (count + columns - 1) / columns; }
    int width() const { return cellWidth * columns; }
    int height() const { return cellHeight * rows(); }
    int cellX(int i) const { return (i % columns) * cellWidth; }
    int cellY(int i) const { return (i / columns) * cellHeight; }
    AtlasPiece piece(int i, const std::string& name) const { return {name, cellX(i), cellY(i), cellWidth, cellHeight}; }
};

// Columns for `count` cells of `cellWidth` so that a row stays within
// `maxWidth` pixels (at least one column).
int columnsFor(int count, int cellWidth, int maxWidth = 1024);

}  // namespace artkit
