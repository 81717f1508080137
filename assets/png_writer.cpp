/*
 * Assembles a complete PNG in memory and writes it to disk in one go. write_png puts a filter byte
 * in front of each pixel row, zlib_stored wraps the rows as a zlib stream, and chunk frames each
 * part with its length, type and checksum. PNG stores its numbers with the high byte first, which
 * is the order put32 produces.
 */
#include "assets/png_writer.h"

#include <algorithm>
#include <cstdio>

namespace {

std::uint32_t crc32(const std::uint8_t *data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; i++) {
        crc ^= data[i];
        // The unsigned subtraction gives a mask of all ones when the low bit is set and zero
        // otherwise, so the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t> &out, const char *type, const std::vector<std::uint8_t> &data)
{
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks (at most 65535 bytes each).
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t> &raw)
{
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t pos = 0;
    // Testing at the end lets empty input still produce the one final block a stream needs. 70000
    // bytes become blocks of 65535 and 4465, the second marked as last.
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);
    return z;
}

}  // namespace

// rgba must hold at least w * h * 4 bytes for the row copies below.
bool write_png(const std::string &path, int w, int h, const std::vector<std::uint8_t> &rgba)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0});   // 8 bits, RGBA, no interlace
    chunk(png, "IHDR", header);
    std::vector<std::uint8_t> raw;
    std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; y++) {
        raw.push_back(0);   // no filter
        auto start = rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        raw.insert(raw.end(), start, start + static_cast<std::ptrdiff_t>(row));
    }
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", {});
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose stands first so that the file is closed even after a short write, and an error while
    // flushing also counts as failure.
    return std::fclose(f) == 0 && written;
}
