/*
 * Decides which pressable control has the focus, moves it by reading order or arrow direction, and
 * draws a frame around a box. collectPressable walks a node tree and lists the controls a finger
 * could press; setTargets takes such a list, sorts it and keeps or replaces the focus; step then
 * moves it. Targets are identified by address alone, so the navigator never needs the node behind
 * an id to be alive.
 */
#include "engine/controls/FocusRing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/controls/Button.h"
#include "engine/controls/Menu.h"
#include "engine/controls/TouchBlocker.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

constexpr float ROW_TOLERANCE = 12;  // centres this close in height read as one row
// A target 100 along and 10 across scores 120 and beats one 60 along and 40 across, which scores
// 140.
constexpr float CROSS_WEIGHT = 2;    // sideways distance counts double for the arrows

Point centre(const Rect& r) { return Point(r.midX(), r.midY()); }

// Height grows upwards, so the larger y comes first. Centres at heights 300 and 292 share a row,
// and the one further left goes first.
bool readsBefore(const FocusTarget& a, const FocusTarget& b) {
    const float ay = a.box.midY(), by = b.box.midY();
    if (std::fabs(ay - by) > ROW_TOLERANCE) return ay > by;
    return a.box.midX() < b.box.midX();
}

// Takes two opposite corners to world space and sorts them, so a mirrored node still gives a
// positive width and height.
Rect worldBox(const Node* node) {
    const Size& s = node->getContentSize();
    const Point a = node->convertToWorldSpace(Point(0, 0));
    const Point b = node->convertToWorldSpace(Point(s.width, s.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// A finger reaches the middle of the box: on the screen, not under a
// blocker drawn above the node.
bool tappable(const Node* node, const Rect& box) {
    const Size screen = Director::shared().getWinSize();
    const Point middle = centre(box);
    return node->isRunning() && isVisibleInTree(node) && box.size.width > 0 && box.size.height > 0 && middle.x >= 0 &&
           middle.y >= 0 && middle.x <= screen.width && middle.y <= screen.height &&
           !TouchBlockers::covers(node, middle);
}

}  // namespace

// Until the player has taken a step, the focus follows the default target of each new list. After
// a step it stays on the chosen target for as long as the list contains it; once that is gone, the
// default applies again.
void FocusNavigator::setTargets(std::vector<FocusTarget> targets) {
    m_targets = std::move(targets);
    std::stable_sort(m_targets.begin(), m_targets.end(), readsBefore);
    if (indexOf(m_focused) < 0) m_chosen = false;
    if (!m_chosen) {
        const int index = defaultIndex();
        m_focused = index >= 0 ? m_targets[static_cast<size_t>(index)].id : nullptr;
    }
}

int FocusNavigator::indexOf(const void* id) const {
    if (!id) return -1;
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i].id == id) return static_cast<int>(i);
    return -1;
}

// A preferred target beats any other; among equals in that, the larger area wins. Areas within 1
// of each other count as the same, and position decides. Returns -1 for an empty list.
int FocusNavigator::defaultIndex() const {
    int best = -1;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        const FocusTarget& t = m_targets[i];
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const FocusTarget& b = m_targets[static_cast<size_t>(best)];
        if (t.preferred != b.preferred) {
            if (t.preferred) best = static_cast<int>(i);
            continue;
        }
        const float area = t.box.size.width * t.box.size.height, bestArea = b.box.size.width * b.box.size.height;
        // Equals: the lower, then the one further right (where a dialog's
        // forward button sits).
        const bool equal = std::fabs(area - bestArea) <= 1;
        const bool lower = t.box.midY() < b.box.midY() - 1;
        const bool sameRow = std::fabs(t.box.midY() - b.box.midY()) <= 1;
        if (area > bestArea + 1 || (equal && (lower || (sameRow && t.box.midX() > b.box.midX()))))
            best = static_cast<int>(i);
    }
    return best;
}

// The pointer leads into m_targets and is valid until the next setTargets.
const FocusTarget* FocusNavigator::focused() const {
    const int index = indexOf(m_focused);
    return index < 0 ? nullptr : &m_targets[static_cast<size_t>(index)];
}

bool FocusNavigator::step(FocusStep step) {
    if (m_targets.empty()) return false;
    const int current = indexOf(m_focused);
    // Set even when the step finds nowhere to go, so the next setTargets leaves the focus where it
    // is.
    m_chosen = true;
    // With nothing focused, the first step shows the default target instead of moving past it.
    if (current < 0) {
        m_focused = m_targets[static_cast<size_t>(std::max(0, defaultIndex()))].id;
        return true;
    }
    const int count = static_cast<int>(m_targets.size());
    if (step == FocusStep::Next || step == FocusStep::Previous) {
        // Adding count - 1 steps back without a negative remainder: from 0 of 4, (0 + 3) % 4 is 3.
        // With a single target the index stays the same and the result is false.
        const int next = (current + (step == FocusStep::Next ? 1 : count - 1)) % count;
        m_focused = m_targets[static_cast<size_t>(next)].id;
        return next != current;
    }
    const Point from = centre(m_targets[static_cast<size_t>(current)].box);
    const Point direction = step == FocusStep::Left    ? Point(-1, 0)
                            : step == FocusStep::Right ? Point(1, 0)
                            : step == FocusStep::Up    ? Point(0, 1)
                                                       : Point(0, -1);
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i) {
        if (i == current) continue;
        const Point d = centre(m_targets[static_cast<size_t>(i)].box) - from;
        // Splits the offset into the distance in the arrow's direction and the distance sideways
        // to it.
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Targets behind or level with the current one are no candidates for this arrow.
        if (along <= 1) continue;
        const float score = along + CROSS_WEIGHT * across;
        // On equal scores the earlier target in reading order stays.
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    // Unlike Next and Previous, the arrows do not wrap around; the focus stays put.
    if (best < 0) return false;
    m_focused = m_targets[static_cast<size_t>(best)].id;
    return true;
}

// Appends to `out` without clearing it. A hidden node ends the walk for its whole subtree, while a
// disabled or covered control is left out but its children are still visited.
void collectPressable(Node* root, std::vector<FocusTarget>& out) {
    if (!root || !root->isVisible()) return;
    if (auto* button = dynamic_cast<Button*>(root)) {
        const Rect box = worldBox(button);
        if (button->isEnabled() && tappable(button, box)) out.push_back({button, box, false});
    } else if (auto* item = dynamic_cast<MenuItem*>(root)) {
        const auto* menu = dynamic_cast<const Menu*>(item->getParent());
        const Rect box = worldBox(item);
        // An item needs a handler to count, and a disabled menu rules out its items; an item whose
        // parent is no Menu depends on its own flag.
        if (item->isEnabled() && item->hasHandler() && (!menu || menu->isEnabled()) && tappable(item, box))
            out.push_back({item, box, false});
    }
    for (Node* child : root->getChildren()) collectPressable(child, out);
}

FocusFrame* FocusFrame::create() {
    auto* frame = new FocusFrame();
    frame->autorelease();
    return frame;
}

void FocusFrame::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    constexpr float GAP = 3, LINE = 3, SHADOW = 1.5f;
    if (m_box.size.width <= 0 || m_box.size.height <= 0) return;
    // Each corner goes through the transform separately, so the bar follows the frame's rotation
    // and scale.
    const auto bar = [&](float x0, float y0, float x1, float y1, const Color4B& color) {
        const Point corners[4] = {transform.apply(Point(x0, y0)), transform.apply(Point(x1, y0)),
                                  transform.apply(Point(x0, y1)), transform.apply(Point(x1, y1))};
        renderer.drawSolidRect(corners, color);
    };
    // Four bars whose outer edge lies `grow` outside the box and which extend `width` inwards from
    // there.
    const auto outline = [&](float grow, float width, const Color4B& color) {
        const float x0 = m_box.minX() - grow, y0 = m_box.minY() - grow;
        const float x1 = m_box.maxX() + grow, y1 = m_box.maxY() + grow;
        bar(x0, y0, x1, y0 + width, color);
        bar(x0, y1 - width, x1, y1, color);
        bar(x0, y0, x0 + width, y1, color);
        bar(x1 - width, y0, x1, y1, color);
    };
    // Clamped first, because an opacity beyond 0 to 1 would not fit the 8-bit value; 0.5 gives
    // 128.
    const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    // A dark edge outside a bright one: readable on sky, grass and panels.
    outline(GAP + LINE + SHADOW, LINE + 2 * SHADOW, Color4B(60, 30, 10, static_cast<uint8_t>(alpha * 0.6f)));
    // Drawn second, over the dark band. That band covers 7.5 down to 1.5 units outside the box and
    // this one 6 down to 3, which leaves 1.5 units of dark on both sides.
    outline(GAP + LINE, LINE, Color4B(255, 236, 90, alpha));
}

}  // namespace eng
