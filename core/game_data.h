// The loaded data file, alive from start-up to shutdown, with typed access
// to its objects.
#pragma once
#include <allegro.h>
#include "core/datafile_ids.h"

extern DATAFILE *game_data;

inline void *data_object(int n) { return game_data[n].dat; }
inline BITMAP *data_bitmap(int n) { return static_cast<BITMAP *>(game_data[n].dat); }
inline FONT *data_font(int n) { return static_cast<FONT *>(game_data[n].dat); }
inline SAMPLE *data_sample(int n) { return static_cast<SAMPLE *>(game_data[n].dat); }
inline MIDI *data_midi(int n) { return static_cast<MIDI *>(game_data[n].dat); }
inline RGB *data_palette(int n) { return static_cast<RGB *>(game_data[n].dat); }
inline long data_size(int n) { return game_data[n].size; }
