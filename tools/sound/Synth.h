#pragma once
// A small synthesizer for the game's effects and music: oscillators with
// pitch glides, envelopes, a state-variable filter, bells, FM and drums,
// all mono at 44.1 kHz. Deterministic: noise comes from a seeded generator.
#include <cstdint>
#include <vector>

namespace snd {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Seeded white noise (splitmix64).
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next();
    double unit();  // [0, 1)
    double range(double lo, double hi);
    float white() { return static_cast<float>(unit() * 2 - 1); }

private:
    uint64_t m_state;
};

struct Voice {
    Wave wave = Wave::Sine;
    double start = 0;          // seconds
    double length = 0.1;       // seconds, before the release
    double f0 = 440, f1 = -1;  // Hz; f1 > 0 glides exponentially to f1 over the length
    double amp = 0.5;
    double attack = 0.002;
    double decay = 0;                        // > 0: exponential decay time constant (s) after the attack
    double release = 0.02;                   // fade after the length
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
    double pulseWidth = 0.5;                 // square duty cycle
    uint64_t seed = 1;                       // noise voices
};

// Adds a voice into buf (growing it as needed).
void play(Buffer& buf, const Voice& v);

// An inharmonic bell or chime.
void bell(Buffer& buf, double start, double freq, double amp, double decay, bool bright = true);
// Two-operator FM: modulator at ratio * freq, index decaying with the note.
void fm(Buffer& buf, double start, double length, double freq, double ratio, double index, double amp, double decay);
// A plucked string (Karplus-Strong), seeded.
void pluck(Buffer& buf, double start, double freq, double amp, double decay, uint64_t seed);

// Filtered noise burst with a cutoff glide (band = band-pass, else low-pass,
// highPass = high-pass).
enum class FilterMode { LowPass, BandPass, HighPass };
void noiseBurst(Buffer& buf, double start, double length, double cutoff0, double cutoff1, FilterMode mode, double amp,
                double attack, double decay, uint64_t seed, double q = 0.7);

// Drums.
void kick(Buffer& buf, double start, double amp);
void snare(Buffer& buf, double start, double amp, uint64_t seed);
void hat(Buffer& buf, double start, double amp, uint64_t seed, bool open = false);

// Filters a whole buffer in place.
void lowPass(Buffer& buf, double cutoff, double q = 0.7);
void highPass(Buffer& buf, double cutoff, double q = 0.7);
// A soft echo: delayed, low-passed copies fed back.
void echo(Buffer& buf, double delay, double feedback, double mix);

double midiHz(double note);

// Trims trailing silence and fades the last few milliseconds out.
void trimSilence(Buffer& buf);
double peak(const Buffer& buf);

bool writeWav(const Buffer& buf, const char* path);

}  // namespace snd
