/*
 * Writes a 44-byte header and then the samples, two bytes each, straight to the open file. WAV
 * numbers are little-endian, so put16 sends the low byte first and put32 the low half.
 */
#include "assets/wav_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

void put16(std::FILE *f, unsigned v)
{
    std::fputc(v & 0xFF, f);
    std::fputc((v >> 8) & 0xFF, f);
}

void put32(std::FILE *f, std::uint32_t v)
{
    put16(f, v & 0xFFFF);
    put16(f, v >> 16);
}

}  // namespace

int write_wav(const char *path, const std::vector<double> &samples, int rate)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return 0;
    std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // This field counts what follows it: 36 more header bytes and the samples.
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);   // PCM
    put16(f, 1);   // mono
    put32(f, static_cast<std::uint32_t>(rate));
    put32(f, static_cast<std::uint32_t>(rate) * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (double s : samples) {
        if (s > 1)
            s = 1;
        if (s < -1)
            s = -1;
        // -1 becomes -32767, so both directions scale alike. The casts below keep the bit pattern
        // of a negative value.
        long v = std::lround(s * 32767);
        put16(f, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    // Read before fclose, after which f may no longer be used.
    int ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}
