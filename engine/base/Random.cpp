#include "engine/base/Random.h"

namespace eng {
namespace {

constexpr uint32_t kNonZeroState = 0x9E3779B9u;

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

// The game's stream.
RandomStream& gameStream() {
    static RandomStream stream;
    return stream;
}

}  // namespace

// xorshift32 is small, fast and fully determined by its 32-bit state.
void RandomStream::reseed(uint32_t value) {
    const uint32_t mixed = mixSeed(value);
    m_state = mixed ? mixed : kNonZeroState;  // xorshift never leaves state 0
}

uint32_t RandomStream::next() {
    uint32_t x = m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

uint32_t RandomStream::below(uint32_t bound) { return bound ? next() % bound : 0; }

float RandomStream::unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }

float RandomStream::range(float lo, float hi) { return lo + (hi - lo) * unit(); }

void Random::seed(uint32_t value) { gameStream().reseed(value); }
uint32_t Random::next() { return gameStream().next(); }
uint32_t Random::below(uint32_t bound) { return gameStream().below(bound); }
float Random::unit() { return gameStream().unit(); }
float Random::range(float lo, float hi) { return gameStream().range(lo, hi); }

}  // namespace eng
