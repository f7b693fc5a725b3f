#pragma once
// The audio backend that plays nothing and reports every call, so tests and
// headless runs can check what the game asked for.
#include <functional>
#include <map>

#include "engine/audio/AudioEngine.h"

namespace eng {

class SilentAudioBackend : public AudioBackend {
public:
    using Recorder = std::function<void(const AudioEvent&)>;
    explicit SilentAudioBackend(Recorder recorder) : m_record(std::move(recorder)) {}

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return m_musicStarted && !m_musicPaused; }
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override {}
    void setMusicVolume(float volume) override {}
    void setEffectsVolume(float volume) override {}
    // Effects whose names are kept for their stop events.
    size_t effectsRemembered() const { return m_effects.size(); }

private:
    void record(AudioEvent::Kind kind, const std::string& name, bool loop = false, unsigned id = 0);

    Recorder m_record;
    bool m_musicStarted = false;
    bool m_musicPaused = false;
    unsigned m_nextEffectId = 1;
    // By id, for the stop events. A one-shot effect is never stopped by
    // most callers (on a device it just ends), so only the latest ones are
    // remembered; looping effects are kept until they are stopped.
    struct PlayingEffect {
        std::string name;
        bool loop = false;
    };
    void forgetOldEffects();
    std::map<unsigned, PlayingEffect> m_effects;
};

}  // namespace eng
