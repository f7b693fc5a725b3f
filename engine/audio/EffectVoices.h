#pragma once
// Which mixing channel a sound effect plays on. A busy moment (the final
// fire retriggers one jump sound every frame) asks for more effects than
// any mixer has channels, so no request is refused: an effect that already
// sounds on its share of channels restarts its oldest copy, and with every
// channel busy the one-shot effect that started first gives way. Only when
// every channel holds a looping effect is a request turned down.
#include <string>
#include <vector>

namespace eng {

class EffectVoices {
public:
    EffectVoices(int channels, int perEffect);

    // The channel for `name`, started at `now` (seconds) for `seconds` (a
    // loop until stopped); -1 when every channel loops. The channel may be
    // one still sounding: the caller stops it first.
    int start(const std::string& name, double now, double seconds, bool loop);
    void stop(int channel);
    // The last start cut short an effect of another name (all channels were
    // busy): at a busy moment that effect is lost in part.
    bool cutAnother() const { return m_cutAnother; }
    int channels() const { return static_cast<int>(m_voices.size()); }
    // Channels sounding at `now`.
    int sounding(double now) const;

private:
    struct Voice {
        std::string name;
        double started = 0, ends = 0;
        bool loop = false;
        bool busy(double now) const { return loop || ends > now; }
    };
    int oldest(double now, const std::string* name) const;
    std::vector<Voice> m_voices;
    int m_perEffect;
    bool m_cutAnother = false;
};

}  // namespace eng
