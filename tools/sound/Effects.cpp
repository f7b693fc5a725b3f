/*
 * Synthesises the game's sound effects from code. recipes() pairs each file name with a function
 * that layers voices, noise and bells into a buffer; the helpers above it are shapes that recipes
 * share. makeEffects runs every recipe on an empty buffer, trims it and sets its loudness, while
 * effectFiles gives only the names, so the two agree on files and order. Times are in seconds, and
 * random details come from fixed seeds. Filters act on what the buffer holds at that moment, so
 * the order of steps in a recipe counts.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "Loudness.h"

namespace snd {
namespace {

// Frequently used shapes.
Voice blip(double start, double length, double f0, double f1, double amp, Wave wave = Wave::Sine, double decay = 0) {
    // Fills in a plain voice that callers may still change before playing it: open_stage and
    // dog_sad put a slower attack in place of the 2 ms set here.
    Voice v;
    v.start = start;
    v.length = length;
    v.f0 = f0;
    v.f1 = f1;
    v.amp = amp;
    v.wave = wave;
    v.decay = decay;
    v.attack = 0.002;
    // The release is a fifth of the length but at least 15 ms: 0.05 s gets 0.015, 1.2 s gets 0.24.
    v.release = std::max(0.015, length * 0.2);  // long notes fade out, never cut
    return v;
}

// A juicy pop: a quick upward-then-down sine blip with a click of noise
// and a few droplets.
void pop(Buffer& b, double start, double pitch, int droplets, uint64_t seed) {
    play(b, blip(start, 0.05, pitch * 0.7, pitch * 1.6, 0.6, Wave::Sine, 0.03));
    play(b, blip(start, 0.04, pitch * 1.4, pitch * 2.6, 0.2, Wave::Triangle, 0.02));
    noiseBurst(b, start, 0.02, 3000, 1500, FilterMode::BandPass, 0.35, 0.0005, 0.006, seed, 1.2);
    Rng rng(seed);
    for (int i = 0; i < droplets; ++i) {
        // The random gap is drawn afresh and multiplied by i, so droplet 0 comes at exactly 35 ms,
        // droplet 1 at 60 to 80 ms and droplet 2 at 85 to 125 ms.
        double t = start + 0.035 + i * rng.range(0.025, 0.045);
        double f = pitch * rng.range(1.2, 2.2);
        play(b, blip(t, 0.035, f, f * 1.5, 0.22, Wave::Sine, 0.015));
    }
}

void coin(Buffer& b, double start, double amp) {
    play(b, blip(start, 0.07, 987.8, -1, amp, Wave::Square, 0));
    // The second note starts just as the first ends, a fourth higher, and rings for 0.25 s.
    Voice hi = blip(start + 0.07, 0.25, 1318.5, -1, amp, Wave::Square, 0.12);
    play(b, hi);
}

void arpeggio(Buffer& b, double start, const std::vector<double>& notes, double step, double amp, double decay,
              bool bells) {
    // Each FM note outlasts its step so the notes overlap: a step of 0.08 with a decay of 0.18
    // gives 0.3 s.
    for (size_t i = 0; i < notes.size(); ++i) {
        double t = start + i * step;
        if (bells)
            bell(b, t, midiHz(notes[i]), amp, decay);
        else
            fm(b, t, step * 1.5 + decay, midiHz(notes[i]), 1.0, 1.6, amp, decay);
    }
}

void sparkle(Buffer& b, double start, double length, int count, double baseHz, uint64_t seed, double amp = 0.12) {
    // length bounds only where the bells start, so the last ones ring on past it. Pitches spread
    // upward from baseHz: 2400 gives 2400 to 5280 Hz.
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double t = start + rng.unit() * length;
        bell(b, t, baseHz * rng.range(1.0, 2.2), amp, 0.08, false);
    }
}

void whoosh(Buffer& b, double start, double length, double f0, double f1, double amp, uint64_t seed) {
    noiseBurst(b, start, length, f0, f1, FilterMode::BandPass, amp, length * 0.45, 0, seed, 1.4);
}

// "Boing": a spring, pitch bending up with a wobble.
void boing(Buffer& b, double start, double pitch, double amp) {
    // 18 Hz over 0.22 s makes about four wobbles. The low thump keeps its pitch whatever the
    // spring's, and only its level follows amp.
    Voice v = blip(start, 0.22, pitch, pitch * 1.9, amp, Wave::Triangle, 0.12);
    v.vibratoHz = 18;
    v.vibratoDepth = 0.9;
    play(b, v);
    play(b, blip(start, 0.03, 180, 90, amp * 0.6, Wave::Sine, 0.02));
}

using Recipe = std::function<void(Buffer&)>;

struct Entry {
    std::string file;
    Recipe make;
};

// Builds the table anew on each call and renders nothing. Recipes made in a loop capture i by
// value, because they run after the loop has ended.
std::vector<Entry> recipes() {
    std::vector<Entry> list;
    auto add = [&](const std::string& file, Recipe r) { list.push_back({file, std::move(r)}); };

    add("bubble_fire1.mp3", [](Buffer& b) {
        play(b, blip(0, 0.09, 300, 950, 0.55, Wave::Triangle, 0.06));
        noiseBurst(b, 0, 0.08, 1200, 4000, FilterMode::BandPass, 0.25, 0.01, 0.03, 11);
    });
    add("bubble_fire2.mp3", [](Buffer& b) {
        play(b, blip(0, 0.12, 520, 240, 0.6, Wave::Sine, 0.07));
        play(b, blip(0.01, 0.08, 1040, 480, 0.12, Wave::Sine, 0.05));
    });
    add("bubble_fire3.mp3", [](Buffer& b) {
        play(b, blip(0, 0.06, 420, 1400, 0.5, Wave::Triangle, 0.04));
        play(b, blip(0.055, 0.06, 560, 1800, 0.45, Wave::Triangle, 0.04));
        noiseBurst(b, 0, 0.1, 2000, 6000, FilterMode::BandPass, 0.2, 0.01, 0.04, 12);
    });
    add("bubble_collide.mp3", [](Buffer& b) {
        play(b, blip(0, 0.07, 260, 170, 0.7, Wave::Sine, 0.035));
        noiseBurst(b, 0, 0.03, 900, 500, FilterMode::LowPass, 0.4, 0.0005, 0.01, 13);
    });
    add("edge_collide.mp3", [](Buffer& b) {
        // A soft woody knock: resonant band-passed click.
        noiseBurst(b, 0, 0.04, 1100, 900, FilterMode::BandPass, 1.2, 0.0005, 0.012, 14, 6);
        play(b, blip(0, 0.05, 820, 700, 0.3, Wave::Sine, 0.015));
    });
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "bubble_break%02d.mp3", i + 1);
        add(name, [i](Buffer& b) {
            // More removed bubbles: higher pitch and more droplets.
            double pitch = 520 * std::pow(2.0, i * 3 / 12.0);
            // The pitch rises three semitones a step, from 520 Hz at i = 0 to 1040 at i = 4, with
            // one to five droplets.
            pop(b, 0, pitch, 1 + i, 20 + i);
            // 1.26 is about four semitones. The test on i also keeps the droplet count at one or
            // more.
            if (i >= 2) pop(b, 0.06, pitch * 1.26, i - 1, 30 + i);
            if (i >= 4) sparkle(b, 0.1, 0.2, 4, pitch * 2, 40);
        });
    }
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "drop_basket%02d.mp3", i + 1);
        add(name, [i](Buffer& b) {
            // Richer baskets ring higher and with more notes.
            const double notes[3][3] = {{88, 0, 0}, {91, 96, 0}, {96, 100, 103}};
            // Stops at n = i, so the zeros that fill the short rows are never played.
            for (int n = 0; n <= i; ++n) bell(b, n * 0.07, midiHz(notes[i][n]), 0.35, 0.22 + 0.05 * i);
            if (i == 2) sparkle(b, 0.15, 0.3, 6, 2600, 50);
        });
    }
    add("surprise_01.mp3", [](Buffer& b) {
        arpeggio(b, 0, {72, 76, 79}, 0.08, 0.4, 0.18, false);
        // Lands at 0.24 s, where a fourth arpeggio step would fall, and completes the octave from
        // 72 to 84.
        fm(b, 0.24, 0.45, midiHz(84), 2.0, 1.2, 0.35, 0.3);
        sparkle(b, 0.25, 0.45, 8, 2200, 61);
    });
    add("surprise_02.mp3", [](Buffer& b) {
        arpeggio(b, 0, {72, 76, 79, 84, 88, 91}, 0.06, 0.38, 0.16, false);
        for (double n : {84.0, 88.0, 91.0}) fm(b, 0.36, 0.8, midiHz(n), 2.0, 1.0, 0.22, 0.5);
        sparkle(b, 0.3, 0.9, 16, 2400, 62);
        whoosh(b, 0, 0.4, 600, 5000, 0.25, 63);
    });
    add("final_fire.mp3", [](Buffer& b) {
        play(b, blip(0, 0.25, 400, 2400, 0.45, Wave::Triangle, 0.2));
        whoosh(b, 0, 0.25, 800, 6000, 0.3, 64);
        sparkle(b, 0.15, 0.2, 4, 3000, 65);
    });
    add("level_select.mp3", [](Buffer& b) {
        whoosh(b, 0, 0.2, 500, 3000, 0.3, 70);
        bell(b, 0.12, midiHz(84), 0.35, 0.2);
        bell(b, 0.22, midiHz(91), 0.35, 0.3);
    });
    add("button.mp3", [](Buffer& b) {
        play(b, blip(0, 0.025, 1300, 900, 0.5, Wave::Sine, 0.012));
        noiseBurst(b, 0, 0.01, 4000, 3000, FilterMode::BandPass, 0.15, 0.0005, 0.003, 71);
    });
    add("thunder.mp3", [](Buffer& b) {
        // Distant, soft: a crack, then a low rumble that rolls off.
        noiseBurst(b, 0, 0.12, 3000, 800, FilterMode::LowPass, 0.6, 0.002, 0.05, 72);
        // Two slow-rising layers overlap, from 0.05 to 1.65 s and from 0.4 to 1.4 s, so the rumble
        // swells a second time.
        noiseBurst(b, 0.05, 1.6, 400, 90, FilterMode::LowPass, 1.4, 0.08, 0.5, 73, 0.9);
        noiseBurst(b, 0.4, 1.0, 250, 70, FilterMode::LowPass, 1.0, 0.1, 0.35, 74, 0.9);
        play(b, blip(0.05, 1.2, 60, 38, 0.35, Wave::Sine, 0.5));
    });
    add("item_select.mp3", [](Buffer& b) {
        play(b, blip(0, 0.06, midiHz(88), -1, 0.4, Wave::Triangle, 0.05));
        play(b, blip(0.07, 0.1, midiHz(93), -1, 0.4, Wave::Triangle, 0.07));
    });
    for (int i = 0; i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ninja_jump%02d.mp3", i + 1);
        add(name, [i](Buffer& b) {
            // Each hit in a row climbs a whole tone.
            double pitch = 260 * std::pow(2.0, i * 2 / 12.0);
            boing(b, 0, pitch, 0.5);
            // Sparkles join from the sixth jump, two of them at first and six by the tenth.
            if (i >= 5) sparkle(b, 0.05, 0.15, i - 3, pitch * 4, 80 + i);
        });
    }
    add("payment_succeed.mp3", [](Buffer& b) {
        // Each coin lasts 0.32 s but the next starts after 0.06, so all five overlap, each at a
        // lower level than the single coin of coin_break.
        for (int i = 0; i < 5; ++i) coin(b, i * 0.06, 0.2);
        for (double n : {72.0, 76.0, 79.0, 84.0}) fm(b, 0.35, 0.7, midiHz(n), 1.0, 1.2, 0.2, 0.45);
        sparkle(b, 0.35, 0.6, 10, 2500, 90);
    });
    add("swap_bubble.mp3", [](Buffer& b) {
        whoosh(b, 0, 0.16, 1500, 400, 0.35, 91);
        play(b, blip(0.02, 0.05, 900, 1200, 0.35, Wave::Sine, 0.03));
        play(b, blip(0.09, 0.05, 1200, 700, 0.35, Wave::Sine, 0.03));
    });
    add("coin_break.mp3", [](Buffer& b) {
        coin(b, 0, 0.35);
        sparkle(b, 0.05, 0.2, 3, 3200, 92);
    });
    add("bubble_bomb.mp3", [](Buffer& b) {
        play(b, blip(0, 0.5, 110, 32, 0.9, Wave::Sine, 0.25));
        noiseBurst(b, 0, 0.7, 2500, 120, FilterMode::LowPass, 1.3, 0.002, 0.25, 93);
        noiseBurst(b, 0, 0.05, 5000, 2000, FilterMode::BandPass, 0.5, 0.001, 0.02, 94);
    });
    add("ice_break.mp3", [](Buffer& b) {
        noiseBurst(b, 0, 0.08, 6000, 3000, FilterMode::HighPass, 0.6, 0.0005, 0.03, 95);
        Rng rng(96);
        for (int i = 0; i < 9; ++i) {
            double t = rng.range(0, 0.25);
            // Sharing t ties each bell to its own tick of noise, and 97 + i gives every tick a
            // different seed.
            bell(b, t, rng.range(2500, 5200), 0.16, 0.06, false);
            noiseBurst(b, t, 0.02, 7000, 5000, FilterMode::HighPass, 0.25, 0.0005, 0.006, 97 + i);
        }
    });
    add("pulse_fire.mp3", [](Buffer& b) {
        for (int i = 0; i < 3; ++i) {
            Voice v = blip(i * 0.11, 0.14, 180 + i * 60, 520 + i * 120, 0.5, Wave::Square, 0.08);
            v.pulseWidth = 0.3;
            play(b, v);
        }
        // Takes the edge off the square waves; the whoosh is added afterwards so it stays
        // unfiltered.
        lowPass(b, 2500);
        whoosh(b, 0, 0.35, 400, 2500, 0.2, 98);
    });
    add("ninja_appear.mp3", [](Buffer& b) {
        whoosh(b, 0, 0.22, 500, 4000, 0.5, 100);
        play(b, blip(0.18, 0.08, 500, 900, 0.35, Wave::Triangle, 0.05));
        noiseBurst(b, 0.2, 0.12, 1500, 600, FilterMode::LowPass, 0.5, 0.002, 0.05, 101);
    });
    add("ninja_disappear.mp3", [](Buffer& b) {
        noiseBurst(b, 0, 0.12, 1500, 600, FilterMode::LowPass, 0.5, 0.002, 0.05, 102);
        whoosh(b, 0.05, 0.25, 4000, 400, 0.5, 103);
        play(b, blip(0.02, 0.1, 800, 400, 0.3, Wave::Triangle, 0.06));
    });
    add("not_enough_coins.mp3", [](Buffer& b) {
        // A gentle "uh-uh": two soft falling tones.
        Voice a = blip(0, 0.12, midiHz(64), -1, 0.35, Wave::Square, 0.1);
        // Begins 40 ms after the first tone ends and four semitones lower, then slides down one
        // more.
        Voice c = blip(0.16, 0.2, midiHz(60), midiHz(59), 0.35, Wave::Square, 0.14);
        play(b, a);
        play(b, c);
        lowPass(b, 1400);
    });
    add("virus_break.mp3", [](Buffer& b) {
        Rng rng(104);
        for (int i = 0; i < 4; ++i) {
            double t = i * 0.08;
            // The two ranges do not meet, so whatever is drawn the pitch falls.
            Voice v = blip(t, 0.1, rng.range(200, 320), rng.range(90, 140), 0.45, Wave::Sine, 0.06);
            v.vibratoHz = 30;
            v.vibratoDepth = 2;
            play(b, v);
        }
        fm(b, 0, 0.4, 150, 1.5, 4, 0.25, 0.15);
        noiseBurst(b, 0, 0.3, 800, 300, FilterMode::BandPass, 0.3, 0.01, 0.1, 105, 2);
    });
    add("rainbow_break.mp3", [](Buffer& b) {
        const double scale[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96};
        // A major pentatonic scale over two octaves, whose notes blend while the bells overlap.
        // The count of 11 must match the table.
        for (int i = 0; i < 11; ++i) bell(b, i * 0.045, midiHz(scale[i]), 0.26, 0.2);
        sparkle(b, 0.2, 0.6, 12, 3000, 106);
        pop(b, 0, 900, 3, 107);
    });
    add("game_win.mp3", [](Buffer& b) {
        // A rising arpeggio into a held major chord.
        arpeggio(b, 0, {60, 64, 67, 72, 76, 79}, 0.1, 0.34, 0.2, false);
        for (double n : {72.0, 76.0, 79.0, 84.0}) fm(b, 0.62, 1.2, midiHz(n), 1.0, 1.4, 0.2, 0.7);
        play(b, blip(0.62, 1.0, midiHz(48), -1, 0.3, Wave::Triangle, 0.6));
        sparkle(b, 0.6, 1.0, 14, 2400, 108);
    });
    add("game_failed.mp3", [](Buffer& b) {
        // A gentle falling figure, soft and round.
        const double notes[] = {67, 65, 64, 62, 60};
        // The first four notes last 0.25 s at a spacing of 0.22, so they run together; the fifth
        // is held. The bass below meets it at 0.88 s, four spacings in.
        for (int i = 0; i < 5; ++i)
            fm(b, i * 0.22, i == 4 ? 0.9 : 0.25, midiHz(notes[i]), 1.0, 0.8, 0.32, i == 4 ? 0.6 : 0.25);
        play(b, blip(0.88, 0.9, midiHz(48), -1, 0.25, Wave::Sine, 0.6));
    });
    add("score_star.mp3", [](Buffer& b) {
        bell(b, 0, midiHz(96), 0.35, 0.3);
        bell(b, 0.05, midiHz(103), 0.25, 0.3);
        sparkle(b, 0.05, 0.4, 8, 3200, 109);
    });
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "level_star%d.mp3", i + 1);
        add(name, [i](Buffer& b) {
            // One note of a major triad per file, so stars one, two and three played in turn spell
            // the chord.
            const double notes[] = {84, 88, 91};
            whoosh(b, 0, 0.12, 800, 3000, 0.25, 110 + i);
            bell(b, 0.08, midiHz(notes[i]), 0.4, 0.3 + 0.1 * i);
            bell(b, 0.08, midiHz(notes[i] + 12), 0.15, 0.2);
            play(b, blip(0.08, 0.08, 120, 60, 0.35, Wave::Sine, 0.05));
            if (i == 2) sparkle(b, 0.15, 0.5, 10, 2800, 113);
        });
    }
    add("level_score.mp3", [](Buffer& b) { play(b, blip(0, 0.018, 1900, 2100, 0.4, Wave::Sine, 0.008)); });
    add("award_coins.mp3", [](Buffer& b) {
        Rng rng(114);
        // The jitter of up to 20 ms is less than the 70 ms spacing, so the coins stay in order.
        for (int i = 0; i < 8; ++i) coin(b, i * 0.07 + rng.range(0, 0.02), 0.16);
        sparkle(b, 0.1, 0.6, 8, 3000, 115);
    });
    add("open_level.mp3", [](Buffer& b) {
        play(b, blip(0, 0.08, 500, 800, 0.4, Wave::Sine, 0.05));
        bell(b, 0.1, midiHz(88), 0.35, 0.25);
        bell(b, 0.18, midiHz(95), 0.3, 0.3);
        sparkle(b, 0.2, 0.3, 5, 3000, 116);
    });
    add("open_stage.mp3", [](Buffer& b) {
        // A short brass-like fanfare: filtered saws.
        Buffer brass;
        // Each row is start, length and MIDI note.
        const double line[][3] = {{0, 0.12, 67}, {0.14, 0.12, 67}, {0.28, 0.12, 72}, {0.44, 0.8, 76}};
        for (const auto& n : line) {
            // Two saws 0.16 semitones apart beat slowly against each other, which thickens the
            // note: near 392 Hz they differ by about 3.6 Hz.
            for (double detune : {-0.08, 0.08}) {
                Voice v = blip(n[0], n[1], midiHz(n[2] + detune), -1, 0.22, Wave::Saw, 0);
                v.attack = 0.02;
                v.release = 0.12;
                play(brass, v);
            }
        }
        for (double n : {60.0, 64.0, 67.0}) {
            Voice v = blip(0.44, 0.8, midiHz(n), -1, 0.14, Wave::Saw, 0);
            v.attack = 0.03;
            v.release = 0.3;
            play(brass, v);
        }
        // The brass has a buffer of its own so that only it is filtered; the kick and sparkle go
        // in after the copy, which replaces all that b held.
        lowPass(brass, 2200, 0.9);
        b = brass;
        kick(b, 0.44, 0.5);
        sparkle(b, 0.45, 0.8, 12, 2600, 117);
    });
    add("readygo.mp3", [](Buffer& b) {
        play(b, blip(0, 0.14, 660, -1, 0.4, Wave::Square, 0.12));
        play(b, blip(0.45, 0.14, 660, -1, 0.4, Wave::Square, 0.12));
        play(b, blip(0.9, 0.35, 1320, -1, 0.4, Wave::Square, 0.25));
        lowPass(b, 3500);
        sparkle(b, 0.9, 0.3, 5, 2600, 118);
    });
    add("dog_happy.mp3", [](Buffer& b) {
        for (int i = 0; i < 2; ++i) {
            // A fresh buffer per bark, so the filter below runs over each bark once and not again
            // over the first.
            Buffer bark;
            Voice v = blip(0, 0.09, 420 + i * 80, 700 + i * 120, 0.5, Wave::Saw, 0.06);
            play(bark, v);
            noiseBurst(bark, 0, 0.05, 1500, 1200, FilterMode::BandPass, 0.2, 0.002, 0.02, 119 + i);
            lowPass(bark, 1800, 1.5);
            size_t at = static_cast<size_t>((i * 0.17) * kRate);
            // b must reach the end of the bark before the add, or it would write past the end. It
            // only grows, filled with silence, and adding keeps whatever the first bark left
            // there.
            if (b.size() < at + bark.size()) b.resize(at + bark.size(), 0.0f);
            for (size_t k = 0; k < bark.size(); ++k) b[at + k] += bark[k];
        }
    });
    add("dog_sad.mp3", [](Buffer& b) {
        Voice v = blip(0, 0.6, 820, 430, 0.4, Wave::Triangle, 0.5);
        v.vibratoHz = 6;
        v.vibratoDepth = 0.5;
        v.attack = 0.05;
        play(b, v);
        Voice w = blip(0.65, 0.25, 520, 400, 0.25, Wave::Triangle, 0.2);
        w.vibratoHz = 6;
        w.vibratoDepth = 0.4;
        play(b, w);
        lowPass(b, 2000);
    });
    add("spider_virus.mp3", [](Buffer& b) {
        const double notes[] = {71, 70, 69, 68};
        for (int i = 0; i < 4; ++i) {
            // Falls by semitones from 71 to 68, each note sliding a further half semitone.
            Voice v = blip(i * 0.1, 0.09, midiHz(notes[i]), midiHz(notes[i] - 0.5), 0.35, Wave::Square, 0.07);
            v.vibratoHz = 25;
            v.vibratoDepth = 0.6;
            v.pulseWidth = 0.25;
            play(b, v);
        }
        lowPass(b, 2400);
        // Added after the filter, so its overtones are kept; it starts with the last of the four
        // notes.
        fm(b, 0.3, 0.3, 110, 3.5, 5, 0.3, 0.15);
    });
    return list;
}

}  // namespace

std::vector<std::string> effectFiles() {
    std::vector<std::string> files;
    for (const Entry& entry : recipes()) files.push_back(entry.file);
    return files;
}

std::vector<Effect> makeEffects() {
    std::vector<Effect> effects;
    for (const Entry& entry : recipes()) {
        Effect e{entry.file, {}};
        entry.make(e.samples);
        // Trimmed first so that the gain is worked out on the samples that ship.
        trimSilence(e.samples);
        // The levels in a recipe set only the balance between its layers; the effect's overall
        // loudness is decided here.
        normaliseLoudness(e.samples, kEffectLoudness);
        effects.push_back(std::move(e));
    }
    return effects;
}

}  // namespace snd
