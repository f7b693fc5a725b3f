#pragma once
// Reads the game's layout documents (the ".ccbi" files): a text format of
// nested node blocks with one property per line, documented in
// docs/formats.md ("Layout documents"). Buttons and menu items name a
// selector; the reader asks the document's owner (when it is a
// SelectorResolver) to turn it into a handler.
//
// A malformed document is rejected whole: the reader logs one line naming
// the file, the line and the column, and returns null.
#include <string>

#include "engine/base/Geometry.h"

namespace eng {

class Node;
class Ref;

class LayoutReader {
public:
    // Through the search paths. Returns the autoreleased root node, or null.
    static Node* readNodeGraphFromFile(const std::string& fileName, Ref* owner);
    // The same from text already in memory; `nameForLog` names it in the log.
    // `parentSize` is what percentages of the root refer to (the design
    // window when 0 x 0).
    static Node* readNodeGraphFromText(const std::string& text, const std::string& nameForLog, Ref* owner,
                                       const Size& parentSize = Size());
    // The last rejection's message (file:line:column: what), "" after a
    // success. For tests and tools.
    static const std::string& lastError();
};

}  // namespace eng
