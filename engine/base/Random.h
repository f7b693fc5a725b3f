#pragma once
// The one seedable 32-bit random source of the game. Everything random goes
// through it so that a seed replays a run exactly.
#include <cstdint>

namespace eng {

// The generator itself, as a value: the game draws from one process-wide
// stream (Random below); a tool that drives the game (an explorer that
// plays it) keeps a stream of its own, so its draws leave the game's
// sequence, and so a replay of the game's own run, untouched.
class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 0) { reseed(seed); }
    void reseed(uint32_t value);
    uint32_t next();                 // uniform 0..2^32-1
    uint32_t below(uint32_t bound);  // next() % bound (0 when bound is 0)
    float unit();                    // uniform in [0, 1)
    float range(float lo, float hi);

private:
    uint32_t m_state = 0;
};

class Random {
public:
    static void seed(uint32_t value);
    static uint32_t next();                 // uniform 0..2^32-1
    static uint32_t below(uint32_t bound);  // next() % bound (0 when bound is 0)
    static float unit();                    // uniform in [0, 1)
    static float range(float lo, float hi);
};

}  // namespace eng
