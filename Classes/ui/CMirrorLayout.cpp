/*
 * Decides whether a document should be mirrored and flips a loaded node tree about the vertical
 * middle of each parent. The flip checks neither language nor file, so the caller combines both
 * tests first and mirrors a tree once: a second pass would turn it back.
 */
#include "ui/CMirrorLayout.h"

#include <cstring>

#include "engine/controls/Button.h"
#include "engine/nodes/Node.h"
#include "engine/text/Label.h"
#include "ui/CLanguage.h"
#include "ui/CTouchLayer.h"

namespace {

const char* const MIRRORED_DOCUMENTS[] = {"ccbi/game_win.ccbi", "ccbi/game_fail.ccbi"};

void mirrorChildren(eng::Node* parent) {
    const float width = parent->getContentSize().width;
    for (eng::Node* child : parent->getChildren()) {
        // The touch catcher covers the whole root already.
        if (dynamic_cast<CTouchLayer*>(child)) continue;
        // In a parent 300 wide, a child at x 40 with anchor x 0 goes to x 260 with anchor x 1, so
        // its box keeps the same distance from the opposite edge.
        child->setPositionX(width - child->getPositionX());
        if (!child->isIgnoreAnchorPointForPosition()) {
            const eng::Point anchor = child->getAnchorPoint();
            child->setAnchorPoint(eng::Point(1 - anchor.x, anchor.y));
        }
        child->setRotation(-child->getRotation());
        // A right-to-left text already keeps to its box's far side.
        if (!dynamic_cast<eng::Button*>(child) && !dynamic_cast<eng::Label*>(child)) mirrorChildren(child);
    }
}

}  // namespace

bool CMirrorLayout::languageReadsRightToLeft() { return CLanguage::currentStringsFile() == "Localized_ar"; }

bool CMirrorLayout::mirrorsForRightToLeft(const char* file) {
    if (!file) return false;
    for (const char* mirrored : MIRRORED_DOCUMENTS)
        if (std::strcmp(file, mirrored) == 0) return true;
    return false;
}

void CMirrorLayout::mirror(eng::Node* root) {
    if (root) mirrorChildren(root);
}
