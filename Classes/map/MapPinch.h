#pragma once
// One step of the map's two-finger zoom: the fingers' distance before and
// after the step multiplies the running factor, which moves the zoom the
// pinch began with; the result stays within 0.5 .. 1.
namespace MapPinch {

constexpr float MIN_ZOOM = 0.5f;
constexpr float MAX_ZOOM = 1.0f;
// Fingers closer than this before the step give no usable ratio (two
// fingers on one point would divide by zero).
constexpr float MIN_DISTANCE = 1.0f;

struct Step {
    bool valid = false;
    float tmpScale = 1.0f;  // the running factor after the step
    float scale = 1.0f;     // the zoom after the step
};

inline Step step(float previousDistance, float distance, float startScale, float tmpScale) {
    Step s;
    if (!(previousDistance >= MIN_DISTANCE) || !(distance >= 0)) return s;
    s.valid = true;
    s.tmpScale = tmpScale * (distance / previousDistance);
    float zoom = startScale - 1 + s.tmpScale;
    if (zoom > MAX_ZOOM) zoom = MAX_ZOOM;
    if (zoom < MIN_ZOOM) zoom = MIN_ZOOM;
    s.scale = zoom;
    return s;
}

}  // namespace MapPinch
