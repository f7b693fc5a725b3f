#pragma once
// EBU R128 loudness of a mono buffer (libebur128) and the normalisation that
// brings a sound to a loudness target with its true peak under a ceiling: a
// gain, then a look-ahead peak limiter where the gain alone would pass the
// ceiling, repeated until both hold.
#include "Synth.h"

namespace snd {

struct Loudness {
    double integrated = -100;    // LUFS, gated, over the whole sound
    double momentaryMax = -100;  // LUFS, the loudest 400 ms window
    double shortTermMax = -100;  // LUFS, the loudest 3 s window
    double truePeak = -100;      // dBTP
};

// `loop`: the sound repeats, so its start follows its end (a loop is
// measured over two passes, its second one counted).
Loudness measureLoudness(const Buffer& buf, bool loop = false);

enum class LoudnessMeasure { Integrated, MomentaryMax };

struct LoudnessTarget {
    LoudnessMeasure measure;
    double lufs;        // the loudness to reach
    double truePeakDb;  // the ceiling the true peak stays under
};

// What the game's sounds are normalised to. Effects last well under the
// 3 s of the short-term window, so their loudest 400 ms is what evens them
// out; the encoder may lift a true peak a few tenths, hence the margin.
constexpr LoudnessTarget kEffectLoudness{LoudnessMeasure::MomentaryMax, -16.0, -1.5};
constexpr LoudnessTarget kMusicLoudness{LoudnessMeasure::Integrated, -16.0, -1.5};
// What a shipped (encoded) file must measure: the target within these.
constexpr double kEffectToleranceLu = 0.5;
constexpr double kMusicToleranceLu = 1.0;
constexpr double kShippedTruePeakDb = -1.0;

// Scales and, where needed, limits `buf` in place to the target. A loop is
// limited as a circle, so its join stays seamless; its length never changes.
void normaliseLoudness(Buffer& buf, const LoudnessTarget& target, bool loop = false);

}  // namespace snd
