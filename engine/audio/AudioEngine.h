#pragma once
// Background music and sound effects. Two backends: SDL_mixer (real audio)
// and a silent one that records every call, for tests. Names are resolved
// through the search paths; a missing or broken file is logged and skipped.
// Effect ids are never 0; 0 means nothing was played.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1
    virtual void setEffectsVolume(float volume) = 0;
};

// What the silent backend saw, in order.
struct AudioEvent {
    enum class Kind { PlayMusic, StopMusic, PauseMusic, ResumeMusic, PlayEffect, StopEffect, StopAllEffects };
    Kind kind;
    std::string name;  // as the game asked for it
    bool loop = false;
    unsigned id = 0;
};

class AudioEngine {
public:
    // Effects mixed at once, and how many copies of one effect sound
    // together (EffectVoices): the busiest finale retriggers one jump sound
    // every frame, and its other effects still find a channel.
    static constexpr int EFFECT_CHANNELS = 64;
    static constexpr int EFFECT_COPIES = 6;

    static AudioEngine& shared();

    // Opens SDL_mixer; falls back to the silent backend (with a log line)
    // when no audio device can be opened.
    void useMixerBackend();
    void useSilentBackend();
    bool isSilent() const;

    void playBackgroundMusic(const std::string& name, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    unsigned playEffect(const std::string& name, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const std::string& name);
    // 0..1, kept across backend switches.
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);
    float backgroundMusicVolume() const { return m_musicVolume; }
    float effectsVolume() const { return m_effectsVolume; }

    // Recorded by the silent backend (empty for the mixer).
    const std::vector<AudioEvent>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }
    void record(const AudioEvent& event) { m_events.push_back(event); }

    // Closes the device; later calls go to the silent backend.
    void shutdown();

private:
    AudioBackend& backend();
    void install(std::unique_ptr<AudioBackend> backend);

    std::unique_ptr<AudioBackend> m_backend;  // silent until told otherwise
    bool m_silent = true;
    float m_musicVolume = 1, m_effectsVolume = 1;
    std::vector<AudioEvent> m_events;
};

}  // namespace eng
