#include "engine/audio/SilentAudioBackend.h"

namespace eng {

void SilentAudioBackend::record(AudioEvent::Kind kind, const std::string& name, bool loop, unsigned id) {
    AudioEvent event;
    event.kind = kind;
    event.name = name;
    event.loop = loop;
    event.id = id;
    if (m_record) m_record(event);
}

void SilentAudioBackend::playMusic(const std::string& path, bool loop) {
    m_musicStarted = true;
    m_musicPaused = false;
    record(AudioEvent::Kind::PlayMusic, path, loop);
}

void SilentAudioBackend::stopMusic() {
    m_musicStarted = false;
    m_musicPaused = false;
    record(AudioEvent::Kind::StopMusic, "");
}

void SilentAudioBackend::pauseMusic() {
    if (m_musicStarted) m_musicPaused = true;
    record(AudioEvent::Kind::PauseMusic, "");
}

void SilentAudioBackend::resumeMusic() {
    m_musicPaused = false;
    record(AudioEvent::Kind::ResumeMusic, "");
}

unsigned SilentAudioBackend::playEffect(const std::string& path, bool loop) {
    unsigned id = m_nextEffectId++;
    if (m_nextEffectId == 0) m_nextEffectId = 1;  // 0 stays "no effect"
    m_effectNames[id] = path;
    record(AudioEvent::Kind::PlayEffect, path, loop, id);
    return id;
}

void SilentAudioBackend::stopEffect(unsigned id) {
    auto it = m_effectNames.find(id);
    std::string name = it == m_effectNames.end() ? "" : it->second;
    if (it != m_effectNames.end()) m_effectNames.erase(it);
    record(AudioEvent::Kind::StopEffect, name, false, id);
}

void SilentAudioBackend::stopAllEffects() {
    m_effectNames.clear();
    record(AudioEvent::Kind::StopAllEffects, "");
}

}  // namespace eng
