/*
 * Forwards each sound request to the one backend the engine owns, either the mixer or the silent
 * one. A request made before a backend is chosen installs the silent one through backend(). Both
 * switches end in install(), which hands the stored volumes to the new backend, so m_musicVolume
 * and m_effectsVolume outlive it.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/sdl/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

// NaN fails the comparison and becomes 0, as negative values do.
float clampedVolume(float volume) { return volume > 0 ? std::min(volume, 1.0f) : 0.0f; }

}  // namespace

AudioEngine& AudioEngine::shared() {
    // The engine is allocated once and never deleted, so program exit does not close the device;
    // shutdown() does.
    static AudioEngine* engine = new AudioEngine();
    return *engine;
}

AudioBackend& AudioEngine::backend() {
    if (!m_backend) useSilentBackend();
    return *m_backend;
}

// Expects a non-null backend, which it uses at once.
void AudioEngine::install(std::unique_ptr<AudioBackend> backend) {
    m_backend = std::move(backend);
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

void AudioEngine::useMixerBackend() {
    // A mixer already in use is kept, so repeated calls do not cut its sounds.
    if (m_backend && !m_silent) return;
    m_backend.reset();
    std::unique_ptr<MixerAudioBackend> mixer = MixerAudioBackend::open();
    if (!mixer) {
        log("AudioEngine: no audio device, sound stays silent");
        useSilentBackend();
        return;
    }
    m_silent = false;
    install(std::move(mixer));
}

void AudioEngine::useSilentBackend() {
    m_backend.reset();  // closes the mixer first
    m_silent = true;
    install(std::make_unique<SilentAudioBackend>([this](const AudioEvent& event) { record(event); }));
}

bool AudioEngine::isSilent() const { return m_silent; }

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) { backend().playMusic(name, loop); }

void AudioEngine::stopBackgroundMusic() { backend().stopMusic(); }

void AudioEngine::pauseBackgroundMusic() { backend().pauseMusic(); }

void AudioEngine::resumeBackgroundMusic() { backend().resumeMusic(); }

// Asks m_backend directly, so a mere query creates no backend and gives false when there is none.
bool AudioEngine::isBackgroundMusicPlaying() const { return m_backend && m_backend->isMusicPlaying(); }

unsigned AudioEngine::playEffect(const std::string& name, bool loop) { return backend().playEffect(name, loop); }

void AudioEngine::stopEffect(unsigned id) { backend().stopEffect(id); }

void AudioEngine::stopAllEffects() { backend().stopAllEffects(); }

void AudioEngine::preloadEffect(const std::string& name) { backend().preloadEffect(name); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampedVolume(volume);
    backend().setMusicVolume(m_musicVolume);
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampedVolume(volume);
    backend().setEffectsVolume(m_effectsVolume);
}

void AudioEngine::shutdown() {
    // When already silent, the current backend stays, with its music state and effect ids.
    if (!m_silent) useSilentBackend();
}

}  // namespace eng
