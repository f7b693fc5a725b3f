#pragma once
// The one seedable 32-bit random source of the game. Everything random goes
// through it so that a seed replays a run exactly.
#include <cstdint>

namespace eng {

class Random {
public:
    static void seed(uint32_t value);
    static uint32_t next();                 // uniform 0..2^32-1
    static uint32_t below(uint32_t bound);  // next() % bound (0 when bound is 0)
    static float unit();                    // uniform in [0, 1)
    static float range(float lo, float hi);
};

}  // namespace eng
