/*
 * Builds sound by addition: each instrument works out its range of samples, grows the buffer with
 * silence to hold it and adds to what is there, so sounds may overlap. play is the general voice,
 * which bell, kick and the body of snare build on, while fm, pluck and noiseBurst run loops of
 * their own. The filters, echo and trimSilence rework the whole buffer, so they act only on what
 * was added before them. Start times are in seconds and must not be negative, as they become
 * unsigned sample positions.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace snd {

// The state moves by a fixed odd step and the result is mixed from it, so equal seeds give equal
// sequences. The upper 32 bits are returned.
uint32_t Rng::next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}
// Divides by 2^32, one more than the largest draw, so 1 is never reached.
double Rng::unit() { return next() / 4294967296.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * unit(); }

// Note 69 is 440 Hz and 12 more doubles it. Fractions work, which is how callers detune.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Never shrinks, so a short sound added early in a long buffer leaves the rest alone.
static void ensure(Buffer& buf, size_t size) {
    if (buf.size() < size) buf.resize(size, 0.0f);
}

// Linear attack, then exponential decay if `decay` is positive, else full level. The release
// scales whatever level is left: with length 0.1 and release 0.02, t = 0.11 halves it. The floor
// of 1e-4 avoids dividing by zero.
static double envelope(double t, double length, double attack, double decay, double release) {
    double e = attack > 0 && t < attack ? t / attack : 1.0;
    if (decay > 0 && t > attack) e *= std::exp(-(t - attack) / decay);
    if (t > length) e *= std::max(0.0, 1.0 - (t - length) / std::max(release, 1e-4));
    return e;
}

// A topology-preserving state-variable filter, one sample at a time.
struct Svf {
    // The filter's memory between samples, so each signal needs an Svf of its own.
    double ic1 = 0, ic2 = 0;
    double process(double x, double cutoff, double q, FilterMode mode) {
        // tan grows without bound toward half the sample rate, so the cutoff is held to 19,845 Hz.
        // Working this out per sample is what lets noiseBurst glide the cutoff.
        double g = std::tan(M_PI * std::min(cutoff, kRate * 0.45) / kRate);
        double k = 1.0 / q;
        double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        double v3 = x - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (mode) {
        case FilterMode::LowPass:
            return v2;
        case FilterMode::BandPass:
            // Peaks at the cutoff with a gain of q, so a different q also changes the level.
            return v1;
        case FilterMode::HighPass:
            return x - k * v1 - v2;
        }
        return v2;
    }
};

void play(Buffer& buf, const Voice& v) {
    size_t begin = static_cast<size_t>(v.start * kRate);
    size_t count = static_cast<size_t>((v.length + v.release) * kRate);
    ensure(buf, begin + count);
    Rng rng(v.seed);
    double phase = 0;
    // In log terms, so the pitch covers equal intervals in equal times: from 140 to 42 Hz it
    // passes about 77 Hz halfway. Both frequencies must be above zero for a glide.
    double glide = v.f1 > 0 ? std::log(v.f1 / v.f0) : 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Capped at 1 so the release stays on the final pitch.
        double progress = std::min(1.0, t / std::max(v.length, 1e-4));
        double f = v.f0 * std::exp(glide * progress);
        if (v.vibratoDepth > 0) f *= std::pow(2.0, v.vibratoDepth / 12 * std::sin(2 * M_PI * v.vibratoHz * t));
        // Summing the phase, rather than multiplying frequency by time, keeps the wave continuous
        // while glide and vibrato change f. Wrapping it to 0..1 is what the shapes below expect.
        phase += f / kRate;
        phase -= std::floor(phase);
        double s = 0;
        switch (v.wave) {
        case Wave::Sine:
            s = std::sin(2 * M_PI * phase);
            break;
        case Wave::Triangle:
            s = 4 * std::fabs(phase - 0.5) - 1;
            break;
        case Wave::Square:
            s = phase < v.pulseWidth ? 0.8 : -0.8;
            break;
        case Wave::Saw:
            s = (2 * phase - 1) * 0.8;
            break;
        case Wave::Noise:
            s = rng.white();
            break;
        }
        buf[begin + i] += static_cast<float>(s * v.amp * envelope(t, v.length, v.attack, v.decay, v.release));
    }
}

void bell(Buffer& buf, double start, double freq, double amp, double decay, bool bright) {
    static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.43};
    static const double gains[] = {1.0, 0.45, 0.3, 0.16, 0.1};
    int partials = bright ? 5 : 3;
    for (int i = 0; i < partials; ++i) {
        Voice v;
        v.start = start;
        v.f0 = freq * ratios[i];
        // Leaves out partials above 17,640 Hz, close to the limit of the sample rate: at 4000 Hz
        // the fifth (21,720) is dropped and the fourth (16,280) stays.
        if (v.f0 > kRate * 0.4) continue;
        v.amp = amp * gains[i];
        // After four decay times the first partial is down to about 2%, and the release takes it
        // to zero. Higher partials die sooner, the fifth 4.2 times as fast.
        v.length = decay * 4;
        v.attack = 0.001;
        v.decay = decay / (1 + i * 0.8);
        v.release = 0.05;
        play(buf, v);
    }
}

void fm(Buffer& buf, double start, double length, double freq, double ratio, double index, double amp, double decay) {
    size_t begin = static_cast<size_t>(start * kRate);
    // The 0.03 s here must match the release given to envelope, or the note is cut off before it
    // has faded.
    size_t count = static_cast<size_t>((length + 0.03) * kRate);
    ensure(buf, begin + count);
    double pc = 0, pm = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = envelope(t, length, 0.003, decay, 0.03);
        pm += freq * ratio / kRate;
        // The envelope drives the modulation as well as the volume, so the tone loses overtones as
        // it gets quieter.
        double mod = index * env * std::sin(2 * M_PI * pm);
        pc += freq / kRate;
        buf[begin + i] += static_cast<float>(amp * env * std::sin(2 * M_PI * pc + mod));
    }
}

void pluck(Buffer& buf, double start, double freq, double amp, double decay, uint64_t seed) {
    // One period of the string in whole samples: 440 Hz gives 100. At least 2, so that a slot and
    // its neighbour differ.
    int period = std::max(2, static_cast<int>(kRate / freq));
    std::vector<double> line(period);
    Rng rng(seed);
    for (double& x : line) x = rng.white();
    size_t begin = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(decay * 5 * kRate);
    ensure(buf, begin + count);
    // Each slot is revisited about `freq` times a second, so this loss per visit adds up to a
    // factor of 1/e after `decay` seconds. The averaging below takes high overtones away faster
    // still.
    double loss = std::exp(-1.0 / (decay * freq));
    for (size_t i = 0; i < count; ++i) {
        int a = i % period, b = (i + 1) % period;
        double out = line[a];
        line[a] = 0.5 * (line[a] + line[b]) * loss;
        // The line starts with random values, so about 1 ms of fade-in avoids a click at the
        // onset.
        double fadeIn = std::min(1.0, i / 40.0);
        buf[begin + i] += static_cast<float>(out * amp * fadeIn);
    }
}

void noiseBurst(Buffer& buf, double start, double length, double cutoff0, double cutoff1, FilterMode mode, double amp,
                double attack, double decay, uint64_t seed, double q) {
    size_t begin = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>((length + 0.02) * kRate);
    ensure(buf, begin + count);
    Rng rng(seed);
    Svf filter;
    // Both cutoffs must be above zero for the logarithm.
    double glide = std::log(cutoff1 / cutoff0);
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double cutoff = cutoff0 * std::exp(glide * std::min(1.0, t / length));
        // Filtered before the envelope, so the filter's own ringing fades with the burst.
        double s = filter.process(rng.white(), cutoff, q, mode);
        buf[begin + i] += static_cast<float>(s * amp * envelope(t, length, attack, decay, 0.02));
    }
}

void kick(Buffer& buf, double start, double amp) {
    Voice v;
    v.start = start;
    v.f0 = 140;
    v.f1 = 42;
    v.length = 0.12;
    v.decay = 0.09;
    v.release = 0.06;
    v.amp = amp;
    play(buf, v);
}

void snare(Buffer& buf, double start, double amp, uint64_t seed) {
    noiseBurst(buf, start, 0.16, 3200, 1800, FilterMode::BandPass, amp * 1.6, 0.001, 0.05, seed, 0.8);
    Voice body;
    body.start = start;
    body.f0 = 220;
    body.f1 = 160;
    body.length = 0.06;
    body.decay = 0.04;
    body.amp = amp * 0.4;
    body.wave = Wave::Triangle;
    play(buf, body);
}

void hat(Buffer& buf, double start, double amp, uint64_t seed, bool open) {
    noiseBurst(buf, start, open ? 0.18 : 0.05, 8000, 9000, FilterMode::HighPass, amp, 0.001, open ? 0.07 : 0.015, seed);
}

// The filter starts from rest, as if silence came before the buffer, and the length stays the
// same.
static void filterAll(Buffer& buf, double cutoff, double q, FilterMode mode) {
    Svf f;
    for (float& s : buf) s = static_cast<float>(f.process(s, cutoff, q, mode));
}
void lowPass(Buffer& buf, double cutoff, double q) { filterAll(buf, cutoff, q, FilterMode::LowPass); }
void highPass(Buffer& buf, double cutoff, double q) { filterAll(buf, cutoff, q, FilterMode::HighPass); }

void echo(Buffer& buf, double delay, double feedback, double mix) {
    size_t d = static_cast<size_t>(delay * kRate);
    // Samples until the repeats fall to 1%: feedback 0.3 needs about 3.8 delays. The lower bound
    // keeps log away from zero, and feedback must stay below 1, where the divisor would be 0.
    size_t tail = static_cast<size_t>(d * std::log(0.01) / std::log(std::max(0.01, feedback)));
    Buffer wet(buf.size() + tail, 0.0f);
    ensure(buf, buf.size() + tail);
    double lp = 0;
    for (size_t i = d; i < buf.size(); ++i) {
        // Every trip through the feedback passes this low-pass again, so later repeats are duller.
        // buf must still be dry here; mixing in the same loop would feed the echoes back a second
        // time.
        lp += 0.35 * ((buf[i - d] + wet[i - d] * feedback) - lp);
        wet[i] = static_cast<float>(lp);
    }
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += static_cast<float>(wet[i] * mix);
}

// --- levels -----------------------------------------------------------------

double peak(const Buffer& buf) {
    // An empty buffer gives 0.
    double p = 0;
    for (float s : buf) p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

void trimSilence(Buffer& buf) {
    size_t end = buf.size();
    double p = peak(buf);
    while (end > 0 && std::fabs(buf[end - 1]) < p * 0.0005) --end;
    // Keeps one sample even when nothing is left. The threshold is relative to the peak, about 66
    // dB below it, so a quiet sound is not cut shorter than a loud one; a buffer of zeros has peak
    // 0 and keeps its length.
    buf.resize(std::max<size_t>(end, 1));
    // About 5 ms, or a quarter of a very short sound. The last sample ends at exactly zero.
    size_t fade = std::min<size_t>(buf.size() / 4, kRate / 200);
    for (size_t i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / fade;
}

// Low byte first, as WAV requires, whatever the machine's own byte order.
static void put16(FILE* f, uint16_t v) { std::fputc(v & 0xff, f), std::fputc(v >> 8, f); }
static void put32(FILE* f, uint32_t v) { put16(f, v & 0xffff), put16(f, v >> 16); }

bool writeWav(const Buffer& buf, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    uint32_t bytes = static_cast<uint32_t>(buf.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The size field counts what follows it: the 44-byte header less its first 8, plus the
    // samples.
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (float s : buf) {
        // Without the clamp, a sample above 1 would wrap round to a negative value in 16 bits.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(f, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    bool ok = std::ferror(f) == 0;
    // fclose stands first so the file is closed even after a failed write, and its own result
    // counts because buffered data may only be written then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace snd
