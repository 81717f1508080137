// Builds Standard MIDI Files (format 1, one track per part) from notes at
// absolute times. Every track ends exactly at the tune's length, so a tune
// that Allegro loops starts again on the beat.
#pragma once
#include <deque>
#include <vector>

enum { TICKS_PER_BEAT = 96, DRUM_CHANNEL = 9 };

struct midi_event {
    long tick;
    int order;                          // note-offs sort before note-ons at one tick
    std::vector<unsigned char> bytes;
};

struct midi_part {
    int channel = 0;
    std::vector<midi_event> events;
};

struct midi_song {
    int beats_per_minute = 120;
    long length = 0;                    // ticks; the end of every track
    std::deque<midi_part> parts;       // a deque: add_part's references stay valid
};

midi_part &add_part(midi_song &song, int channel, int program, int volume, int pan);
void add_note(midi_part &part, long start, long length, int pitch, int velocity);
int write_midi(const char *path, const midi_song &song);
