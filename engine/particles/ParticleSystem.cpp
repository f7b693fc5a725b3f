/*
 * Reads particle definitions from property lists, then simulates and draws the particles they
 * describe. parseDefinition checks the entries and fills a ParticleDefinition, from which
 * createWithDefinition builds an autoreleased system with a texture. Entering the scene schedules
 * update, which emits new particles, moves the live ones and then drops the expired; draw only
 * reads the result. Positions are relative to the node's origin, so moving the node also moves
 * particles already born. m_active governs births alone: stopping leaves live particles to run
 * out.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

const char* const kFormat = "glimmerdrops particles 1";
constexpr float kPi = 3.14159265358979f;

// A number entry: a <real>/<integer>/<string> holding one number.
bool readText(const Dictionary* dict, const std::string& key, std::string& out) {
    Ref* obj = dict->objectForKey(key);
    if (!obj) return false;
    if (auto* s = dynamic_cast<String*>(obj)) {
        out = s->getString();
        return true;
    }
    if (auto* i = dynamic_cast<Integer*>(obj)) {
        out = std::to_string(i->getValue());
        return true;
    }
    // An entry of another type counts as absent, so the caller keeps its default.
    return false;
}

bool parseFloats(const std::string& text, std::vector<float>& out, size_t maxCount) {
    out.clear();
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        float v = std::strtof(word.c_str(), &end);
        // strtof stops at the first character it cannot use, so a word like 1.5x leaves end before
        // the terminator and is refused; infinities and NaN are refused too.
        if (!end || *end != '\0' || !std::isfinite(v)) return false;
        out.push_back(v);
        if (out.size() > maxCount) return false;
    }
    return !out.empty();
}

bool parseColor(const std::string& word, float out[4]) {
    if (word.size() != 9 || word[0] != '#') return false;
    for (size_t i = 1; i < 9; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(word[i]))) return false;
    }
    unsigned long v = std::strtoul(word.c_str() + 1, nullptr, 16);
    // The top byte is red: #ff800040 gives 1, about 0.502, 0 and about 0.251.
    for (int k = 0; k < 4; ++k) out[k] = static_cast<float>((v >> (24 - 8 * k)) & 0xFF) / 255.0f;
    return true;
}

// Reads typed entries for parseDefinition. An absent entry leaves the default and returns true, a
// malformed one is logged and returns false, and a number out of range is clamped. It holds the
// dictionary without retaining it, so it must not outlive it.
class DefinitionReader {
public:
    DefinitionReader(const Dictionary* dict, const std::string& name) : m_dict(dict), m_name(name) {}

    bool fail(const std::string& key, const std::string& what) {
        log("ParticleSystem: %s rejected: \"%s\" %s", m_name.c_str(), key.c_str(), what.c_str());
        return false;
    }

    bool number(const std::string& key, float& out, float lo, float hi) {
        std::string text;
        if (!readText(m_dict, key, text)) return true;  // absent: the default stays
        std::vector<float> v;
        if (!parseFloats(text, v, 1)) return fail(key, "is not a number");
        out = std::clamp(v[0], lo, hi);
        return true;
    }
    bool range(const std::string& key, ParticleRange& out, float lo, float hi) {
        std::string text;
        if (!readText(m_dict, key, text)) return true;
        std::vector<float> v;
        if (!parseFloats(text, v, 2)) return fail(key, "is not \"mean\" or \"mean spread\"");
        // The text "90 10" gives mean 90 and spread 10, so vary returns 80 to 100. A single number
        // sets the spread to 0, replacing a default one. Mean and spread are clamped apart, so
        // their sum can still leave lo to hi; emit limits life and size again.
        out.mean = std::clamp(v[0], lo, hi);
        out.spread = v.size() > 1 ? std::clamp(std::fabs(v[1]), 0.0f, hi - lo) : 0;
        return true;
    }
    bool point(const std::string& key, Point& out, float limit) {
        std::string text;
        if (!readText(m_dict, key, text)) return true;
        std::vector<float> v;
        if (!parseFloats(text, v, 2) || v.size() != 2) return fail(key, "is not \"x y\"");
        out = Point(std::clamp(v[0], -limit, limit), std::clamp(v[1], -limit, limit));
        return true;
    }
    bool color(const std::string& key, ParticleColorRange& out) {
        std::string text;
        if (!readText(m_dict, key, text)) return true;
        std::istringstream in(text);
        std::string mean, spread, extra;
        in >> mean >> spread >> extra;
        // Missing words leave their strings empty, so an empty text fails at the mean colour, and
        // a third word is caught by extra.
        if (!parseColor(mean, out.mean) || !extra.empty()) return fail(key, "is not \"#rrggbbaa [#rrggbbaa]\"");
        if (spread.empty())
            std::fill(out.spread, out.spread + 4, 0.0f);
        else if (!parseColor(spread, out.spread))
            return fail(key, "has a bad spread colour");
        return true;
    }

private:
    const Dictionary* m_dict;
    std::string m_name;
};

// A soft round dot for definitions without a texture of their own.
Texture* softDot() {
    constexpr int kSide = 32;
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            uint8_t* p = &pixels[(y * kSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Smoothstep from rim to centre: halfway out a is 0.5 and alpha is 0.5 * 255, rounded
            // to 128. Pixels beyond the unit circle have a = 0.
            p[3] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
        }
    }
    return Texture::createWithRGBA(pixels.data(), kSide, kSide);
}

float vary(const ParticleRange& r) { return r.mean + r.spread * Random::range(-1.0f, 1.0f); }

}  // namespace

bool ParticleSystem::parseDefinition(const Dictionary* dict, const std::string& nameForLog, ParticleDefinition& out) {
    // Starts from the defaults, so nothing of an earlier definition survives. After a false result
    // out may be half filled and must not be used.
    out = ParticleDefinition();
    if (!dict) return false;
    std::string format;
    if (!readText(dict, "format", format) || format != kFormat) {
        log("ParticleSystem: %s rejected: \"format\" must be \"%s\"", nameForLog.c_str(), kFormat);
        return false;
    }
    DefinitionReader r(dict, nameForLog);
    readText(dict, "texture", out.texture);
    // The reader works in floats, so capacity takes a detour and loses its fraction at the end:
    // 150.7 becomes 150. The chain stops at the first bad entry, which is the one logged.
    float capacity = static_cast<float>(out.capacity);
    bool ok = r.number("capacity", capacity, 1, 2000) && r.number("duration", out.duration, -1, 3600) &&
              r.number("rate", out.rate, 0, 10000) && r.point("sourceSpread", out.sourceSpread, 2000) &&
              r.range("life", out.life, 0.01f, 60) && r.range("angle", out.angle, -3600, 3600) &&
              r.range("speed", out.speed, -5000, 5000) && r.point("gravity", out.gravity, 10000) &&
              r.range("radialAccel", out.radialAccel, -10000, 10000) &&
              r.range("tangentialAccel", out.tangentialAccel, -10000, 10000) &&
              r.range("startSize", out.startSize, 0, 1000) && r.range("endSize", out.endSize, -1, 1000) &&
              r.range("startSpin", out.startSpin, -36000, 36000) && r.range("endSpin", out.endSpin, -36000, 36000) &&
              r.color("startColor", out.startColor) && r.color("endColor", out.endColor);
    if (!ok) return false;
    out.capacity = static_cast<int>(capacity);
    if (out.duration < 0) out.duration = -1;
    return true;
}

bool ParticleSystem::parseDefinitionText(const std::string& plistText, const std::string& nameForLog,
                                         ParticleDefinition& out) {
    Dictionary* dict = Plist::dictionaryFromText(plistText, nameForLog);  // autoreleased
    return dict && parseDefinition(dict, nameForLog, out);
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    Dictionary* dict = Plist::dictionaryFromFile(plistFile);
    if (!dict) {
        log("ParticleSystem: %s cannot be read", plistFile.c_str());
        return nullptr;
    }
    ParticleDefinition def;
    if (!parseDefinition(dict, plistFile, def)) return nullptr;  // the dictionary is autoreleased
    return createWithDefinition(def);
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& definition) {
    ParticleSystem* system = new ParticleSystem();
    system->m_def = definition;
    // Room for the full capacity up front spares emit from reallocating. The definition is stored
    // as given; the clamping happens in parseDefinition.
    system->m_particles.reserve(static_cast<size_t>(std::max(1, definition.capacity)));
    if (!definition.texture.empty()) {
        Texture* texture = TextureCache::shared().addImage(definition.texture);
        if (texture)
            system->setTexture(texture);
        else
            log("ParticleSystem: texture %s is missing, drawing dots", definition.texture.c_str());
    }
    if (!system->m_texture) {
        if (Texture* dot = softDot()) system->setTexture(dot);
    }
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() { releaseAndNull(m_texture); }

void ParticleSystem::setTexture(Texture* texture) {
    if (!texture) return;
    setTexture(texture,
               Rect(0, 0, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh())));
}

void ParticleSystem::setTexture(Texture* texture, const Rect& rectPixels) {
    // A null texture is accepted here, unlike in the overload above, and makes draw use plain
    // rectangles.
    assignRetained(m_texture, texture);
    m_texRect = rectPixels;
}

void ParticleSystem::stopSystem() { m_active = false; }

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emit() {
    Particle p;
    p.pos = Point(m_def.sourceSpread.x * Random::range(-1, 1), m_def.sourceSpread.y * Random::range(-1, 1));
    float angle = vary(m_def.angle) * kPi / 180.0f;
    float speed = vary(m_def.speed);
    p.dir = Point(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = vary(m_def.radialAccel);
    p.tangentialAccel = vary(m_def.tangentialAccel);
    // The floor of 0.01 keeps the divisions below finite; a spread wider than the mean could
    // otherwise give a zero or negative life.
    p.life = p.timeLeft = std::max(0.01f, vary(m_def.life));
    p.size = std::max(0.0f, vary(m_def.startSize));
    // A negative mean end size keeps the particle at its start size, as the delta becomes 0.
    // Otherwise the delta is per second: 10 to 30 over 2 seconds gives 10.
    float endSize = m_def.endSize.mean < 0 ? p.size : std::max(0.0f, vary(m_def.endSize));
    p.sizeDelta = (endSize - p.size) / p.life;
    p.spin = vary(m_def.startSpin);
    p.spinDelta = (vary(m_def.endSpin) - p.spin) / p.life;
    for (int k = 0; k < 4; ++k) {
        float start =
            std::clamp(m_def.startColor.mean[k] + m_def.startColor.spread[k] * Random::range(-1, 1), 0.0f, 1.0f);
        float end = std::clamp(m_def.endColor.mean[k] + m_def.endColor.spread[k] * Random::range(-1, 1), 0.0f, 1.0f);
        p.color[k] = start;
        p.colorDelta[k] = (end - start) / p.life;
    }
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0)) return;
    // A long pause counts as a quarter of a second at most, which limits the burst of births and
    // the leap in motion after it.
    dt = std::min(dt, 0.25f);
    if (m_active) {
        m_elapsed += dt;
        if (m_def.rate > 0) {
            m_emitCounter += dt * m_def.rate;
            // Fractions of births carry over between frames: rate 30 and dt 0.05 add 1.5, so one
            // particle is born and 0.5 waits.
            while (m_emitCounter >= 1 && static_cast<int>(m_particles.size()) < m_def.capacity) {
                emit();
                m_emitCounter -= 1;
            }
            if (m_emitCounter > 1) m_emitCounter = 1;  // full: do not bank births
        }
        // Tested after the births, so a duration of 0 still emits for one step; a negative
        // duration sets no end.
        if (m_def.duration >= 0 && m_elapsed >= m_def.duration) m_active = false;
    }
    for (Particle& p : m_particles) {
        p.timeLeft -= dt;
        float len = p.pos.length();
        // The unit vector away from the node's origin. At the origin it is zero, so radial and
        // tangential pull vanish there. The tangential vector is this one turned a quarter
        // counter-clockwise: (1, 0) gives (0, 1).
        Point radial = len > 0 ? Point(p.pos.x / len, p.pos.y / len) : Point();
        Point tangential(-radial.y, radial.x);
        Point accel = m_def.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        // Velocity changes first and the position uses the new value: from rest, gravity -100 and
        // dt 0.1 give velocity -10 and a move of -1.
        p.dir = p.dir + accel * dt;
        p.pos = p.pos + p.dir * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.spin += p.spinDelta * dt;
        for (int k = 0; k < 4; ++k) p.color[k] = std::clamp(p.color[k] + p.colorDelta[k] * dt, 0.0f, 1.0f);
    }
    // remove_if keeps the order of the survivors, so draw goes through them from oldest to newest.
    m_particles.erase(
        std::remove_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.timeLeft <= 0; }),
        m_particles.end());
    if (m_autoRemove && isFinished() && getParent()) {
        // The parent may hold the last reference, so the extra retain, handed to the autorelease
        // pool, keeps this object alive while update finishes.
        retain();
        autorelease();
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
    const Color3B& tint = getColor();
    for (const Particle& p : m_particles) {
        float half = p.size / 2;
        if (half <= 0) continue;
        // Negated so that positive spin turns clockwise: at 90 the middle of the top edge, (0,
        // half), moves to (half, 0).
        float rad = -p.spin * kPi / 180.0f;
        float c = std::cos(rad), s = std::sin(rad);
        auto corner = [&](float x, float y) {
            return transform.apply(Point(p.pos.x + x * c - y * s, p.pos.y + x * s + y * c));
        };
        Point corners[4] = {corner(-half, -half), corner(half, -half), corner(-half, half), corner(half, half)};
        Color4B color(static_cast<uint8_t>(p.color[0] * tint.r), static_cast<uint8_t>(p.color[1] * tint.g),
                      static_cast<uint8_t>(p.color[2] * tint.b),
                      static_cast<uint8_t>(std::clamp(p.color[3] * opacity, 0.0f, 1.0f) * 255));
        if (m_texture)
            renderer.drawQuad(m_texture, corners, m_texRect, color);
        else
            renderer.drawSolidRect(corners, color);
    }
}

}  // namespace eng
