// The level's characters, animated by squash and stretch: the dog that
// cheers or sulks beside the field, and the launcher character that holds
// the loaded bubble up over the middle basket.
#include <cmath>
#include <string>

#include "ArtTool.h"

using namespace artkit;

namespace art {
namespace {

// --- the dog ----------------------------------------------------------------------------
// Cells of 96 x 96 px (48 design units) centred on the dog point; the dog
// faces the field (right) and stands with its feet 36 px below the centre.

enum class Mood { Neutral, Happy, Sad };

struct DogPose {
    double scale = 1;   // pop-in size, 0..1.15
    double squash = 1;  // > 1 wider and lower, < 1 taller
    double lift = 0;    // px above the feet line (a jump)
    Mood mood = Mood::Neutral;
    double ears = 0;   // 0 perky, 1 drooping
    double tail = 0;   // wag angle, radians
    double tear = -1;  // 0..1 how far a tear has run, -1 none
    double puff = 0;   // 0..1 the pop cloud at the feet
};

constexpr double DOG_FEET = 36;
const Color kDogFur = hex(0xe3a65e);
const Color kDogEar = hex(0x9c5a2c);
const Color kDogCream = hex(0xfff0d6);
const Color kDogLine = darken(hex(0xe3a65e), 0.5);

void outlined(cairo_t* cr, Color fill, Color line, double width) {
    setSource(cr, fill);
    cairo_fill_preserve(cr);
    setSource(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void drawPuff(cairo_t* cr, double cy, double amount) {
    if (amount <= 0) return;
    const double spread = 10 + 26 * amount, alpha = 0.85 * std::sin(amount * M_PI) + 0.1 * (1 - amount);
    for (int i = 0; i < 7; ++i) {
        const double a = M_PI * (0.05 + 0.9 * i / 6.0);
        const double x = -std::cos(a) * spread, y = cy - std::sin(a) * spread * 0.55;
        const double r = 7 + 5 * amount;
        circlePath(cr, x, y, r);
        fillRadial(cr, x - r * 0.3, y - r * 0.3, 0, x, y, r,
                   {{0, hex(0xffffff, alpha)}, {0.7, hex(0xe8eef6, alpha * 0.8)}, {1, hex(0xc8d2de, 0)}});
    }
}

void drawDogEye(cairo_t* cr, double x, double y, Mood mood) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (mood == Mood::Happy) {
        // Closed, smiling eyes.
        cairo_new_path(cr);
        cairo_arc(cr, x, y + 2, 4.5, M_PI * 1.1, M_PI * 1.9);
        setSource(cr, hex(0x3a2212));
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        return;
    }
    ellipsePath(cr, x, y, 4.6, mood == Mood::Sad ? 4.6 : 5.6);
    setSource(cr, hex(0x2a1a10));
    cairo_fill(cr);
    circlePath(cr, x - 1.4, y - 2, 1.8);
    setSource(cr, palette::kWhite);
    cairo_fill(cr);
    if (mood == Mood::Sad) {
        // Brows slanting down to the outside.
        cairo_move_to(cr, x - 5, y - 9);
        cairo_line_to(cr, x + 4, y - 6.5);
        setSource(cr, hex(0x6a3a18));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void drawDogBody(cairo_t* cr, const DogPose& pose);

// The dog, half hidden in its pop cloud while it comes and goes.
void drawDog(cairo_t* cr, const DogPose& pose) {
    if (pose.scale > 0.01) drawDogBody(cr, pose);
    drawPuff(cr, DOG_FEET - 2, pose.puff);
}

void drawDogBody(cairo_t* cr, const DogPose& pose) {
    // Contact shadow stays on the ground while the dog jumps.
    ellipsePath(cr, 0, DOG_FEET, 24 * pose.scale, 4 * pose.scale);
    setSource(cr, hex(0x000000, 0.22));
    cairo_fill(cr);

    cairo_save(cr);
    cairo_translate(cr, 0, DOG_FEET - pose.lift);
    cairo_scale(cr, pose.scale * pose.squash, pose.scale / pose.squash);
    cairo_translate(cr, 0, -DOG_FEET);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // Tail, behind the body.
    cairo_save(cr);
    cairo_translate(cr, -18, 12);
    cairo_rotate(cr, -0.5 + pose.tail - (pose.mood == Mood::Sad ? 1.4 : 0));
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, -6, -6, -8, -14, -4, -20);
    setSource(cr, kDogLine);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setSource(cr, kDogFur);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_restore(cr);

    // Legs and body.
    for (double x : {-14.0, -4.0, 8.0, 17.0}) {
        roundedRectPath(cr, x - 4.5, 22, 9, 14, 4.5);
        outlined(cr, kDogFur, kDogLine, 2.2);
    }
    ellipsePath(cr, 0, 16, 23, 15);
    fillRadial(cr, -8, 8, 2, 0, 16, 24, {{0, lighten(kDogFur, 0.3)}, {0.8, kDogFur}, {1, darken(kDogFur, 0.2)}}, true);
    setSource(cr, kDogLine);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    ellipsePath(cr, 6, 22, 11, 7);
    setSource(cr, withAlpha(kDogCream, 0.9));
    cairo_fill(cr);

    // Head: a big round head with floppy ears and a cream snout.
    const double hx = 8, hy = -10 + (pose.mood == Mood::Sad ? 3 : 0);
    for (int side = 0; side < 2; ++side) {
        const double ex = side == 0 ? hx - 15 : hx + 15;
        const double droop = pose.ears * (side == 0 ? -0.5 : 0.5);
        ellipsePath(cr, ex + (side == 0 ? -3 : 3), hy - 4 + 6 * pose.ears, 7, 13, (side == 0 ? 0.35 : -0.35) + droop);
        outlined(cr, kDogEar, darken(kDogEar, 0.4), 2.2);
    }
    circlePath(cr, hx, hy, 19);
    fillRadial(cr, hx - 7, hy - 8, 2, hx, hy, 20,
               {{0, lighten(kDogFur, 0.35)}, {0.8, kDogFur}, {1, darken(kDogFur, 0.15)}}, true);
    setSource(cr, kDogLine);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    ellipsePath(cr, hx + 8, hy + 7, 11, 8);
    outlined(cr, kDogCream, withAlpha(kDogLine, 0.6), 1.6);
    ellipsePath(cr, hx + 15, hy + 3, 4.2, 3.2);
    setSource(cr, hex(0x2a1a10));
    cairo_fill(cr);
    circlePath(cr, hx + 14, hy + 2, 1.2);
    setSource(cr, hex(0xffffff, 0.8));
    cairo_fill(cr);
    drawDogEye(cr, hx - 3, hy - 4, pose.mood);
    drawDogEye(cr, hx + 9, hy - 5, pose.mood);

    // Mouth: an open smile with a tongue, a flat line, or a frown.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, hex(0x4a2410));
    cairo_set_line_width(cr, 1.8);
    cairo_new_path(cr);
    if (pose.mood == Mood::Happy) {
        cairo_move_to(cr, hx + 3, hy + 9);
        cairo_curve_to(cr, hx + 6, hy + 17, hx + 14, hy + 17, hx + 17, hy + 9);
        cairo_close_path(cr);
        setSource(cr, hex(0x8a2a1a));
        cairo_fill_preserve(cr);
        setSource(cr, hex(0x4a2410));
        cairo_stroke(cr);
        ellipsePath(cr, hx + 10, hy + 14, 3.5, 2.5);
        setSource(cr, hex(0xff7a8a));
        cairo_fill(cr);
    } else if (pose.mood == Mood::Sad) {
        cairo_move_to(cr, hx + 5, hy + 14);
        cairo_curve_to(cr, hx + 8, hy + 10, hx + 13, hy + 10, hx + 16, hy + 14);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, hx + 6, hy + 11);
        cairo_curve_to(cr, hx + 9, hy + 14, hx + 13, hy + 14, hx + 16, hy + 10);
        cairo_stroke(cr);
    }
    // Collar with a gold tag.
    cairo_new_path(cr);
    cairo_move_to(cr, hx - 14, hy + 14);
    cairo_curve_to(cr, hx - 6, hy + 21, hx + 6, hy + 21, hx + 14, hy + 16);
    setSource(cr, hex(0xd83a3a));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circlePath(cr, hx - 1, hy + 22, 3.2);
    outlined(cr, palette::kGold, palette::kGoldDark, 1.2);

    if (pose.tear >= 0) {
        const double tx = hx - 6, ty = hy - 1 + 16 * pose.tear;
        cairo_new_path(cr);
        cairo_move_to(cr, tx, ty - 4);
        cairo_curve_to(cr, tx + 3, ty, tx + 3, ty + 3, tx, ty + 3);
        cairo_curve_to(cr, tx - 3, ty + 3, tx - 3, ty, tx, ty - 4);
        setSource(cr, hex(0x8fd0ff, 0.9 - 0.4 * pose.tear));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void writeDog(Output& out) {
    const int cell = 96;
    // Out of a little cloud: 0 -> 1.1 -> 1, squashing as it lands.
    static const double appearScale[9] = {0, 0.2, 0.45, 0.75, 1.05, 1.12, 1.0, 0.97, 1.0};
    static const double appearSquash[9] = {1, 0.8, 0.85, 0.9, 0.95, 0.92, 1.1, 1.04, 1.0};
    static const double appearPuff[9] = {0.15, 0.35, 0.55, 0.75, 0.9, 1.0, 0, 0, 0};
    writeStrip(out, {"dog_appear", "dog_appear", 9, cell, cell, "dog comes out of a cloud (9 frames)"},
               [&](cairo_t* cr, int f) {
                   DogPose pose;
                   pose.scale = appearScale[f];
                   pose.squash = appearSquash[f];
                   pose.puff = appearPuff[f];
                   pose.ears = f < 6 ? 0.4 : 0;
                   drawDog(cr, pose);
               });
    // Back into the cloud; the last frame is empty. "dog_sad.png" is the
    // picture shown just before and restored after it: the hidden dog.
    static const double goneScale[7] = {1.0, 1.08, 0.9, 0.6, 0.3, 0.1, 0};
    static const double goneSquash[7] = {1.1, 0.9, 0.92, 0.95, 1, 1, 1};
    static const double gonePuff[7] = {0, 0.3, 0.55, 0.8, 1.0, 0.7, 0};
    writeStrip(out, {"dog_disappear", "dog_disappear", 7, cell, cell, "dog goes back into a cloud (7 frames)"},
               [&](cairo_t* cr, int f) {
                   DogPose pose;
                   pose.scale = goneScale[f];
                   pose.squash = goneSquash[f];
                   pose.puff = gonePuff[f];
                   pose.mood = Mood::Sad;
                   pose.ears = 0.6;
                   drawDog(cr, pose);
               });
    // Crouch, jump with a wag, land.
    writeStrip(out, {"dog_happy", "dog_happy", 3, cell, cell, "dog cheers: crouch, jump, land (3 frames, run twice)"},
               [](cairo_t* cr, int f) {
                   DogPose pose;
                   pose.mood = Mood::Happy;
                   static const double squash[3] = {1.12, 0.9, 1.03};
                   static const double lift[3] = {0, 14, 2};
                   static const double tail[3] = {-0.5, 0.6, -0.2};
                   pose.squash = squash[f];
                   pose.lift = lift[f];
                   pose.tail = tail[f];
                   drawDog(cr, pose);
               });
    // Head and ears sink, a tear runs; plus the empty "dog_sad.png".
    writeStrip(out,
               {"dog_sad",
                "dog_sad",
                3,
                cell,
                cell,
                "dog sulks: ears droop, a tear (3 frames, run twice); dog_sad.png is empty (the hidden dog)",
                {"dog_sad.png"}},
               [](cairo_t* cr, int f) {
                   if (f >= 3) return;
                   DogPose pose;
                   pose.mood = Mood::Sad;
                   pose.ears = 0.6 + 0.2 * f;
                   pose.squash = 1.0 + 0.03 * f;
                   pose.tear = 0.2 + 0.35 * f;
                   drawDog(cr, pose);
               });
}

// --- the launcher character --------------------------------------------------------------
// Cells of 136 x 224 px (68 x 112 design units) centred on the launcher
// point (160, 100): the top edge is 14 units under the firing point, so the
// raised paws cradle the loaded bubble; everything below about 50 px under
// the centre stands behind the middle basket.

struct FattyTone {
    Color fur, belly, accent;  // accent: ears' insides and the scarf
    bool scarf;
};

constexpr double FATTY_FEET = 112;  // px below the centre: the cell's bottom edge

// A tall round body with the bubble resting above its head between two
// raised paws. The body squashes and stretches about its feet; the paws
// move less, so they stay inside the cell.
void drawFatty(cairo_t* cr, const FattyTone& tone, double stretch, double pawLift) {
    const Color line = darken(tone.fur, 0.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto bodyY = [stretch](double y) { return FATTY_FEET + (y - FATTY_FEET) * stretch; };
    const double sx = 1 / std::sqrt(stretch);
    const double pawY = -96 - pawLift;

    // Arms from the shoulders up to the paws, behind the body.
    for (double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, side * 44 * sx, bodyY(-24));
        cairo_curve_to(cr, side * 60 * sx, bodyY(-62), side * 42, pawY + 10, side * 27, pawY);
        setSource(cr, line);
        cairo_set_line_width(cr, 21);
        cairo_stroke_preserve(cr);
        setSource(cr, tone.fur);
        cairo_set_line_width(cr, 16);
        cairo_stroke(cr);
    }

    cairo_save(cr);
    cairo_translate(cr, 0, FATTY_FEET);
    cairo_scale(cr, sx, stretch);
    cairo_translate(cr, 0, -FATTY_FEET);
    // The egg-round body, lit from the top left, and a tuft on top.
    auto body = [](cairo_t* k) { ellipsePath(k, 0, -4, 54, 80); };
    softShadow(cr, body);
    body(cr);
    fillRadial(cr, -20, -40, 4, 0, -4, 84, {{0, lighten(tone.fur, 0.4)}, {0.65, tone.fur}, {1, darken(tone.fur, 0.22)}},
               true);
    setSource(cr, line);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = -1; i <= 1; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, i * 5, -82);
        cairo_curve_to(cr, i * 7, -92, i * 12 + 4, -96, i * 12 + 8, -93);
        setSource(cr, line);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    ellipsePath(cr, 0, 34, 36, 34);
    fillVertical(cr, 0, 68, {{0, lighten(tone.belly, 0.3)}, {1, tone.belly}});
    if (tone.scarf) {
        cairo_new_path(cr);
        cairo_move_to(cr, -50, -6);
        cairo_curve_to(cr, -20, 10, 20, 10, 50, -6);
        setSource(cr, darken(tone.accent, 0.35));
        cairo_set_line_width(cr, 13);
        cairo_stroke_preserve(cr);
        setSource(cr, tone.accent);
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
    }
    // Face: big eyes looking up at the bubble, rosy cheeks, a puffed "o".
    for (double side : {-1.0, 1.0}) {
        const double ex = side * 18 - 2, ey = -44;
        ellipsePath(cr, ex, ey, 10, 12);
        outlined(cr, palette::kWhite, darken(tone.fur, 0.6), 2);
        circlePath(cr, ex - 2, ey - 4, 6.5);
        setSource(cr, hex(0x2a1a22));
        cairo_fill(cr);
        circlePath(cr, ex - 4, ey - 7, 2.4);
        setSource(cr, palette::kWhite);
        cairo_fill(cr);
        ellipsePath(cr, side * 34, -24, 8, 5);
        setSource(cr, hex(0xff5a7a, 0.35));
        cairo_fill(cr);
    }
    ellipsePath(cr, -1, -22, 6, 7);
    outlined(cr, hex(0x8a2a3a), darken(tone.fur, 0.6), 2);
    drawSphereGloss(cr, 0, -4, 52);
    cairo_restore(cr);

    // Paws, in front of the bubble's lower edge.
    for (double side : {-1.0, 1.0}) {
        const double px = side * 27;
        circlePath(cr, px, pawY, 11);
        fillRadial(cr, px - 4, pawY - 4, 1, px, pawY, 11, {{0, lighten(tone.fur, 0.45)}, {1, tone.fur}}, true);
        setSource(cr, line);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        circlePath(cr, px, pawY + 2, 4);
        setSource(cr, withAlpha(tone.accent, 0.8));
        cairo_fill(cr);
    }
}

void writeFatty(Output& out, const std::string& name, const FattyTone& tone, const std::string& what) {
    // Rest, squash, stretch as it throws, overshoot, settle, rest.
    static const double stretch[6] = {1.0, 0.9, 1.07, 0.97, 1.02, 1.0};
    static const double paws[6] = {0, -5, 4, 1, 0, 0};
    writeStrip(out, {name, name, 6, 136, 224, what},
               [&](cairo_t* cr, int f) { drawFatty(cr, tone, stretch[f], paws[f]); });
}

}  // namespace

void writeCharacterArt(Output& out) {
    writeDog(out);
    writeFatty(out, "fatty", {hex(0xf59ab8), hex(0xfff0f4), hex(0xe0607e), false},
               "launcher character, first map: pink, paws raised to the loaded bubble (6 frames)");
    writeFatty(out, "fatty_2", {hex(0x8fcdf0), hex(0xf2fbff), hex(0xf0a020), true},
               "launcher character, second map: sky blue with a scarf (6 frames)");
}

}  // namespace art
