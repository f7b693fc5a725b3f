#pragma once
// What one visit of the world map holds: the button lock and the fingers'
// count and zoom of a pinch. The map screen replaces it with a fresh one
// each time it is entered, so no touch or lock of the last visit (a finger
// that went down over the level) is still counted; each member starts at its
// value here.
#include "ui/ButtonLock.h"

namespace eng {
class Ref;
}  // namespace eng

struct MapVisitState {
    bool someButtonClicked = false;
    eng::Ref* clickedButton = nullptr;
    bool timer_running = false;
    float clickTimer = ButtonLock::UNLOCK_SECONDS;
    int number_of_touches = 0;
    bool multiTouching = false;
    float lastScale = 1.0f, preScale = 1.0f, tmpScale = 1.0f;
};
