#include "Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace snd {
namespace {

constexpr size_t kHop = kRate / 100;  // 10 ms between momentary readings

double dbOf(double amplitude) { return amplitude > 0 ? 20 * std::log10(amplitude) : -100; }

}  // namespace

Loudness measureLoudness(const Buffer& buf, bool loop) {
    Loudness result;
    if (buf.empty()) return result;
    ebur128_state* state = ebur128_init(1, kRate, EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK);
    if (!state) return result;
    // Short sounds are heard against silence: 400 ms of it on either side
    // lets every window see the whole sound. A loop is fed twice and only
    // its second pass read, so windows across the join see the real start.
    const size_t pad = loop ? 0 : kRate * 4 / 10;
    std::vector<float> feed(pad, 0.0f);
    if (loop) feed.insert(feed.end(), buf.begin(), buf.end());
    const size_t counted = feed.size();
    feed.insert(feed.end(), buf.begin(), buf.end());
    feed.insert(feed.end(), pad, 0.0f);

    ebur128_state* integrated = loop ? ebur128_init(1, kRate, EBUR128_MODE_I) : nullptr;
    for (size_t at = 0; at < feed.size(); at += kHop) {
        const size_t n = std::min(kHop, feed.size() - at);
        ebur128_add_frames_float(state, feed.data() + at, n);
        if (integrated && at >= counted) ebur128_add_frames_float(integrated, feed.data() + at, n);
        if (at + n < std::min<size_t>(feed.size(), counted + kRate / 10)) continue;
        double m = -HUGE_VAL, s = -HUGE_VAL;
        if (ebur128_loudness_momentary(state, &m) == EBUR128_SUCCESS && std::isfinite(m))
            result.momentaryMax = std::max(result.momentaryMax, m);
        if (ebur128_loudness_shortterm(state, &s) == EBUR128_SUCCESS && std::isfinite(s))
            result.shortTermMax = std::max(result.shortTermMax, s);
    }
    double i = -HUGE_VAL, peak = 0;
    if (ebur128_loudness_global(integrated ? integrated : state, &i) == EBUR128_SUCCESS && std::isfinite(i))
        result.integrated = i;
    if (ebur128_true_peak(state, 0, &peak) == EBUR128_SUCCESS) result.truePeak = dbOf(peak);
    if (integrated) ebur128_destroy(&integrated);
    ebur128_destroy(&state);
    return result;
}

namespace {

// Gain per sample that keeps |x| under the ceiling, drawn down smoothly
// ahead of each peak (held 1.5 ms ahead) and let back up slowly after it
// (60 ms). A loop wraps: its passes go round twice and keep the second lap.
std::vector<float> limiterGain(const Buffer& buf, double ceiling, bool loop) {
    const size_t n = buf.size();
    const size_t ahead = kRate * 15 / 10000;
    const double attack = std::exp(-1.0 / (kRate * 0.0005));
    const double release = std::exp(-1.0 / (kRate * 0.060));
    std::vector<float> held(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        const double a = std::fabs(buf[i]);
        if (a <= ceiling) continue;
        const float need = static_cast<float>(ceiling / a);
        for (size_t back = 0; back <= ahead; ++back) {
            if (back > i && !loop) break;
            float& h = held[(i + n - back % n) % n];
            h = std::min(h, need);
        }
    }
    const size_t laps = loop ? 2 : 1;
    std::vector<float> gain = held;
    double g = 1.0;
    for (size_t k = 0; k < laps * n; ++k) {
        const size_t i = k % n;
        g = std::min<double>(held[i], g * release + (1 - release));
        if (k + n >= laps * n) gain[i] = static_cast<float>(g);
    }
    const std::vector<float> released = gain;
    g = 1.0;
    for (size_t k = 0; k < laps * n; ++k) {
        const size_t i = n - 1 - k % n;
        g = std::min<double>(released[i], g * attack + (1 - attack));
        if (k + n >= laps * n) gain[i] = static_cast<float>(g);
    }
    return gain;
}

double loudnessOf(const Buffer& buf, LoudnessMeasure measure, bool loop) {
    Loudness l = measureLoudness(buf, loop);
    return measure == LoudnessMeasure::Integrated ? l.integrated : l.momentaryMax;
}

}  // namespace

void normaliseLoudness(Buffer& buf, const LoudnessTarget& target, bool loop) {
    if (buf.empty()) return;
    const Buffer original = buf;
    // The limiter holds sample peaks; true peaks run a little above them,
    // so the sample ceiling steps down until the true peak is under target.
    double ceilingDb = target.truePeakDb - 0.3;
    double gainDb = target.lufs - loudnessOf(buf, target.measure, loop);
    // Gain the limiter eats does not raise the loudness: each step is scaled
    // by how much the last one did.
    double slope = 1.0, lastGainDb = 0, lastReached = 0;
    for (int round = 0; round < 24; ++round) {
        const double gain = std::pow(10.0, gainDb / 20);
        buf = original;
        for (float& s : buf) s = static_cast<float>(s * gain);
        const std::vector<float> limit = limiterGain(buf, std::pow(10.0, ceilingDb / 20), loop);
        for (size_t i = 0; i < buf.size(); ++i) buf[i] *= limit[i];
        const Loudness now = measureLoudness(buf, loop);
        const double reached = target.measure == LoudnessMeasure::Integrated ? now.integrated : now.momentaryMax;
        const bool loudnessOk = std::fabs(reached - target.lufs) < 0.1;
        const bool peakOk = now.truePeak < target.truePeakDb - 0.05;
        if (loudnessOk && peakOk) return;
        if (round > 0 && std::fabs(gainDb - lastGainDb) > 1e-3)
            slope = std::clamp((reached - lastReached) / (gainDb - lastGainDb), 0.1, 1.0);
        lastGainDb = gainDb;
        lastReached = reached;
        if (!peakOk) ceilingDb -= std::max(0.1, now.truePeak - target.truePeakDb + 0.1);
        gainDb += std::clamp((target.lufs - reached) / slope, -12.0, 12.0);
    }
    std::fprintf(stderr, "gd_sound: normalisation did not settle\n");
}

}  // namespace snd
