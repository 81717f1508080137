// Where the data file lies: beside the executable (a build tree, a copied
// game), else where an install puts it, whatever the current directory is
// and however long the install path.
#pragma once
#include <string>

// Allegro keeps file names in buffers of 1024 bytes and silently cuts longer
// ones, both when it reports the executable's name and when it opens a file.
enum { LONGEST_FILE_NAME = 1023 };

// `executable` with its file-name part (what follows the last directory
// separator) replaced by `name`. A path without a separator yields `name`.
std::string path_beside(const std::string &executable, const char *name);

// voidrake.dat beside `executable`, or "" when the executable's name may have
// been cut (it fills Allegro's buffer) or the data file's name would be.
std::string data_file_beside(const std::string &executable);

// The running executable's full path in Allegro's text encoding (as
// Allegro's file functions take names), read from the kernel's link (the
// argument is for tests), or from Allegro's get_executable_name when the
// link cannot be read; "" when neither names it.
std::string executable_path(const char *link = "/proc/self/exe");

// Why no data file can be named beside `executable` ("the game's own path
// cannot be found", or that the install path is too long); "" when one can.
std::string data_file_path_fault(const std::string &executable);

// `name` (in Allegro's text encoding) as the system knows it, the bytes
// Allegro's file functions will open.
std::string native_file_name(const std::string &name);

// voidrake.dat for the executable `executable` (in Allegro's text encoding):
// the one beside it when anything has that name there, else the installed
// one, <prefix>/share/games/voidrake/voidrake.dat seen from <prefix>/games
// or <prefix>/bin, when that exists; "" when the name beside it cannot be
// named whole.
std::string data_file_for(const std::string &executable);
