#pragma once
// The audio backend that plays through SDL_mixer. Effects are decoded once
// per name and kept; each play gets a fresh id tied to the channel it runs on,
// so stopping an old id never cuts a newer sound on the same channel. Which
// channel an effect takes is EffectVoices' choice: a request is never
// refused for want of a free channel.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectVoices.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class MixerAudioBackend : public AudioBackend {
public:
    // Null (with a log line) when no audio device can be opened.
    static std::unique_ptr<MixerAudioBackend> open();
    ~MixerAudioBackend() override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override { chunkFor(path); }
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

private:
    MixerAudioBackend();
    Mix_Chunk* chunkFor(const std::string& name);  // null (logged once) when unusable

    _Mix_Music* m_music = nullptr;
    std::map<std::string, Mix_Chunk*> m_chunks;  // null entries remember failures
    std::vector<unsigned> m_channelIds;          // effect id playing on each channel
    unsigned m_nextEffectId = 1;
    EffectVoices m_voices;
};

}  // namespace eng
