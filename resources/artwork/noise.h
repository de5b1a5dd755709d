#pragma once
// Deterministic randomness for the artwork: integer hashing, value noise and
// a small generator. Nothing here depends on the standard library's
// distributions, whose results differ between implementations, so the same
// seed draws the same pictures on every machine.

#include <cmath>
#include <cstdint>

namespace artwork {

inline uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A value in [0, 1) for a lattice point.
inline double Lattice(int x, int y, uint32_t seed) {
    const uint32_t h = Hash(uint32_t(x) * 0x9e3779b1U ^ Hash(uint32_t(y) + seed * 0x85ebca77U));
    return double(h >> 8) / double(1U << 24);
}

// Smoothly interpolated lattice noise in [0, 1).
inline double ValueNoise(double x, double y, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal sum of octaves, normalised to [0, 1).
inline double Fbm(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y, seed + uint32_t(i) * 131U) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / total;
}

// Sharp-crested noise for mountain ridges, in [0, 1].
inline double RidgedFbm(double x, int octaves, uint32_t seed) {
    double sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        const double n = ValueNoise(x, 0.5, seed + uint32_t(i) * 977U);
        sum += (1 - std::fabs(2 * n - 1)) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.1;
    }
    return sum / total;
}

// splitmix64: a small generator for placing trees, stars and blades of grass.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (double(Next() >> 11) / double(1ULL << 53)); }
    int Below(int n) { return int(Next() % uint64_t(n)); }

private:
    uint64_t state_;
};

}  // namespace artwork
