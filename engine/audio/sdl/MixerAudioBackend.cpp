/*
 * Plays music and effects through SDL_mixer, with one music track at a time and a cache of decoded
 * effects. An effect request goes from the cache to `m_voices`, which picks a channel by estimated
 * playing time, and then to the mixer; the id handed back is noted for that channel. The mixer's
 * channels, `m_channelIds` and `m_voices` describe the same channels by index and have to change
 * together.
 */
#include "engine/audio/sdl/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kEffectChannels = AudioEngine::EFFECT_CHANNELS;

// Divides the chunk's bytes by the bytes the open device plays per second. At 44100 Hz in 16-bit
// stereo a step takes 4 bytes, so 176400 bytes last one second. A result of 0 makes a one-shot
// voice count as free at once.
double chunkSeconds(const Mix_Chunk* chunk) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
    const int bytesPerSample = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    return bytesPerSample > 0 ? static_cast<double>(chunk->alen) / (bytesPerSample * frequency) : 0;
}

double secondsNow() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Clamping matters below 0 too, since SDL_mixer takes a negative volume as a query and changes
// nothing. With a maximum of 128, 0.5 becomes 64.
int mixerVolume(float volume) {
    float v = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN counts as silence
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

MixerAudioBackend::MixerAudioBackend() : m_voices(kEffectChannels, AudioEngine::EFFECT_COPIES) {}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: cannot start SDL audio (%s)", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
        log("Audio: cannot open an audio device (%s)", Mix_GetError());
        // No backend object exists yet, so its destructor cannot undo the start-up; these two
        // calls do it here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    int channels = Mix_AllocateChannels(kEffectChannels);
    // Sized by what the mixer really allocated, which `playEffect` checks before it uses a
    // channel.
    backend->m_channelIds.assign(static_cast<size_t>(std::max(channels, 0)), 0);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback stops before the music and chunks are freed, and they are freed while the device is
    // still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    for (auto& entry : m_chunks)
        if (entry.second) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    // The old track is released first, so a missing or broken new file leaves silence rather than
    // the previous music.
    stopMusic();
    const std::string fullPath = FileUtils::shared().fullPathForFilename(path);
    if (fullPath.empty()) {
        log("Audio: cannot find music %s", path.c_str());
        return;
    }
    m_music = Mix_LoadMUS(fullPath.c_str());
    if (!m_music) {
        log("Audio: cannot load music %s (%s)", path.c_str(), Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(m_music, loop ? -1 : 0) != 0)
        log("Audio: cannot play music %s (%s)", path.c_str(), Mix_GetError());
}

void MixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    m_music = nullptr;
}

void MixerAudioBackend::pauseMusic() { Mix_PauseMusic(); }

void MixerAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

bool MixerAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

Mix_Chunk* MixerAudioBackend::chunkFor(const std::string& name) {
    auto it = m_chunks.find(name);
    if (it != m_chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::string fullPath = FileUtils::shared().fullPathForFilename(name);
    if (fullPath.empty()) {
        log("Audio: cannot find effect %s", name.c_str());
    } else if (!(chunk = Mix_LoadWAV(fullPath.c_str()))) {
        log("Audio: cannot load effect %s (%s)", name.c_str(), Mix_GetError());
    }
    // A failure is stored as null too, so later requests for that name neither search the disk nor
    // log again.
    m_chunks[name] = chunk;
    return chunk;
}

unsigned MixerAudioBackend::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    int channel = m_voices.start(path, secondsNow(), chunkSeconds(chunk), loop);
    if (channel < 0 || static_cast<size_t>(channel) >= m_channelIds.size()) {
        log("Audio: every channel holds a looping effect, %s is not played", path.c_str());
        return 0;
    }
    // The channel may still sound an older effect that gives way.
    Mix_HaltChannel(channel);
    channel = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    if (channel < 0) {
        log("Audio: cannot play %s (%s)", path.c_str(), Mix_GetError());
        return 0;
    }
    unsigned id = m_nextEffectId++;
    // Skips 0 when the counter wraps, because 0 tells the caller that nothing was played.
    if (m_nextEffectId == 0) m_nextEffectId = 1;
    // Replaces the id of the effect that gave way, so a later stop with that old id finds no
    // channel.
    m_channelIds[static_cast<size_t>(channel)] = id;
    return id;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    if (id == 0) return;
    for (size_t channel = 0; channel < m_channelIds.size(); ++channel) {
        if (m_channelIds[channel] != id) continue;
        Mix_HaltChannel(static_cast<int>(channel));
        m_channelIds[channel] = 0;
        // A looping voice counts as busy until it is stopped here; without this call its channel
        // would stay taken.
        m_voices.stop(static_cast<int>(channel));
        return;
    }
}

void MixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(m_channelIds.begin(), m_channelIds.end(), 0u);
    for (int channel = 0; channel < m_voices.channels(); ++channel) m_voices.stop(channel);
}

void MixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

// Channel -1 applies the volume to all effect channels at once; music has its own volume.
void MixerAudioBackend::setEffectsVolume(float volume) { Mix_Volume(-1, mixerVolume(volume)); }

}  // namespace eng
