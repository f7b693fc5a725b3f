#pragma once
// The game's sound effects, each made by its own recipe.
#include <string>
#include <vector>

#include "Synth.h"

namespace snd {

struct Effect {
    std::string file;  // name in the sound table, e.g. "button.mp3"
    Buffer samples;    // normalised, ready to encode
};

// Every effect of the sound table (the four music loops excluded).
std::vector<Effect> makeEffects();
// Their file names, without making them.
std::vector<std::string> effectFiles();

}  // namespace snd
