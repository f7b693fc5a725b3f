#pragma once
// The four music loops: map and three stage moods. Each loop is rendered
// into a buffer of exactly its bar length; notes and echoes that ring past
// the end wrap around to the start, so the loop joins without a gap or click.
#include <string>
#include <vector>

#include "Synth.h"

namespace snd {

struct Loop {
    std::string file;  // "map_bg.mp3", "stage1.mp3", ...
    Buffer samples;
    double bpm;
    int bars;
};

std::vector<Loop> makeMusic();

// Each loop's file, tempo and bars, without rendering it.
struct LoopShape {
    std::string file;
    double bpm;
    int bars;
    // Its exact length in samples.
    size_t samples() const;
};
std::vector<LoopShape> musicShapes();

}  // namespace snd
