// dat stores a palette with the padding byte of every entry, and its
// palette grabber leaves some of those bytes uninitialised, so two builds
// would differ. The packing step therefore first writes an uncompressed
// file, has the padding zeroed here, and only then lets dat compress it.
#pragma once

// Zeroes the padding bytes of every PAL object of an uncompressed datafile
// (no nested datafiles). Returns nonzero on success.
int zero_palette_padding(const char *path);
