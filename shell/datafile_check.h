// Vetting a loaded voidrake.dat before anything uses it. load_datafile only
// proves that the file parsed; a file from another build, or one cut short,
// can still hold too few objects or the wrong kind at some number, and the
// game would only crash later, far from the cause.
#pragma once
#include <allegro.h>
#include <string>

// Empty when `data` holds every object the game reads with the right type
// (and, for the full-screen pictures and panels, the right size; every
// bitmap 8-bit; the farewell text zero-terminated). Otherwise a short
// description of the first fault, for the console.
std::string data_file_fault(const DATAFILE *data);

inline int data_file_usable(const DATAFILE *data) { return data_file_fault(data).empty(); }
