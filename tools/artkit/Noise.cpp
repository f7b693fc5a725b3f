/*
 * Two independent sources of repeatable values come from one seed. The sequence behind next()
 * advances m_state with each draw, so adding or reordering draws changes what follows. The smooth
 * noise hashes m_seed with lattice coordinates and leaves m_state alone, so it can be sampled in
 * whatever order suits.
 */
#include "artkit/Noise.h"

#include <cmath>

namespace artkit {

Noise::Noise(uint32_t seed) : m_seed(seed), m_state(0x9E3779B97F4A7C15ull ^ seed) {}

uint32_t Noise::next() {
    // splitmix64: small, fast and well mixed.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

double Noise::unit() { return next() / 4294967296.0; }

double Noise::range(double lo, double hi) { return lo + (hi - lo) * unit(); }

double Noise::lattice(int x, int y) const {
    // Unsigned arithmetic wraps, so negative coordinates hash as well as positive ones.
    uint32_t h = m_seed * 0x27d4eb2du ^ static_cast<uint32_t>(x) * 0x85ebca6bu ^ static_cast<uint32_t>(y) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h / 4294967295.0;
}

double Noise::value(double x, double y) const {
    int ix = static_cast<int>(std::floor(x));
    int iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    // The 3f²-2f³ curve is flat at both ends, which hides creases between cells: f = 0.25 gives
    // 0.15625.
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * sx;
    double bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

double Noise::fbm(double x, double y, int octaves) const {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += value(x, y) * amplitude;
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    // Dividing by the summed weights keeps the result in [0, 1].
    return total > 0 ? sum / total : 0;
}

}  // namespace artkit
