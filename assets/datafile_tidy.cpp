/*
 * Loads a whole datafile into memory, walks its objects, clears one byte in four of each palette
 * and writes the result back to the same path. The file is opened for writing only after the walk
 * has accepted the complete layout, so a rejected one stays as it was. No size changes, so the
 * headers remain valid.
 */
#include "assets/datafile_tidy.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

unsigned long read_be32(const std::vector<unsigned char> &d, size_t at)
{
    return (static_cast<unsigned long>(d[at]) << 24) | (static_cast<unsigned long>(d[at + 1]) << 16) |
           (static_cast<unsigned long>(d[at + 2]) << 8) | d[at + 3];
}

bool is_tag(const std::vector<unsigned char> &d, size_t at, const char *tag)
{
    return at + 4 <= d.size() && std::memcmp(&d[at], tag, 4) == 0;
}

// Walks the objects of the file; false when the layout is not the plain,
// uncompressed one we expect.
bool tidy(std::vector<unsigned char> &d)
{
    if (!is_tag(d, 0, "slh.") || !is_tag(d, 4, "ALL.") || d.size() < 12)
        return false;
    unsigned long count = read_be32(d, 8);
    size_t at = 12;
    for (unsigned long n = 0; n < count; n++) {
        while (is_tag(d, at, "prop")) {
            if (at + 12 > d.size())
                return false;
            at += 12 + read_be32(d, at + 8);
        }
        if (at + 12 > d.size())
            return false;
        bool palette = is_tag(d, at, "PAL ");
        unsigned long stored = read_be32(d, at + 4), unpacked = read_be32(d, at + 8);
        if (stored != unpacked || at + 12 + stored > d.size())
            return false;   // compressed: not ours to touch
        // Entries are four bytes with the padding last, so a 1024-byte palette has its 256 bytes
        // at offsets 3, 7, up to 1023 cleared.
        if (palette)
            for (size_t i = 3; i < stored; i += 4)
                d[at + 12 + i] = 0;
        at += 12 + stored;
    }
    return true;
}

}  // namespace

int zero_palette_padding(const char *path)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return 0;
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    if (!tidy(data))
        return 0;
    f = std::fopen(path, "wb");
    if (!f)
        return 0;
    // The close must run even after a short write, and its result counts too, because buffered
    // bytes may reach the disk only then.
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}
