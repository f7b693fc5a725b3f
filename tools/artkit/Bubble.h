#pragma once
// Glossy bubbles, their colour symbols and the special bubble looks.
#include <cairo.h>

#include "artkit/Color.h"

namespace artkit {

// The second cue of each colour, independent of tone (index = colour code).
enum class Symbol { Star, Moon, Heart, Drop, Leaf, Diamond };
Symbol symbolFor(int colorCode);

enum class BubbleLook {
    // The six colours, in colour-code order 0..5.
    Amber,
    Violet,
    Raspberry,
    Ocean,
    Lime,
    Aqua,
    // Special bubbles: same sphere and gloss, their own surface.
    Ice,      // translucent pale blue with frost cracks (optionally over a colour)
    Fog,      // grey swirling cloud
    Pulse,    // concentric rings
    Bomb,     // dark with a lit fuse
    Rainbow,  // conic sweep through the six tones
    Coin,     // gold with an embossed star
    Spider,   // dark with legs and eyes
    // The six infected looks, in colour-code order.
    VirusAmber,
    VirusViolet,
    VirusRaspberry,
    VirusOcean,
    VirusLime,
    VirusAqua,
    Extra,  // pearl bubble showing "+N"
};
constexpr int kBubbleLookCount = static_cast<int>(BubbleLook::Extra) + 1;

BubbleLook colorLook(int colorCode);    // Amber..Aqua
BubbleLook virusLook(int colorCode);    // VirusAmber..VirusAqua
const char* lookName(BubbleLook look);  // "amber", "ice", "virus_lime", ...

struct BubbleOptions {
    bool symbol = true;   // colour symbol on colour and virus looks
    int underColor = -1;  // Ice: colour code seen through the ice (-1 none)
    int extraCount = 5;   // Extra: the N of "+N"
    unsigned seed = 1;    // blotches, cracks and swirls
    bool shadow = false;  // soft contact shadow below right
};

// Draws a bubble of the given radius centred on (cx, cy). Everything stays
// inside the circle except the optional shadow (and the bomb's spark, which
// stays within 1.2 r).
void drawBubble(cairo_t* cr, double cx, double cy, double radius, BubbleLook look, const BubbleOptions& options = {});

// The white embossed symbol alone (35-45 % opacity), `size` = half-extent.
void drawSymbol(cairo_t* cr, Symbol symbol, double cx, double cy, double size, double opacity = 0.42);
// Builds the symbol's outline as the current path (the moon is drawn as two
// arcs; use drawSymbol for an exact crescent).
void symbolPath(cairo_t* cr, Symbol symbol, double cx, double cy, double size);

// The glossy highlight of a sphere (specular ellipse + faint lower-right
// reflection), for objects drawn in the bubble style.
void drawSphereGloss(cairo_t* cr, double cx, double cy, double radius);

// A small red "+N" badge, e.g. on the top right of a bubble.
void drawExtraBadge(cairo_t* cr, double cx, double cy, double radius, int count);

}  // namespace artkit
