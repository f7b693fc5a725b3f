// A busy finale drops no sound effect: every effect the final fire asks for
// finds a mixing channel. The silent backend records when each effect
// starts; its length comes from the generated file itself, so the test
// knows how many play at once at the busiest moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectVoices.h"
#include "engine/platform/FileUtils.h"
#include "level/level_play_support.h"

using namespace playtest;

namespace {

// Seconds of a constant-bitrate MP3 file, from its first frame header.
double mp3Seconds(const std::string& name) {
    const std::string path = eng::FileUtils::shared().fullPathForFilename(name);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const int KBPS[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    for (size_t i = 0; i + 3 < bytes.size(); ++i) {
        if (bytes[i] != 0xFF || (bytes[i + 1] & 0xE0) != 0xE0) continue;
        const int kbps = KBPS[bytes[i + 2] >> 4];
        if (kbps == 0) continue;
        return static_cast<double>(bytes.size() - i) * 8.0 / (kbps * 1000.0);
    }
    return 0;
}

// Level `level` played by the autoplay player: every effect its finale
// asks for, fed to the mixer's channel choice with its real length. Returns
// how many requests were refused or cut another effect short (a copy of
// the same effect restarting is no loss); `busiest` is the most channels
// sounding.
int refusedInFinale(int level, uint32_t seed, int& busiest, int& requests) {
    TestHost::Options o = options();
    o.level = level;
    o.seed = seed;
    o.autoplay = true;
    TestHost host(o);
    for (int i = 0; i < 60 * 300 && !game()->inFinale(); ++i) host.step();
    EXPECT_TRUE(game()->inFinale()) << level;
    eng::EffectVoices voices(eng::AudioEngine::EFFECT_CHANNELS, eng::AudioEngine::EFFECT_COPIES);
    std::map<std::string, double> lengths;
    std::map<std::string, int> kinds;
    int refused = 0;
    for (int frame = 0; frame < 60 * 60 && (game()->inFinale() || frame < 60); ++frame) {
        host.clearSounds();
        host.step();
        const double now = frame / 60.0;
        for (const eng::AudioEvent& e : host.sounds()) {
            if (e.kind != eng::AudioEvent::Kind::PlayEffect) continue;
            if (!lengths.count(e.name)) lengths[e.name] = mp3Seconds(e.name);
            ++requests;
            ++kinds[e.name];
            // Refused, or playing only by cutting another effect short.
            if (voices.start(e.name, now, lengths[e.name], e.loop) < 0 || voices.cutAnother()) ++refused;
        }
        busiest = std::max(busiest, voices.sounding(now));
    }
    EXPECT_GT(kinds.size(), 3u) << "a finale with several kinds of effect";
    return refused;
}

}  // namespace

TEST(FinaleSound, TheBusiestFinalFireFindsAChannelForEveryEffect) {
    for (int level : {1, 9, 17, 33}) {
        SCOPED_TRACE(level);
        int busiest = 0, requests = 0;
        EXPECT_EQ(refusedInFinale(level, 7, busiest, requests), 0);
        EXPECT_GT(requests, 20) << "a busy finale";
        EXPECT_LE(busiest, eng::AudioEngine::EFFECT_CHANNELS);
    }
}

// The channel choice itself: a free channel first, the oldest copy of an
// effect past its share, the oldest one-shot when all are busy, and a
// refusal only when every channel loops.
TEST(FinaleSound, EffectVoicesGiveWayInOrder) {
    eng::EffectVoices v(3, 2);
    EXPECT_EQ(v.start("a", 0.0, 1, false), 0);
    EXPECT_EQ(v.start("a", 0.1, 1, false), 1);
    EXPECT_EQ(v.start("a", 0.2, 1, false), 0) << "a third copy restarts the oldest";
    EXPECT_EQ(v.start("b", 0.3, 1, false), 2);
    EXPECT_FALSE(v.cutAnother());
    EXPECT_EQ(v.start("c", 0.4, 1, false), 1) << "all busy: the oldest one-shot gives way";
    EXPECT_TRUE(v.cutAnother());
    EXPECT_EQ(v.start("d", 5.0, 1, false), 0) << "ended channels are free again";
    eng::EffectVoices loops(2, 2);
    EXPECT_EQ(loops.start("m", 0, 1, true), 0);
    EXPECT_EQ(loops.start("n", 0, 1, true), 1);
    EXPECT_EQ(loops.start("x", 9, 1, false), -1);
    loops.stop(1);
    EXPECT_EQ(loops.start("x", 9, 1, false), 1);
}
