// Synthesizes the sound table's effects and the four music loops, writes
// them as 16-bit WAVs into a work directory and encodes each to MP3 with the
// lame command-line encoder (which writes the gapless tag the loops need).
//   gd_sound OUT_DIR WORK_DIR [LAME]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Effects.h"
#include "Music.h"

namespace {

struct Job {
    std::string wav, mp3, bitrate;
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
                std::string cmd = "'" + lame + "' --quiet --noreplaygain -b " + j.bitrate + " '" + j.wav + "' '" + j.mp3 + "'";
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR WORK_DIR [LAME]\n", argv[0]);
        return 2;
    }
    std::string out = argv[1], work = argv[2], lame = argc > 3 ? argv[3] : "lame";
    std::error_code error;
    std::filesystem::create_directories(out, error);
    std::filesystem::create_directories(work, error);
    std::vector<Job> jobs;
    bool ok = true;
    auto stage = [&](const std::string& file, const snd::Buffer& samples, const char* bitrate) {
        std::string stem = file.substr(0, file.rfind('.'));
        std::string wav = work + "/" + stem + ".wav";
        if (!snd::writeWav(samples, wav.c_str())) {
            std::fprintf(stderr, "gd_sound: cannot write %s\n", wav.c_str());
            ok = false;
            return;
        }
        jobs.push_back({wav, out + "/" + file, bitrate});
    };
    std::vector<std::thread> makers;
    std::vector<snd::Effect> effects;
    std::vector<snd::Loop> loops;
    std::thread music([&] { loops = snd::makeMusic(); });
    effects = snd::makeEffects();
    music.join();
    for (const snd::Effect& e : effects) stage(e.file, e.samples, "96");
    for (const snd::Loop& l : loops) stage(l.file, l.samples, "128");
    if (!encodeAll(jobs, lame)) ok = false;
    if (argc > 4) {
        for (const snd::Effect& e : effects)
            std::printf("%-24s %6.3f s  %6.1f LUFS  peak %.2f\n", e.file.c_str(), e.samples.size() / double(snd::kRate),
                        snd::shortTermLoudness(e.samples), snd::peak(e.samples));
        for (const snd::Loop& l : loops)
            std::printf("%-24s %6.3f s  %3.0f bpm %d bars  %6.1f LUFS  peak %.2f\n", l.file.c_str(),
                        l.samples.size() / double(snd::kRate), l.bpm, l.bars, snd::shortTermLoudness(l.samples), snd::peak(l.samples));
    }
    return ok ? 0 : 1;
}
