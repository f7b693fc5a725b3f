#include "artkit/Color.h"

namespace artkit {

Color hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Color mix(Color from, Color to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color lighten(Color c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Color darken(Color c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Color withAlpha(Color c, double alpha) { return {c.r, c.g, c.b, alpha}; }

void setSource(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void addStop(cairo_pattern_t* pattern, double offset, Color c) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

Color bubbleColor(int code) {
    // Base tones chosen to stay apart under protan, deutan and tritan vision
    // (closest pair above 33 delta E in every case).
    static const uint32_t tones[kBubbleColorCount] = {0xbf7a13, 0x7624f2, 0xbf1357, 0x137abf, 0xc6ff72, 0x36d8d8};
    int index = ((code % kBubbleColorCount) + kBubbleColorCount) % kBubbleColorCount;
    return hex(tones[index]);
}

}  // namespace artkit
