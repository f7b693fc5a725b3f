/*
 * Builds the property list text for an atlas, writes text to disk and limits how many columns a
 * cell grid may have.
 */
#include "artkit/Atlas.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "artkit/Canvas.h"

namespace artkit {

std::string atlasDocument(const std::string& texture, const std::vector<AtlasPiece>& pieces) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    o << "  <key>texture</key><string>" << texture << "</string>\n  <key>frames</key>\n  <dict>\n";
    for (const AtlasPiece& p : pieces)
        o << "    <key>" << p.name << "</key><dict><key>rect</key><string>{{" << p.x << "," << p.y << "},{" << p.w
          << "," << p.h << "}}</string></dict>\n";
    o << "  </dict>\n</dict>\n</plist>\n";
    return o.str();
}

bool writeTextFile(const std::string& path, const std::string& text) {
    if (!makeParentDirs(path)) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return static_cast<bool>(f);
}

int columnsFor(int count, int cellWidth, int maxWidth) {
    // Also keeps the division below from dividing by zero. With 12 cells of 100 in 1024 pixels,
    // 1024 / 100 gives 10 columns; a 2000 pixel cell gives 0, raised to 1.
    if (count < 1 || cellWidth < 1) return 1;
    return std::max(1, std::min(count, maxWidth / cellWidth));
}

}  // namespace artkit
