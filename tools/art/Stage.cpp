// Stage art: the small map pictures of the nine themes and the level
// backgrounds.
#include <string>

#include "ArtTool.h"

using namespace artkit;

namespace art {

// Draws every theme twice through drawThemeScene: with calm off for the framed small map, and with
// calm on for the level background, whose bottom fifth becomes plain ground.
void writeStageArt(Output& out) {
    for (int theme = 0; theme < kThemeCount; ++theme) {
        Canvas small(360, 260);
        cairo_t* cr = small.cr();
        auto frame = [](cairo_t* c) { roundedRectPath(c, 8, 8, 340, 240, 26); };
        softShadow(cr, frame);
        cairo_save(cr);
        // Clipping uses the path up, so the frame is laid again after the restore for the border.
        frame(cr);
        cairo_clip(cr);
        cairo_translate(cr, 8, 8);
        drawThemeScene(cr, 340, 240, theme, false);
        cairo_restore(cr);
        // With the clip gone both strokes show in full: the white line reaches 4 px to each side
        // of the edge and the 3 px brown one runs along its middle.
        frame(cr);
        cairo_set_line_width(cr, 8);
        setSource(cr, palette::kWhite);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 3);
        setSource(cr, withAlpha(palette::kBrown, 0.6));
        cairo_stroke(cr);
        out.png(small, "smallMap" + std::to_string(theme) + ".png",
                std::string("small picture of stage ") + std::to_string(theme) + " (" + themeName(theme) + ")");

        Canvas bg(640, 960);
        drawThemeScene(bg.cr(), 640, 960, theme, true);
        out.jpg(bg, "game_bg" + std::to_string(theme) + ".jpg",
                std::string("level background, ") + themeName(theme) + "; calm bottom fifth");
    }
}

}  // namespace art
