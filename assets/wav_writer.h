// Writes mono 16-bit PCM WAV files, the format Allegro's dat tool grabs.
#pragma once
#include <vector>

enum { SAMPLE_RATE = 22050 };

// Samples in -1..1, clipped; rate in Hz.
int write_wav(const char *path, const std::vector<double> &samples, int rate = SAMPLE_RATE);
