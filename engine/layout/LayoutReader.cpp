/*
 * Runs a document through its stages: file bytes to text, text to a parsed tree, tree to engine
 * nodes. A fault at any stage ends the read with null and leaves its message in one global string,
 * which the next read replaces.
 */
#include "engine/layout/LayoutReader.h"

#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/layout/LayoutBuilder.h"
#include "engine/layout/LayoutParser.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

std::string g_lastError;

// Returns null so that a caller can record the fault and leave in one statement.
Node* reject(const std::string& name, const LayoutError& error) {
    g_lastError = format("%s:%d:%d: %s", name.c_str(), error.line, error.column, error.message.c_str());
    log("LayoutReader: %s rejected: %s", name.c_str(), g_lastError.c_str());
    return nullptr;
}

}  // namespace

const std::string& LayoutReader::lastError() { return g_lastError; }

Node* LayoutReader::readNodeGraphFromFile(const std::string& fileName, Ref* owner) {
    std::vector<unsigned char> data;
    if (!FileUtils::shared().getFileData(fileName, data)) {
        g_lastError = fileName + ": the file cannot be read";
        log("LayoutReader: %s", g_lastError.c_str());
        return nullptr;
    }
    // No parent size is passed, so percentages of the root refer to the window.
    return readNodeGraphFromText(std::string(data.begin(), data.end()), fileName, owner);
}

Node* LayoutReader::readNodeGraphFromText(const std::string& text, const std::string& nameForLog, Ref* owner,
                                          const Size& parentSize) {
    g_lastError.clear();
    LayoutError error;
    std::unique_ptr<LayoutNode> parsed;
    if (!parseLayout(text, parsed, error)) return reject(nameForLog, error);

    Size parent = parentSize;
    // One missing dimension replaces both: 300 x 0 becomes the whole window size, not 300 by the
    // window's height.
    if (parent.width <= 0 || parent.height <= 0) parent = Director::shared().getWinSize();
    Node* built = buildLayout(*parsed, owner, parent, error);
    if (!built) return reject(nameForLog, error);
    return built;
}

}  // namespace eng
