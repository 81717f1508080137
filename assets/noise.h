// Deterministic noise for the pictures and sounds: a hash of integer
// coordinates, smoothed and summed over octaves. No clock, no rand(): the
// same inputs give the same data file on every build.
#pragma once
#include <cstdint>

std::uint32_t hash32(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
// Uniform in 0..1.
double hash_unit(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
// Smooth value noise in 0..1 at (x, y), one octave.
double value_noise(double x, double y, std::uint32_t seed);
// Sum of octaves of value noise, normalised to 0..1.
double fractal_noise(double x, double y, int octaves, std::uint32_t seed);
// Noise that wraps around x with the given period (for spheres seen from
// the side and for loops of sound).
double fractal_noise_wrapped(double x, double y, int octaves, double period, std::uint32_t seed);

// A small linear congruential sequence for scattering things.
struct scatter {
    std::uint32_t state;
    explicit scatter(std::uint32_t seed) : state(seed * 2654435761u + 1) {}
    std::uint32_t next();
    double unit();                         // 0..1
    int below(int n);                      // 0..n-1
};
