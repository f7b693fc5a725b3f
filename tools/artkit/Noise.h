#pragma once
// Seeded, deterministic randomness for art: the same seed draws the same
// picture on every build.
#include <cstdint>

namespace artkit {

class Noise {
public:
    explicit Noise(uint32_t seed);

    uint32_t next();  // uniform 32-bit
    double unit();    // uniform in [0, 1)
    double range(double lo, double hi);

    // Smooth value noise in [0, 1] on a unit lattice, and its fractal sum.
    double value(double x, double y) const;
    double fbm(double x, double y, int octaves) const;

private:
    double lattice(int x, int y) const;
    uint32_t m_seed;
    uint64_t m_state;
};

}  // namespace artkit
