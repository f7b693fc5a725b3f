// The audio engine's silent recording backend and the SDL_mixer backend
// under the dummy audio driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "render/RenderTestSupport.h"

using namespace eng;
using Kind = AudioEvent::Kind;

namespace {

// The engine is one shared object, so its backend and event list outlive a test. Both ends of a
// test therefore reset it; events are cleared after shutdown so that nothing recorded up to then
// reaches the next test.
class AudioEngineTest : public ::testing::Test {
protected:
    AudioEngine& audio = AudioEngine::shared();
    void SetUp() override {
        audio.useSilentBackend();
        audio.clearEvents();
    }
    void TearDown() override {
        audio.shutdown();
        audio.clearEvents();
    }
};

TEST_F(AudioEngineTest, SilentBackendRecordsEveryCallInOrder) {
    audio.playBackgroundMusic("music/map.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    unsigned pop = audio.playEffect("sfx/pop.wav");
    unsigned hum = audio.playEffect("sfx/hum.wav", true);
    audio.stopEffect(pop);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // 0 is the id of an effect that did not start, so real ids must differ from it and from each
    // other.
    EXPECT_NE(pop, 0u);
    EXPECT_NE(hum, 0u);
    EXPECT_NE(pop, hum);
    struct Expected {
        Kind kind;
        const char* name;
        bool loop;
        unsigned id;
    };
    // A stop by id is recorded with the name the effect was started under, though the caller
    // passed only the number. Events that concern no single effect carry id 0.
    const Expected expected[] = {
        {Kind::PlayMusic, "music/map.mp3", true, 0},
        {Kind::PauseMusic, "", false, 0},
        {Kind::ResumeMusic, "", false, 0},
        {Kind::PlayEffect, "sfx/pop.wav", false, pop},
        {Kind::PlayEffect, "sfx/hum.wav", true, hum},
        {Kind::StopEffect, "sfx/pop.wav", false, pop},
        {Kind::StopAllEffects, "", false, 0},
        {Kind::StopMusic, "", false, 0},
    };
    const auto& events = audio.events();
    // Has to stop here on a mismatch, as the loop could otherwise index past the expected array.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].name, expected[i].name) << i;
        EXPECT_EQ(events[i].loop, expected[i].loop) << i;
        EXPECT_EQ(events[i].id, expected[i].id) << i;
    }
}

TEST(SilentAudioBackend, KeepsLoopsAndTheLatestOneShotsOverALongRun) {
    // A long headless run plays one-shot effects nobody stops; the backend
    // must not keep every one, yet a loop started first still stops by name.
    std::vector<AudioEvent> stops;
    SilentAudioBackend backend([&](const AudioEvent& e) {
        if (e.kind == Kind::StopEffect) stops.push_back(e);
    });
    const unsigned hum = backend.playEffect("sfx/hum.wav", true);
    unsigned last = 0;
    for (int i = 0; i < 100000; ++i) last = backend.playEffect("sfx/pop.wav", false);
    // The bound keeps memory from growing with the run. The loop is the oldest effect, so
    // discarding strictly by age would lose it, and its stop would have no name to report.
    EXPECT_LE(backend.effectsRemembered(), 300u);
    backend.stopEffect(hum);
    backend.stopEffect(last);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].name, "sfx/hum.wav");
    EXPECT_EQ(stops[1].name, "sfx/pop.wav");
}

TEST_F(AudioEngineTest, MixerOnTheDummyDriverSurvivesMissingFiles) {
    rendertest::LogCapture logs;
    // The last argument, 0, keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio.useMixerBackend();
    // Without a device the engine stays on the silent backend and says so in the log, which is
    // checked before the test skips.
    if (audio.isSilent()) {
        EXPECT_TRUE(logs.contains("sound stays silent"));
        GTEST_SKIP() << "no audio device even with the dummy driver";
    }
    audio.clearEvents();
    audio.playBackgroundMusic("no/such/music.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // A missing file gives id 0, and asking again gives the same answer. Stopping 0 or an id never
    // handed out has to be harmless.
    EXPECT_EQ(audio.playEffect("no/such/effect.wav"), 0u);
    EXPECT_EQ(audio.playEffect("no/such/effect.wav"), 0u);
    audio.stopEffect(0);
    audio.stopEffect(12345);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setEffectsVolume(2.0f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    EXPECT_TRUE(logs.contains("cannot find music no/such/music.mp3"));
    EXPECT_TRUE(logs.contains("cannot find effect no/such/effect.wav"));
    EXPECT_TRUE(audio.events().empty()) << "the mixer records nothing";
    audio.shutdown();
    EXPECT_TRUE(audio.isSilent());
}

TEST_F(AudioEngineTest, MixerPlaysAGeneratedWave) {
    rendertest::TempDir dir;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // 0.2 s of 16-bit mono silence at 22050 Hz.
    const uint32_t samples = 4410, dataBytes = samples * 2;
    std::string wav = "RIFF";
    // WAV numbers are little-endian, so the lowest byte goes first.
    auto u32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&wav](uint16_t v) {
        for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    // The RIFF size leaves out its own first 8 bytes: 36 of remaining header plus 8820 of samples.
    // The format block is 16 bytes: PCM, one channel, 22050 samples and 44100 bytes a second, 2
    // bytes a frame, 16 bits a sample.
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    wav += "data";
    u32(dataBytes);
    wav.append(dataBytes, '\0');
    const std::string path = dir.write("blip.wav", wav);

    audio.useMixerBackend();
    if (audio.isSilent()) GTEST_SKIP() << "no audio device";
    // The same file is played twice, once looping, and needs two ids so that one can be stopped
    // alone.
    unsigned first = audio.playEffect(path);
    unsigned second = audio.playEffect(path, true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    audio.stopEffect(second);
    audio.stopAllEffects();
}

}  // namespace
