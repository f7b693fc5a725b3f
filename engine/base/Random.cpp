#include "engine/base/Random.h"

namespace eng {
namespace {

// xorshift32 is small, fast and fully determined by its 32-bit state.
uint32_t g_state = 0x9E3779B9u;

// Small seeds (1, 2, 3...) would start xorshift on nearly the same bits, and
// its first outputs would share factors; mixing the seed first spreads them.
uint32_t mixSeed(uint32_t x) {
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

}  // namespace

void Random::seed(uint32_t value) {
    uint32_t mixed = mixSeed(value);
    g_state = mixed ? mixed : 0x9E3779B9u;  // xorshift never leaves state 0
}

uint32_t Random::next() {
    uint32_t x = g_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    g_state = x;
    return x;
}

uint32_t Random::below(uint32_t bound) { return bound ? next() % bound : 0; }

float Random::unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }

float Random::range(float lo, float hi) { return lo + (hi - lo) * unit(); }

}  // namespace eng
