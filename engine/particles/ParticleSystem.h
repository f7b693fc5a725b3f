#pragma once
// A particle emitter loaded from a definition ".plist" (format in
// docs/formats.md, "Particle definitions"): particles are born at a rate
// for a duration (or forever), live for a randomised time, move with speed,
// gravity, radial and tangential acceleration, and change size, spin and
// colour over their life. Randomness comes from eng::Random, so a seed
// replays an effect exactly. A finished system can remove itself.
#include <string>
#include <vector>

#include "engine/nodes/Node.h"

namespace eng {

class Texture;
class Dictionary;

// A value with its random spread: mean +- spread.
struct ParticleRange {
    float mean = 0, spread = 0;
};
struct ParticleColorRange {
    float mean[4] = {1, 1, 1, 1};  // r g b a in 0..1
    float spread[4] = {0, 0, 0, 0};
};

struct ParticleDefinition {
    std::string texture;  // image file; "" draws soft dots
    int capacity = 100;   // most particles alive at once
    float duration = -1;  // seconds of emission; -1 = forever
    float rate = 10;      // particles per second
    Point sourceSpread;   // birth position spread (x, y)
    ParticleRange life{1, 0};
    ParticleRange angle{90, 0};  // degrees, 0 = right, 90 = up
    ParticleRange speed{50, 0};
    Point gravity;
    ParticleRange radialAccel, tangentialAccel;
    ParticleRange startSize{8, 0}, endSize{8, 0};  // design units; endSize mean < 0 = same as start
    ParticleRange startSpin, endSpin;              // degrees
    ParticleColorRange startColor, endColor;
};

class ParticleSystem : public Node {
public:
    // Null (with a log line) when the file is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithDefinition(const ParticleDefinition& definition);
    // Parses a definition; false (with a log line naming `nameForLog`) when
    // it is malformed. Values are clamped to sane ranges.
    static bool parseDefinition(const Dictionary* dict, const std::string& nameForLog, ParticleDefinition& out);
    static bool parseDefinitionText(const std::string& plistText, const std::string& nameForLog,
                                    ParticleDefinition& out);
    ~ParticleSystem() override;

    // Draw with this texture (or a rectangle of it, in pixels) instead of the
    // definition's.
    void setTexture(Texture* texture);
    void setTexture(Texture* texture, const Rect& rectPixels);
    void setAutoRemoveOnFinish(bool remove) { m_autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    void stopSystem();  // no more births; live particles finish
    void resetSystem();
    bool isActive() const { return m_active; }
    bool isFinished() const { return !m_active && m_particles.empty(); }
    size_t particleCount() const { return m_particles.size(); }
    const ParticleDefinition& definition() const { return m_def; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

private:
    ParticleSystem() = default;
    struct Particle {
        Point pos, dir;
        float radialAccel, tangentialAccel;
        float size, sizeDelta, spin, spinDelta;
        float color[4], colorDelta[4];
        float life, timeLeft;
    };
    void emit();
    ParticleDefinition m_def;
    std::vector<Particle> m_particles;
    Texture* m_texture = nullptr;
    Rect m_texRect;
    bool m_active = true, m_autoRemove = false;
    float m_elapsed = 0, m_emitCounter = 0;
};

}  // namespace eng
