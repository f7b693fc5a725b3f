#pragma once
// Checks the shipped sounds as the game will play them: every encoded file
// is decoded again (lame --decode, which honours the gapless tag) and
// measured. Prints one line of figures per file; false when any file misses
// its loudness or true-peak target, or a loop is not exactly its bars long.
#include <string>

#include "Synth.h"

namespace snd {

// Decodes an MP3 into `samples` (through a WAV at `wav`); false, with a
// line printed, when that fails.
bool decodeMp3(const std::string& lame, const std::string& mp3, const std::string& wav, Buffer& samples);

bool checkShippedSounds(const std::string& outDir, const std::string& workDir, const std::string& lame);

}  // namespace snd
