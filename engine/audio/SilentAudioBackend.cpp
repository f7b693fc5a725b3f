/*
 * Imitates a playing backend with two music flags and a map of effects, and sends an AudioEvent to
 * the recorder for each play, stop, pause and resume. State changes come first and the event last,
 * so a recorder that looks at the backend sees the result of the call.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace eng {

namespace {
// More one-shot effects than a mixer has channels: any older one has ended.
constexpr size_t kOneShotEffectsRemembered = 256;
}  // namespace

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
    // Pausing without started music leaves the flag alone, but the event is still recorded.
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
    m_effects[id] = PlayingEffect{path, loop};
    // The new effect is already in the map and counts towards the limit.
    forgetOldEffects();
    record(AudioEvent::Kind::PlayEffect, path, loop, id);
    return id;
}

void SilentAudioBackend::stopEffect(unsigned id) {
    auto it = m_effects.find(id);
    // The name is copied before the erase destroys it. An unknown or forgotten id still gives an
    // event, with an empty name.
    std::string name = it == m_effects.end() ? "" : it->second.name;
    if (it != m_effects.end()) m_effects.erase(it);
    record(AudioEvent::Kind::StopEffect, name, false, id);
}

void SilentAudioBackend::stopAllEffects() {
    m_effects.clear();
    record(AudioEvent::Kind::StopAllEffects, "");
}

void SilentAudioBackend::forgetOldEffects() {
    // A cheap early exit: if the whole map is within the limit, its one-shots are too.
    if (m_effects.size() <= kOneShotEffectsRemembered) return;
    size_t oneShots = 0;
    // Loops are left out of the count. With 10 loops and 257 one-shots the map holds 267 entries,
    // and just one one-shot is dropped.
    for (const auto& entry : m_effects) oneShots += entry.second.loop ? 0 : 1;
    // Ids grow, so the first one-shots in the map are the oldest.
    for (auto it = m_effects.begin(); it != m_effects.end() && oneShots > kOneShotEffectsRemembered;) {
        if (it->second.loop) {
            ++it;
            continue;
        }
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        it = m_effects.erase(it);
        --oneShots;
    }
}

}  // namespace eng
