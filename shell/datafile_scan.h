// Walking the data file's structure before Allegro loads it. Allegro's
// loader trusts every count and size in the file: a file cut short, or one
// changed byte in a header or in compressed contents, sends it reading the
// wrong bytes as object headers until it calls through a null pointer. The
// walk reads the file the way the loader will and refuses it at the first
// thing that does not add up, so load_datafile only ever sees whole files.
#pragma once
#include <allegro.h>
#include <string>

// Empty when the file at `path` is a plain file (a named pipe would make the
// loader wait for ever) and a datafile whose every object is whole: types
// and property kinds of four printable letters, headers within bounds,
// compressed contents that unpack to exactly their stated size and leave
// Allegro's chunk reader at the next object, the contents Allegro parses
// (bitmaps, fonts, samples, tunes, palettes) exactly as long as their own
// headers say, fonts whose ranges are all mono or all colour, and tunes
// whose every track reads as MIDI events and that last at least a tick.
// Otherwise the first damage found, for the console.
std::string data_file_damage(const char *path);

// The same walk and the loading in one: the file is read and every object
// unpacked once, and Allegro's loader is given the walk's unpacked copy
// rather than the file, so nothing is unpacked twice. Null, with `damage`
// saying why, when the file is damaged or cannot be loaded; what the game
// needs of the objects is data_file_fault's to check.
DATAFILE *load_whole_datafile(const char *path, std::string &damage);
