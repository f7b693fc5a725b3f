/*
 * Keeps a table of which effect holds each channel and until when, and picks the channel for the
 * next one; it plays nothing itself. Voices expire by comparing times passed in, so calls must use
 * one clock.
 */
#include "engine/audio/EffectVoices.h"

#include <algorithm>

namespace eng {

EffectVoices::EffectVoices(int channels, int perEffect)
    : m_voices(static_cast<size_t>(std::max(channels, 1))), m_perEffect(std::max(perEffect, 1)) {}

int EffectVoices::oldest(double now, const std::string* name) const {
    int found = -1;
    for (size_t i = 0; i < m_voices.size(); ++i) {
        const Voice& v = m_voices[i];
        if (!v.busy(now) || v.loop || (name && v.name != *name)) continue;
        if (found < 0 || v.started < m_voices[static_cast<size_t>(found)].started) found = static_cast<int>(i);
    }
    return found;
}

int EffectVoices::start(const std::string& name, double now, double seconds, bool loop) {
    int copies = 0, free = -1;
    for (size_t i = 0; i < m_voices.size(); ++i) {
        if (m_voices[i].busy(now)) {
            if (m_voices[i].name == name) ++copies;
        } else if (free < 0) {
            free = static_cast<int>(i);
        }
    }
    // With a share of 6, a seventh copy replaces its oldest one-shot copy even while other
    // channels are free. If its copies all loop, the search goes on to a free channel, then to the
    // oldest one-shot of any name.
    int channel = copies >= m_perEffect ? oldest(now, &name) : -1;
    if (channel < 0) channel = free;
    if (channel < 0) channel = oldest(now, nullptr);
    if (channel < 0) return -1;
    Voice& v = m_voices[static_cast<size_t>(channel)];
    // Must be worked out before the old voice is overwritten below.
    m_cutAnother = v.busy(now) && v.name != name;
    v.name = name;
    v.started = now;
    v.ends = now + std::max(seconds, 0.0);
    v.loop = loop;
    return channel;
}

void EffectVoices::stop(int channel) {
    if (channel < 0 || channel >= channels()) return;
    m_voices[static_cast<size_t>(channel)] = Voice();
}

int EffectVoices::sounding(double now) const {
    return static_cast<int>(
        std::count_if(m_voices.begin(), m_voices.end(), [now](const Voice& v) { return v.busy(now); }));
}

}  // namespace eng
