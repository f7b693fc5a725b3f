/*
 * Keeps one shared view rectangle inside the map and moves it towards a target. Each change of
 * position ends in checkEdge, which clamps both axes and renews the hit flags; updateCamera reads
 * those flags to tell whether the view can still move.
 */
#include "data/CCamera.h"

#include "engine/director/Director.h"

namespace {
CCamera* g_camera = nullptr;

int clampStep(int d) {
    if (d > CCamera::SMOOTH_STEP) return CCamera::SMOOTH_STEP;
    if (d < -CCamera::SMOOTH_STEP) return -CCamera::SMOOTH_STEP;
    return d;
}

// Clamps one axis to [low, high]; the lower limit is tested first, so it
// wins when the limits cross (a map smaller than the view).
void clampAxis(float& v, int low, float high, bool& hitLow, bool& hitHigh) {
    if (v <= low) {
        v = static_cast<float>(low);
        hitLow = true;
    } else if (v >= high) {
        v = high;
        hitHigh = true;
    }
}
}  // namespace

CCamera* CCamera::sharedCamera() {
    if (!g_camera) {
        g_camera = new CCamera();
        g_camera->initCamera();
    }
    return g_camera;
}

void CCamera::purgeCamera() { eng::releaseAndNull(g_camera); }

void CCamera::initCamera() {
    edgeLeft = 0;
    edgeTop = 0;
    size = eng::Director::shared().getWinSize();
    halfWidth = static_cast<int>(size.width / 2);
    halfHeight = static_cast<int>(size.height / 2);
    scale = 1.0f;
    position = eng::Point(0, 0);
    checkEdge();
    hitMinX = true;
    hitMinY = true;
    hitMaxX = false;
    hitMaxY = false;
}

void CCamera::setPosition(const eng::Point& p) {
    position = p;
    checkEdge();
}

void CCamera::setCamera(const eng::Point& p, const eng::Size& s) {
    // The size goes first because the clamping in setPosition depends on it.
    size = s;
    setPosition(p);
}

void CCamera::checkEdge() {
    hitMinX = hitMaxX = hitMinY = hitMaxY = false;
    // For a map 1000 wide, a view 320 wide and edgeLeft 20, x stays within 20 to 700.
    clampAxis(position.x, edgeLeft, mapSize.width - (size.width - edgeLeft), hitMinX, hitMaxX);
    clampAxis(position.y, edgeTop, mapSize.height - (size.height - edgeTop), hitMinY, hitMaxY);
}

bool CCamera::updateCamera(const eng::Point& target, bool smooth) {
    const int tx = static_cast<int>(target.x - halfWidth);
    const int ty = static_cast<int>(target.y - halfHeight);
    // Truncation makes a gap of less than one unit count as zero, so that axis is done.
    int dx = static_cast<int>(tx - position.x);
    int dy = static_cast<int>(ty - position.y);
    if (smooth) {
        dx = clampStep(dx);
        dy = clampStep(dy);
        position.x += dx;
        position.y += dy;
    } else {
        // The jump leaves dx and dy at the full distance, so the call that jumps returns false
        // unless the limits stopped it; a repeat with the same target returns true.
        position.x = static_cast<float>(tx);
        position.y = static_cast<float>(ty);
    }
    checkEdge();
    // An axis is done when no step was left or when the limit in its direction of travel blocks
    // it, so a target beyond the map edge still finishes.
    const bool doneX = dx == 0 || (dx < 0 && hitMinX) || (dx > 0 && hitMaxX);
    const bool doneY = dy == 0 || (dy < 0 && hitMinY) || (dy > 0 && hitMaxY);
    return doneX && doneY;
}
