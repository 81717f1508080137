// Typed access to the loaded data file's objects (art.data, alive from
// start-up to shutdown).
#pragma once
#include <allegro.h>
#include "core/art.h"
#include "core/datafile_ids.h"

inline void *data_object(int n) { return art.data[n].dat; }
inline BITMAP *data_bitmap(int n) { return static_cast<BITMAP *>(art.data[n].dat); }
inline FONT *data_font(int n) { return static_cast<FONT *>(art.data[n].dat); }
inline SAMPLE *data_sample(int n) { return static_cast<SAMPLE *>(art.data[n].dat); }
inline MIDI *data_midi(int n) { return static_cast<MIDI *>(art.data[n].dat); }
inline RGB *data_palette(int n) { return static_cast<RGB *>(art.data[n].dat); }
inline long data_size(int n) { return art.data[n].size; }
