// PNG files of RGBA pixels, for the desktop's icons: the game itself only
// reads Allegro's datafile, so no image library is needed for this one use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes `rgba` (w * h pixels of 4 bytes, rows top to bottom) as a PNG
// file. Uncompressed (stored deflate blocks): icons are small. False when
// the file cannot be written.
bool write_png(const std::string &path, int w, int h, const std::vector<std::uint8_t> &rgba);
