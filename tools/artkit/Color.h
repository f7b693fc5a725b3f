#pragma once
// Colours and the game palette.
#include <cairo.h>
#include <cstdint>

namespace artkit {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

Color hex(uint32_t rgb, double alpha = 1.0);  // 0xRRGGBB
Color mix(Color from, Color to, double t);    // t = 0 -> from, 1 -> to
Color lighten(Color c, double t);             // towards white
Color darken(Color c, double t);              // towards black
Color withAlpha(Color c, double alpha);

void setSource(cairo_t* cr, Color c);
void addStop(cairo_pattern_t* pattern, double offset, Color c);

// The six bubble colours, by colour code 0..5. Each keeps its symbol so a
// colour-blind player tells them apart without relying on tone.
constexpr int kBubbleColorCount = 6;
Color bubbleColor(int code);  // base tone; codes outside 0..5 wrap

namespace palette {
// Panels and frames.
const Color kCreamTop = {1.0, 0.965, 0.878, 1};     // #fff6e0
const Color kCreamBottom = {1.0, 0.914, 0.722, 1};  // #ffe9b8
const Color kBrown = {0.541, 0.294, 0.122, 1};      // #8a4b1f
const Color kShadow = {0, 0, 0, 0.3};
const Color kWhite = {1, 1, 1, 1};
const Color kGold = {1.0, 0.80, 0.20, 1};
const Color kGoldDark = {0.72, 0.45, 0.05, 1};
const Color kSkyTop = {0.36, 0.70, 0.96, 1};
const Color kSkyBottom = {0.80, 0.93, 1.0, 1};
}  // namespace palette

}  // namespace artkit
