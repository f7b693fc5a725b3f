#pragma once
// The desktop program's viewing scenes (`--demo NAME`), shown instead of the
// game. "rope": a rope hung slack between two pegs, and a ninja swinging
// from an anchor on a rope of its own, in a physics world of the scene's
// own. Nothing of the game's screens runs.
#include <string>

namespace RopeDemo {

// The scene names `--demo` takes.
bool isKnown(const std::string& name);
const char* knownNames();

// Sets the design resolution, content scale and search paths as the game
// does, then runs the named scene. False (with a log line) for an unknown
// name.
bool start(const std::string& name);

// The pegs and the anchor, in design units (tests look there).
struct Layout {
    static constexpr float PEG_LEFT_X = 70, PEG_RIGHT_X = 250, PEG_Y = 400;
    static constexpr float ANCHOR_X = 160, ANCHOR_Y = 300;
};

}  // namespace RopeDemo
