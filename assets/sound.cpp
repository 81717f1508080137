/*
 * Computes each effect as a list of samples. The usual path is an empty buffer from silence, a
 * loop that fills it from oscillators and noise under decaying curves, normalise to set the peak,
 * and fade_tail last, which only lowers samples and so keeps them within that peak. Where a pitch
 * glides, the phase is summed sample by sample, since sin(2 * PI * f * t) with a changing f would
 * give a different pitch. The noise is a hash of sample number and seed, so a sound comes out the
 * same on each run.
 */
#include "assets/sound.h"

#include <cmath>

#include "assets/noise.h"
#include "assets/wav_writer.h"

namespace {

const double PI = 3.14159265358979;
const double RATE = SAMPLE_RATE;

std::vector<double> silence(double seconds)
{
    // The count is cut to a whole number: 0.205 s gives 4520 samples.
    return std::vector<double>(static_cast<size_t>(seconds * RATE), 0.0);
}

// Attack, then exponential decay with the given time constant.
double envelope(double t, double attack, double decay)
{
    if (t < attack)
        return t / attack;
    // Starts at 1 where the attack ends, so there is no jump. One decay time later about 0.37 is
    // left.
    return std::exp(-(t - attack) / decay);
}

// Fades the last part of a sound to silence so it never ends on a click.
void fade_tail(std::vector<double> &s, double seconds)
{
    size_t n = static_cast<size_t>(seconds * RATE);
    if (n > s.size())
        n = s.size();
    // Counts back from the end: the last sample is multiplied by 0, and the gain is just under 1
    // where the fade begins.
    for (size_t i = 0; i < n; i++)
        s[s.size() - 1 - i] *= static_cast<double>(i) / n;
}

// White noise from our own hash, one value per sample.
double noise_sample(size_t i, std::uint32_t seed)
{
    return hash_unit(static_cast<std::uint32_t>(i), seed) * 2 - 1;
}

// A one-pole low-pass filter whose cutoff may change per sample.
struct low_pass {
    // The filter's memory between samples, so each signal needs an object of its own.
    double y = 0;
    double step(double x, double cutoff_hz)
    {
        // The share of the distance to x covered in one sample, about 0.13 for a cutoff of 500 Hz.
        double a = 1 - std::exp(-2 * PI * cutoff_hz / RATE);
        y += a * (x - y);
        return y;
    }
};

void normalise(std::vector<double> &s, double peak)
{
    double m = 0;
    for (double v : s)
        m = std::fmax(m, std::fabs(v));
    // A buffer of pure silence is left alone, which avoids a division by zero.
    if (m > 0)
        for (double &v : s)
            v *= peak / m;
}

}  // namespace

std::vector<double> mine_blip()
{
    auto s = silence(0.16);
    double phase = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = i / RATE;
        double f = 900 + 700 * std::exp(-t / 0.03);
        phase += 2 * PI * f / RATE;
        double tone = std::sin(phase) + 0.3 * std::sin(2 * phase);
        s[i] = tone * envelope(t, 0.002, 0.045);
    }
    normalise(s, 0.8);
    fade_tail(s, 0.01);
    return s;
}

std::vector<double> engine_hum()
{
    // 205 ms: at the game's pitch 1100 a copy lasts a little longer than the
    // 140 ms between restarts, so the soft ends cross-fade into one another.
    auto s = silence(0.205);
    // Two filters in a row for each source cut the highs more steeply than one would.
    low_pass rumble, rumble2, body, body2;
    const double fade = 0.028;
    for (size_t i = 0; i < s.size(); i++) {
        double t = i / RATE;
        // A low sawtooth drone with a throb, over a dark rumble of noise.
        double saw = std::fmod(t * 62, 1.0) * 2 - 1;
        double throb = 0.8 + 0.2 * std::sin(2 * PI * 31 * t);
        double hum = (body2.step(body.step(saw, 500), 500) * 0.9 + 0.25 * std::sin(2 * PI * 124 * t)) * throb;
        double roar = rumble2.step(rumble.step(noise_sample(i, 11), 300), 300) * 3.5;
        // Rises and falls over 28 ms, so no fade_tail is needed. At pitch 1100 a copy lasts 205 /
        // 1.1 = 186 ms, 46 ms past the next restart.
        double env = std::fmin(1.0, std::fmin(t / fade, (0.205 - t) / fade));
        s[i] = (hum + roar) * env;
    }
    normalise(s, 0.7);
    return s;
}

std::vector<double> explosion_boom()
{
    auto s = silence(1.1);
    low_pass crackle, body;
    double phase = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = i / RATE;
        double cutoff = 200 + 3800 * std::exp(-t / 0.12);
        double n = crackle.step(noise_sample(i, 23), cutoff);
        // A seed other than the crackle's keeps the two layers of noise independent.
        double low = body.step(noise_sample(i, 29), 150) * 3;
        phase += 2 * PI * (30 + 60 * std::exp(-t / 0.1)) / RATE;
        double thump = std::sin(phase) * std::exp(-t / 0.18);
        s[i] = (n * 1.6 + low) * envelope(t, 0.003, 0.3) + thump * 0.9;
    }
    normalise(s, 0.95);
    fade_tail(s, 0.15);
    return s;
}

std::vector<double> laser_shot()
{
    auto s = silence(0.2);
    double phase = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = i / RATE;
        double f = 350 + 1900 * std::exp(-t / 0.04);
        phase += 2 * PI * f / RATE;
        double square = std::sin(phase) > 0 ? 1.0 : -1.0;
        s[i] = (0.6 * std::sin(phase) + 0.25 * square) * envelope(t, 0.002, 0.06);
    }
    normalise(s, 0.75);
    fade_tail(s, 0.02);
    return s;
}

std::vector<double> proton_shot()
{
    auto s = silence(0.28);
    double phase = 0, mod = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = i / RATE;
        double f = 520 + 260 * std::sin(2 * PI * 28 * t) * std::exp(-t / 0.15) + 300 * t;
        phase += 2 * PI * f / RATE;
        mod += 2 * PI * 90 / RATE;
        // High for about 40% of the cycle; the uneven levels 1 and -0.6 keep the average near
        // zero.
        double pulse = std::sin(phase) > 0.3 ? 1.0 : -0.6;
        s[i] = pulse * (0.6 + 0.4 * std::sin(mod)) * envelope(t, 0.004, 0.09);
    }
    low_pass soft;
    // Rounds off the hard edges of the pulse. It comes before normalise because filtering changes
    // the peak.
    for (double &v : s)
        v = soft.step(v, 3500);
    normalise(s, 0.7);
    fade_tail(s, 0.03);
    return s;
}

std::vector<double> cannon_shot()
{
    auto s = silence(0.42);
    low_pass blast;
    double phase = 0;
    for (size_t i = 0; i < s.size(); i++) {
        double t = i / RATE;
        phase += 2 * PI * (45 + 130 * std::exp(-t / 0.05)) / RATE;
        double thump = std::sin(phase) * envelope(t, 0.002, 0.12);
        double crack = blast.step(noise_sample(i, 37), 2500 * std::exp(-t / 0.05) + 300) *
                       envelope(t, 0.001, 0.05);
        s[i] = thump + crack * 2.5;
    }
    normalise(s, 0.9);
    fade_tail(s, 0.05);
    return s;
}

std::vector<double> missile_whoosh()
{
    auto s = silence(0.65);
    low_pass band_low, band_high;
    for (size_t i = 0; i < s.size(); i++) {
        double t = i / RATE;
        // Climbs from 600 Hz to 3000 Hz at 0.25 s, is back at 600 Hz at 0.5 s and stays there.
        double centre = 600 + 2400 * std::sin(PI * std::fmin(t / 0.5, 1.0));
        double n = noise_sample(i, 41);
        // Both filters get the same noise, so the part well below both cutoffs cancels in the
        // difference.
        double lo = band_low.step(n, centre * 1.5);
        double hi = band_high.step(n, centre * 0.5);
        double whoosh = lo - hi;   // a band around the moving centre
        double env = std::fmin(1.0, t / 0.05) * std::exp(-t / 0.3);
        s[i] = whoosh * env;
    }
    normalise(s, 0.75);
    fade_tail(s, 0.08);
    return s;
}

std::vector<double> treasure_chime()
{
    auto s = silence(0.7);
    // Two bell strikes a fifth apart; the partials are slightly inharmonic.
    const double notes[2] = {1318.5, 1975.5};
    const double starts[2] = {0.0, 0.08};
    const double partials[3][2] = {{1.0, 1.0}, {2.76, 0.35}, {5.4, 0.15}};
    // The strikes are added into one buffer, so the first rings on under the second.
    for (int n = 0; n < 2; n++)
        for (size_t i = static_cast<size_t>(starts[n] * RATE); i < s.size(); i++) {
            double t = i / RATE - starts[n];
            // Higher partials die sooner: the last has a decay of 0.18 / 5.4 = 0.033 s. The
            // highest frequency, 1975.5 * 5.4 = 10668 Hz, stays below half the sample rate, 11025
            // Hz, and so does not alias.
            for (auto &p : partials)
                s[i] += p[1] * std::sin(2 * PI * notes[n] * p[0] * t) * envelope(t, 0.002, 0.18 / p[0]);
        }
    normalise(s, 0.7);
    fade_tail(s, 0.1);
    return s;
}
