/*
 * Reads back the encoded effects and loops, turns each into mono samples and compares its
 * loudness, peak and, for loops, length with its targets. checkShippedSounds walks the file lists
 * from effectFiles and musicShapes; for each file decodeMp3 has lame write a WAV into the work
 * directory, and readWav parses it. A miss or a failed decode only clears the result, so one run
 * reports on the full list.
 */
#include "Check.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Effects.h"
#include "Loudness.h"
#include "Music.h"

namespace snd {
namespace {

// The top byte is widened to unsigned before the shift, since a byte of 128 or more moved up 24
// bits would not fit an int. Bytes 44 AC 00 00 give 44100.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A 16-bit PCM WAV as mono floats (channels averaged); false when it is not one.
bool readWav(const std::string& path, Buffer& out, int& rate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return false;
    int channels = 0, bits = 0;
    // Walks the chunks; each has an 8-byte header, which must lie wholly inside the file before it
    // is read.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(&bytes[at + 4]);
        const unsigned char* body = &bytes[at + 8];
        // A chunk may claim more bytes than the file holds, so reading stops at what is there.
        const size_t available = std::min<size_t>(size, bytes.size() - at - 8);
        if (!std::memcmp(&bytes[at], "fmt ", 4) && available >= 16) {
            channels = le16(body + 2);
            rate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
        } else if (!std::memcmp(&bytes[at], "data", 4)) {
            // bits is still 0 if no fmt chunk came first, so such a file is refused here.
            if (bits != 16 || channels < 1) return false;
            const size_t frames = available / (2 * channels);
            out.assign(frames, 0.0f);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += static_cast<int16_t>(le16(body + (f * channels + c) * 2)) / 32768.0f;
                out[f] = sum / channels;
            }
            return true;
        }
        // Chunks are padded to even lengths: a size of 5 moves on 14 bytes.
        at += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace

bool decodeMp3(const std::string& lame, const std::string& mp3, const std::string& wav, Buffer& samples) {
    const std::string cmd = "'" + lame + "' --quiet --decode '" + mp3 + "' '" + wav + "'";
    int rate = 0;
    // The order matters: the WAV is read only after lame succeeds, and rate is set only by that
    // read.
    if (std::system(cmd.c_str()) != 0 || !readWav(wav, samples, rate) || rate != kRate) {
        std::printf("%-24s cannot be decoded\n", std::filesystem::path(mp3).filename().c_str());
        return false;
    }
    return true;
}

bool checkShippedSounds(const std::string& outDir, const std::string& workDir, const std::string& lame) {
    std::error_code error;
    std::filesystem::create_directories(workDir, error);
    bool ok = true;
    // With no effect decoded these stay, and the span prints as -100.0.
    double quietest = 0, loudest = -100;
    std::printf("effect                    seconds  loudest 400 ms   true peak\n");
    for (const std::string& file : effectFiles()) {
        Buffer samples;
        const std::string stem = file.substr(0, file.rfind('.'));
        if (!decodeMp3(lame, outDir + "/" + file, workDir + "/" + stem + ".check.wav", samples)) {
            ok = false;
            continue;
        }
        const Loudness l = measureLoudness(samples);
        const bool fine =
            std::fabs(l.momentaryMax - kEffectLoudness.lufs) <= kEffectToleranceLu && l.truePeak < kShippedTruePeakDb;
        quietest = std::min(quietest, l.momentaryMax);
        loudest = std::max(loudest, l.momentaryMax);
        std::printf("%-24s %7.3f   %6.1f LUFS     %5.1f dBTP%s\n", file.c_str(), samples.size() / double(kRate),
                    l.momentaryMax, l.truePeak, fine ? "" : "   OFF TARGET");
        ok = ok && fine;
    }
    std::printf("effects span %.1f LU (%.1f .. %.1f LUFS)\n\n", loudest - quietest, quietest, loudest);
    std::printf("loop                      seconds  bpm bars  integrated  short-term max  true peak\n");
    for (const LoopShape& shape : musicShapes()) {
        Buffer samples;
        const std::string stem = shape.file.substr(0, shape.file.rfind('.'));
        if (!decodeMp3(lame, outDir + "/" + shape.file, workDir + "/" + stem + ".check.wav", samples)) {
            ok = false;
            continue;
        }
        const Loudness l = measureLoudness(samples, true);
        // One sample too many or too few fails the loop.
        const bool exact = samples.size() == shape.samples();
        const bool fine = std::fabs(l.integrated - kMusicLoudness.lufs) <= kMusicToleranceLu &&
                          l.truePeak < kShippedTruePeakDb && exact;
        // A wrong length prints both notes, because fine includes exact.
        std::printf("%-24s %7.3f  %3.0f  %3d  %6.1f LUFS     %6.1f LUFS  %5.1f dBTP%s%s\n", shape.file.c_str(),
                    samples.size() / double(kRate), shape.bpm, shape.bars, l.integrated, l.shortTermMax, l.truePeak,
                    exact ? "" : "   NOT A WHOLE NUMBER OF BARS", fine ? "" : "   OFF TARGET");
        ok = ok && fine;
    }
    return ok;
}

}  // namespace snd
