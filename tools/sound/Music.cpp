/*
 * Turns a table of songs into finished loops: render sizes one buffer per part from tempo and bar
 * count, lets the writers add their notes, then mixes the parts and normalises the sum. Melody,
 * bass, pad and arpeggio notes are rendered alone first and then added modulo the loop length, so
 * what rings past the end sounds at the start. Times are counted in eighth notes, eight to a bar,
 * and pitches in scale degrees that scaleNote turns into MIDI notes. Random choices come from
 * seeds built on the song's own, so a song renders the same way each time.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>

#include "Loudness.h"

namespace snd {
namespace {

enum class Lead { Marimba, Pluck, ElectricPiano, Chip };
enum class Groove { Light, Bouncy, Mellow, Driving };

// The chord list also sets the loop's length, one bar per entry. writeMelody has its own rules for
// the third and fourth group of four bars, so it takes sixteen entries to play the whole form.
struct Song {
    const char* file;
    double bpm;
    int tonic;  // MIDI note of the key's tonic (lead register)
    bool minor;
    std::vector<int> chords;  // scale degree (0-based) per bar
    Lead lead;
    Groove groove;
    // Picks the melody's motifs as well as its pitches and the drum noise, so a new value makes a
    // different tune.
    uint64_t seed;
};

// Adds `note` into the loop at `start` seconds, wrapping past the end.
void addWrapped(Buffer& loop, const Buffer& note, double start, double gain = 1.0) {
    size_t n = loop.size();
    // Needs a loop that is not empty, since the position is taken modulo its length. A note longer
    // than the loop overlaps itself.
    size_t at = static_cast<size_t>(std::lround(start * kRate)) % n;
    for (size_t i = 0; i < note.size(); ++i) loop[(at + i) % n] += static_cast<float>(note[i] * gain);
}

// Echo on a loop: processed over three copies, the middle one kept, so the
// tail of the last bar lands on the first.
void loopEcho(Buffer& loop, double delay, double feedback, double mix) {
    size_t n = loop.size();
    Buffer three(n * 3);
    for (size_t i = 0; i < n * 3; ++i) three[i] = loop[i % n];
    Buffer dry = three;
    echo(three, delay, feedback, mix);
    // The middle copy has a full pass behind it, and that is enough while the echo dies out within
    // one loop: a 0.75 s delay at feedback 0.3 is followed for about 2.9 s, against 32 s for 16
    // bars at 120 bpm. The tail that echo appends is not read.
    for (size_t i = 0; i < n; ++i) loop[i] = three[n + i];
}

int scaleNote(const Song& s, int degree) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[] = {0, 2, 3, 5, 7, 8, 10};
    // Rounding down, not toward zero, keeps step within 0 to 6 for negative degrees: -1 gives
    // octave -1 and step 6, in major -12 + 11, one semitone under the tonic.
    int octave = static_cast<int>(std::floor(degree / 7.0));
    int step = degree - octave * 7;
    return s.tonic + octave * 12 + (s.minor ? minor : major)[step];
}

// The note starts at 0 in a buffer of its own and the caller places it. The seed matters to Pluck
// alone, which also ignores `length`: it rings for 5 * 0.35 = 1.75 s, over the notes that follow.
Buffer leadNote(const Song& s, double freq, double length, uint64_t seed) {
    Buffer b;
    switch (s.lead) {
    case Lead::Marimba: {
        Voice v;
        v.f0 = freq;
        v.length = length;
        v.decay = 0.22;
        v.amp = 0.5;
        v.release = 0.08;
        play(b, v);
        // The same voice again, two octaves up. Its 0.04 s decay ends it long before the
        // fundamental, leaving a short knock at the onset.
        v.f0 = freq * 4;
        v.decay = 0.04;
        v.amp = 0.12;
        play(b, v);
        break;
    }
    case Lead::Pluck:
        pluck(b, 0, freq, 0.5, 0.35, seed);
        lowPass(b, 3800);
        break;
    case Lead::ElectricPiano:
        fm(b, 0, length + 0.2, freq, 1.0, 1.3, 0.45, 0.5);
        // Slightly off the octave: for 440 Hz this layer sits at 880.44 Hz and drifts slowly
        // against the 880 Hz overtone of the first.
        fm(b, 0, length + 0.2, freq * 2.001, 1.0, 0.3, 0.08, 0.25);
        break;
    case Lead::Chip: {
        Voice v;
        v.wave = Wave::Square;
        v.pulseWidth = 0.25;
        v.f0 = freq;
        v.length = length * 0.9;
        v.amp = 0.28;
        v.decay = 0.3;
        v.release = 0.03;
        v.vibratoHz = 5.5;
        v.vibratoDepth = 0.12;
        play(b, v);
        lowPass(b, 4200);
        break;
    }
    }
    return b;
}

// Melody: rhythm motifs in eighth notes (start, length), pitches chosen by
// a seeded walk that lands on chord tones on strong beats.
struct Step {
    int at, len;
};
// Steps stand in time order and each motif ends at eighth 8, the bar's end. writeMelody takes the
// last entry as the bar's last note, so the order matters.
const std::vector<std::vector<Step>> kMotifs = {
    {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}},
    {{0, 1}, {1, 1}, {2, 2}, {5, 1}, {6, 2}},
    {{0, 3}, {3, 1}, {4, 1}, {5, 1}, {6, 2}},
    {{0, 2}, {2, 2}, {4, 4}},
    {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 1}, {7, 1}},
};

void writeMelody(const Song& s, Buffer& lead, double eighth) {
    int bars = static_cast<int>(s.chords.size());
    int pitchDegree = 2;
    for (int bar = 0; bar < bars; ++bar) {
        // Four-bar phrases: A, A', B, A with a cadence. A and A' share
        // their first two bars exactly.
        int phrase = bar / 4, inPhrase = bar % 4;
        int section = (phrase == 2) ? 1 : 0;
        // Phrases 0 and 1 get equal seeds in their first two bars and part at the third through
        // the added 1000. Equal seeds repeat the motif and the random moves, but snapping also
        // reads the chord, so the notes match only where the chords do.
        uint64_t seed = s.seed * 131 + section * 17 + inPhrase * 5 + ((inPhrase >= 2 && phrase == 1) ? 1000 : 0);
        if (phrase == 3 && inPhrase >= 2) seed += 2000;
        Rng rng(seed);
        // With song seed 3, section 0 alternates motifs 3 and 4, and section 1 takes 0 and 1 (5 %
        // 5 and 6 % 5).
        const std::vector<Step>& motif = kMotifs[(s.seed + section * 2 + inPhrase % 2) % kMotifs.size()];
        // Starts at degree 2, 3 or 4, as the cast drops the fraction. Without this reset the walk
        // would carry on from the previous phrase, and bars with equal seeds would still differ.
        if (inPhrase == 0) pitchDegree = 2 + static_cast<int>(rng.range(0, 3));
        int root = s.chords[bar];
        bool last = bar == bars - 1;
        for (size_t i = 0; i < motif.size(); ++i) {
            const Step& step = motif[i];
            bool strong = step.at % 2 == 0;
            int move = static_cast<int>(std::lround(rng.range(-2.4, 2.4)));
            // Moves are at most two degrees. The snap below can step one past this range, to -2 or
            // 10, and the next note's clamp brings it back.
            pitchDegree = std::clamp(pitchDegree + move, -1, 9);
            if (strong) {
                // Snap to the nearest chord tone of this bar.
                int best = pitchDegree, bestDist = 99;
                for (int k = -2; k <= 2; ++k) {
                    int d = pitchDegree + k;
                    // The second modulo keeps the remainder positive when d lies below the root.
                    // Ties go to the lower tone, because a later candidate must be strictly
                    // nearer: over root 4, degree 5 is one away from both 4 and 6 and becomes 4.
                    int rel = ((d - root) % 7 + 7) % 7;
                    if ((rel == 0 || rel == 2 || rel == 4) && std::abs(k) < bestDist) {
                        best = d;
                        bestDist = std::abs(k);
                    }
                }
                pitchDegree = best;
            }
            int len = step.len;
            if (last && i == motif.size() - 1) pitchDegree = 0;  // cadence home
            // Holds the closing note for the rest of the bar, whichever motif was picked.
            if (last && i == motif.size() - 1) len = 8 - step.at;
            double start = (bar * 8 + step.at) * eighth;
            Buffer note = leadNote(s, midiHz(scaleNote(s, pitchDegree)), len * eighth * 0.95, seed + i);
            addWrapped(lead, note, start);
        }
    }
}

void writeHarmony(const Song& s, Buffer& bass, Buffer& pad, double eighth) {
    int bars = static_cast<int>(s.chords.size());
    for (int bar = 0; bar < bars; ++bar) {
        int root = s.chords[bar];
        double barStart = bar * 8 * eighth;
        // Bass: root on one, fifth or octave on the off-beats.
        const int pattern[][2] = {{0, 0}, {3, 4}, {4, 0}, {6, 7}};
        for (const auto& p : pattern) {
            // Mellow keeps only the notes on eighths 0 and 4, and holds them 3.5 eighths instead
            // of 1.6 to fill the space.
            if (s.groove == Groove::Mellow && (p[0] == 3 || p[0] == 6)) continue;
            int degree = root + (p[1] == 7 ? 7 : p[1]);
            Voice v;
            v.wave = Wave::Triangle;
            v.f0 = midiHz(scaleNote(s, degree) - 24);
            v.length = eighth * (s.groove == Groove::Mellow ? 3.5 : 1.6);
            v.decay = 0.25;
            v.amp = 0.55;
            v.release = 0.05;
            Buffer note;
            play(note, v);
            v.wave = Wave::Sine;
            // The voice is reused an octave lower, as a quieter sine under the triangle.
            v.f0 *= 0.5;
            v.amp = 0.25;
            play(note, v);
            addWrapped(bass, note, barStart + p[0] * eighth);
        }
        // Pad: the triad held through the bar, soft attack.
        Buffer chord;
        for (int tone : {0, 2, 4}) {
            // Two saws 0.14 semitone apart beat against each other and thicken each tone.
            for (double detune : {-0.07, 0.07}) {
                Voice v;
                v.wave = Wave::Saw;
                v.f0 = midiHz(scaleNote(s, root + tone) - 12 + detune);
                // With its release the chord outlasts the bar by 0.3 s, fading while the next one
                // rises over 0.25 s; the last bar's fade wraps onto the first.
                v.length = 8 * eighth;
                v.attack = 0.25;
                v.release = 0.3;
                v.amp = 0.06;
                play(chord, v);
            }
        }
        lowPass(chord, s.groove == Groove::Driving ? 1800 : 1200);
        addWrapped(pad, chord, barStart);
    }
}

// The fill that ends every fourth bar falls on eighths 6, 6.66 and 7.32, each hit louder than the
// one before. In the last bar it leads back to the loop's start.
void writeDrums(const Song& s, Buffer& drums, double eighth) {
    int bars = static_cast<int>(s.chords.size());
    for (int bar = 0; bar < bars; ++bar) {
        double t0 = bar * 8 * eighth;
        // The step of 16 is wider than the eight eighths, so snare hits do not share a seed from
        // one bar to the next.
        uint64_t seed = s.seed * 7 + bar * 16;
        for (int e = 0; e < 8; ++e) {
            double t = t0 + e * eighth;
            switch (s.groove) {
            case Groove::Light:
                if (e == 0 || e == 4) kick(drums, t, 0.55);
                if (e == 2 || e == 6) snare(drums, t, 0.18, seed + e);
                hat(drums, t, e % 2 ? 0.1 : 0.16, seed + 100 + e);
                break;
            case Groove::Bouncy:
                if (e == 0 || e == 3 || e == 4) kick(drums, t, 0.6);
                if (e == 2 || e == 6) snare(drums, t, 0.3, seed + e);
                hat(drums, t, 0.14, seed + 100 + e, e == 7);
                hat(drums, t + eighth / 2, 0.06, seed + 200 + e);
                break;
            case Groove::Mellow:
                if (e == 0 || e == 5) kick(drums, t, 0.45);
                if (e == 4) snare(drums, t, 0.12, seed + e);
                if (e % 2 == 0) hat(drums, t, 0.08, seed + 100 + e);
                break;
            case Groove::Driving:
                if (e % 2 == 0) kick(drums, t, 0.6);
                if (e == 2 || e == 6) snare(drums, t, 0.34, seed + e);
                hat(drums, t, 0.1, seed + 100 + e, e % 2 == 1);
                hat(drums, t + eighth / 2, 0.07, seed + 200 + e);
                break;
            }
        }
        // A small fill into each new phrase.
        if (bar % 4 == 3 && s.groove != Groove::Mellow)
            for (int k = 0; k < 3; ++k) snare(drums, t0 + (6 + k * 0.66) * eighth, 0.15 + 0.05 * k, seed + 300 + k);
    }
}

// Chip tune: a fast arpeggio of the chord under the lead.
void writeArpeggio(const Song& s, Buffer& arp, double eighth) {
    int bars = static_cast<int>(s.chords.size());
    for (int bar = 0; bar < bars; ++bar) {
        for (int k = 0; k < 16; ++k) {
            // Gives degrees 0, 2, 4, 2 over the root, so the figure rises and falls four times a
            // bar.
            int tone = (k % 4 == 3) ? 2 : (k % 4) * 2;
            Voice v;
            v.wave = Wave::Square;
            v.pulseWidth = 0.5;
            v.f0 = midiHz(scaleNote(s, s.chords[bar] + tone) - 12);
            // Notes come every half eighth, so 0.4 leaves a gap: at 126 bpm about 95 ms plus 10 ms
            // of release within 119 ms.
            v.length = eighth * 0.4;
            v.decay = 0.05;
            v.amp = 0.09;
            v.release = 0.01;
            Buffer note;
            play(note, v);
            addWrapped(arp, note, (bar * 8 + k * 0.5) * eighth);
        }
    }
    lowPass(arp, 3000);
}

Loop render(const Song& s) {
    int bars = static_cast<int>(s.chords.size());
    double seconds = bars * 4 * 60.0 / s.bpm;
    // Sixteen bars at 120 bpm last 32 s, or 1,411,200 samples.
    size_t samples = static_cast<size_t>(std::lround(seconds * kRate));
    double eighth = seconds / (bars * 8.0);
    // arp stays silent unless the lead is Chip, so the mix can add it for every song.
    Buffer lead(samples), bass(samples), pad(samples), drums(samples), arp(samples);
    writeMelody(s, lead, eighth);
    // Done before the mix so that only the lead echoes, three eighths behind.
    loopEcho(lead, eighth * 3, 0.3, 0.35);
    writeHarmony(s, bass, pad, eighth);
    writeDrums(s, drums, eighth);
    if (s.lead == Lead::Chip) writeArpeggio(s, arp, eighth);
    Buffer mix(samples);
    for (size_t i = 0; i < samples; ++i)
        mix[i] = lead[i] * 1.25f + bass[i] * 0.45f + pad[i] * 0.8f + drums[i] * 0.7f + arp[i] * 0.6f;
    // Comes last, since any later change of level would undo it. The `true` makes the limiter
    // treat the end and the start as neighbours.
    normaliseLoudness(mix, kMusicLoudness, true);
    return {s.file, std::move(mix), s.bpm, bars};
}

// Built on the first call and shared by makeMusic and musicShapes, which therefore list the same
// songs in the same order.
const std::vector<Song>& songs() {
    // Degrees: 0 = I, 3 = IV, 4 = V, 5 = vi (in minor: 0 = i, 5 = VI, 2 = III, 6 = VII).
    static const std::vector<Song> list = {
        {"map_bg.mp3",
         108,
         72,
         false,
         {0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 3, 4, 0, 0},
         Lead::Marimba,
         Groove::Light,
         3},
        {"stage1.mp3",
         120,
         67,
         false,
         {0, 3, 4, 3, 0, 3, 4, 4, 5, 3, 0, 4, 0, 3, 4, 0},
         Lead::Pluck,
         Groove::Bouncy,
         5},
        {"stage2.mp3",
         100,
         69,
         true,
         {0, 5, 2, 6, 0, 5, 3, 4, 5, 6, 0, 0, 3, 5, 4, 0},
         Lead::ElectricPiano,
         Groove::Mellow,
         8},
        {"stage3.mp3",
         126,
         74,
         false,
         {0, 0, 3, 4, 5, 3, 4, 4, 0, 0, 3, 4, 5, 3, 4, 0},
         Lead::Chip,
         Groove::Driving,
         12},
    };
    return list;
}

}  // namespace

std::vector<Loop> makeMusic() {
    std::vector<Loop> loops;
    for (const Song& s : songs()) loops.push_back(render(s));
    return loops;
}

// The same sum as in render. The two must change together, or a shape would no longer give the
// length of its rendered loop.
size_t LoopShape::samples() const { return static_cast<size_t>(std::lround(bars * 4 * 60.0 / bpm * kRate)); }

std::vector<LoopShape> musicShapes() {
    std::vector<LoopShape> shapes;
    for (const Song& s : songs()) shapes.push_back({s.file, s.bpm, static_cast<int>(s.chords.size())});
    return shapes;
}

}  // namespace snd
