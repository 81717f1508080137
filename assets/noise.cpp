/*
 * Turns integer coordinates and a seed into repeatable noise. Lattice corners are hashed to 0..1,
 * blended within each cell, then summed over octaves; the public noise functions differ only in
 * octave count and wrapping. The scatter sequence is separate and keeps its own state.
 */
#include "assets/noise.h"

#include <cmath>

std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double hash_unit(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    return (hash32(a, b, c) >> 8) / 16777215.0;
}

namespace {

double smooth(double t)
{
    // The slope is zero at 0 and 1, so neighbouring cells join without a crease.
    return t * t * (3 - 2 * t);
}

double lattice(long x, long y, long period, std::uint32_t seed)
{
    if (period > 0) {
        x %= period;
        // The remainder keeps the sign: with period 4, x = -1 stays -1 and becomes 3 here.
        if (x < 0)
            x += period;
    }
    return hash_unit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed);
}

double noise_at(double x, double y, long period, std::uint32_t seed)
{
    // Floor, not a plain cast, keeps the fractions in 0..1 for negative coordinates: -0.25 gives
    // cell -1, fraction 0.75.
    double fx = std::floor(x), fy = std::floor(y);
    long ix = static_cast<long>(fx), iy = static_cast<long>(fy);
    double tx = smooth(x - fx), ty = smooth(y - fy);
    double a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
    double c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
    double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double octaves_of(double x, double y, int octaves, double period, std::uint32_t seed)
{
    double sum = 0, weight = 1, total = 0, scale = 1;
    for (int o = 0; o < octaves; o++) {
        // The period grows with the scale (4, 8, 16), so the octaves repeat together.
        long p = period > 0 ? static_cast<long>(std::lround(period * scale)) : 0;
        sum += weight * noise_at(x * scale, y * scale, p, seed + 977u * o);
        total += weight;
        weight *= 0.5;
        scale *= 2;
    }
    return sum / total;
}

}  // namespace

double value_noise(double x, double y, std::uint32_t seed)
{
    return noise_at(x, y, 0, seed);
}

double fractal_noise(double x, double y, int octaves, std::uint32_t seed)
{
    return octaves_of(x, y, octaves, 0, seed);
}

double fractal_noise_wrapped(double x, double y, int octaves, double period, std::uint32_t seed)
{
    return octaves_of(x, y, octaves, period, seed);
}

std::uint32_t scatter::next()
{
    state = state * 1664525u + 1013904223u;
    // The low bits of such a sequence repeat soonest, so they are dropped.
    return state >> 8;
}

double scatter::unit()
{
    return next() / 16777215.0;
}

int scatter::below(int n)
{
    return n > 0 ? static_cast<int>(next() % static_cast<std::uint32_t>(n)) : 0;
}
