#pragma once
// The art generator: draws the game's images into the resource directory.
#include <functional>
#include <string>
#include <vector>

#include "artkit/ArtKit.h"

namespace art {

// Where images go, and the record of what was written (for the listing).
class Output {
public:
    explicit Output(std::string dir) : m_dir(std::move(dir)) {}
    bool png(const artkit::Canvas& canvas, const std::string& name, const std::string& what);
    bool jpg(const artkit::Canvas& canvas, const std::string& name, const std::string& what);
    // "<atlas>.png" and "<atlas>.plist" naming its pieces.
    bool atlas(const artkit::Canvas& canvas, const std::string& atlas, const std::vector<artkit::AtlasPiece>& pieces,
               const std::string& what);
    const std::string& dir() const { return m_dir; }
    bool failed() const { return m_failed; }
    void printListing() const;  // markdown table of every file written

private:
    struct Entry {
        std::string name, what;
        int width, height;
    };
    std::string m_dir;
    std::vector<Entry> m_entries;
    bool m_failed = false;
};

// The nine stage themes (meadow, seaside, forest, desert, snow, night city,
// volcano, sky castle, space), drawn into (0, 0, w, h). `calm` keeps the
// bottom fifth quiet for the play field.
constexpr int kThemeCount = 9;
void drawThemeScene(cairo_t* cr, double w, double h, int theme, bool calm);
const char* themeName(int theme);

// A small four-point white sparkle.
void sparkleAt(cairo_t* cr, double x, double y, double size);

// Draws frame `frame` of an animation with the cell's centre at (0, 0), in
// pixels, y down.
using FrameDraw = std::function<void(cairo_t* cr, int frame)>;

// An animation strip: frames "<prefix>0.png" .. "<prefix><count-1>.png" in
// cells of cellWidth x cellHeight pixels, written as the atlas `atlas`.
// `extra` names further pieces drawn by `draw` with the frame numbers
// count, count + 1, ... (single frames the code shows by name).
struct Strip {
    std::string atlas, prefix;
    int count, cellWidth, cellHeight;
    std::string what;
    std::vector<std::string> extra = {};
};
bool writeStrip(Output& out, const Strip& strip, const FrameDraw& draw);

void writeTitleArt(Output& out);      // menu, titles, logos, tap prompt, loading
void writeStoryArt(Output& out);      // story background, text frame, skip button
void writeUiArt(Output& out);         // panels, alert buttons, spinner, icons, stars, switches
void writeDigitAtlases(Output& out);  // number0..number5
void writeStageArt(Output& out);      // small maps and level backgrounds
void writePlayArt(Output& out);       // level frames, signs, pointers, badges, map clouds
void writeCharacterArt(Output& out);  // the dog and the launcher character, animated
void writeEffectArt(Output& out);     // pops, the bomb, smoke, thunder, the ceiling stars
void writeMapArt(Output& out);        // world-map pictures, bank textures, frame atlases, bars
void writeItemArt(Output& out);       // item badges (colour and grey), the item bag button
void writeRopeArt(Output& out);       // the rope segment that tiles along a swinging rope

}  // namespace art
