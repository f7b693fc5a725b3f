// Synthesizes the sound table's effects and the four music loops, writes
// them as 16-bit WAVs into a work directory and encodes each to MP3 with the
// lame command-line encoder (which writes the gapless tag the loops need).
// Then it decodes what it wrote and prints (and checks) the loudness figures.
//   gd_sound OUT_DIR WORK_DIR [LAME]
//   gd_sound --check OUT_DIR WORK_DIR [LAME]   only the check
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Check.h"
#include "Loudness.h"
#include "Effects.h"
#include "Music.h"

namespace {

struct Job {
    std::string wav, mp3, bitrate;
    snd::Buffer* samples;
    snd::LoudnessTarget target;
    bool loop;
};

bool encodeAll(const std::vector<Job>& jobs, const std::string& lame) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < jobs.size();) {
                const Job& j = jobs[i];
                std::string cmd =
                    "'" + lame + "' --quiet --noreplaygain -b " + j.bitrate + " '" + j.wav + "' '" + j.mp3 + "'";
                if (std::system(cmd.c_str()) != 0) {
                    std::fprintf(stderr, "gd_sound: encoding %s failed\n", j.mp3.c_str());
                    ok = false;
                }
            }
        });
    }
    for (std::thread& t : pool) t.join();
    return ok;
}

// The encoder's low-pass and framing take a few tenths of a dB from what
// it was given: each file is decoded, measured, and made again from its
// source with that made good (never past the true-peak ceiling).
bool correctForEncoder(std::vector<Job>& jobs, const std::string& work, const std::string& lame) {
    std::vector<Job> again;
    for (Job& j : jobs) {
        snd::Buffer decoded;
        if (!snd::decodeMp3(lame, j.mp3, work + "/decoded.wav", decoded)) return false;
        const snd::Loudness l = snd::measureLoudness(decoded, j.loop);
        const double reached = j.target.measure == snd::LoudnessMeasure::Integrated ? l.integrated : l.momentaryMax;
        double gainDb = std::min(j.target.lufs - reached, j.target.truePeakDb + 0.3 - l.truePeak);
        if (std::fabs(gainDb) < 0.05) continue;
        gainDb = std::clamp(gainDb, -1.5, 1.5);
        const float gain = static_cast<float>(std::pow(10.0, gainDb / 20));
        for (float& s : *j.samples) s *= gain;
        if (!snd::writeWav(*j.samples, j.wav.c_str())) return false;
        again.push_back(j);
    }
    return encodeAll(again, lame);
}

}  // namespace

int main(int argc, char** argv) {
    const bool checkOnly = argc > 1 && std::string(argv[1]) == "--check";
    if (checkOnly) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--check] OUT_DIR WORK_DIR [LAME]\n", argv[0]);
        return 2;
    }
    std::string out = argv[1], work = argv[2], lame = argc > 3 ? argv[3] : "lame";
    if (checkOnly) return snd::checkShippedSounds(out, work, lame) ? 0 : 1;
    std::error_code error;
    std::filesystem::create_directories(out, error);
    std::filesystem::create_directories(work, error);
    std::vector<Job> jobs;
    bool ok = true;
    auto stage = [&](const std::string& file, snd::Buffer& samples, const char* bitrate,
                     const snd::LoudnessTarget& target, bool loop) {
        std::string stem = file.substr(0, file.rfind('.'));
        std::string wav = work + "/" + stem + ".wav";
        if (!snd::writeWav(samples, wav.c_str())) {
            std::fprintf(stderr, "gd_sound: cannot write %s\n", wav.c_str());
            ok = false;
            return;
        }
        jobs.push_back({wav, out + "/" + file, bitrate, &samples, target, loop});
    };
    std::vector<snd::Effect> effects;
    std::vector<snd::Loop> loops;
    std::thread music([&] { loops = snd::makeMusic(); });
    effects = snd::makeEffects();
    music.join();
    for (snd::Effect& e : effects) stage(e.file, e.samples, "96", snd::kEffectLoudness, false);
    for (snd::Loop& l : loops) stage(l.file, l.samples, "128", snd::kMusicLoudness, true);
    if (ok && !encodeAll(jobs, lame)) ok = false;
    if (ok && !correctForEncoder(jobs, work, lame)) ok = false;
    // What was shipped is measured again, so the build fails on a sound off
    // its loudness target.
    if (ok && !snd::checkShippedSounds(out, work + "/check", lame)) {
        std::fprintf(stderr, "gd_sound: a sound misses its loudness target\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
