// Where the data file lies: always beside the executable, whatever the
// current directory is and however long the install path.
#pragma once
#include <string>

// `executable` with its file-name part (what follows the last directory
// separator) replaced by `name`. A path without a separator yields `name`.
std::string path_beside(const std::string &executable, const char *name);

// The full path of voidrake.dat beside the running executable, or "" when
// the executable's own path cannot be found whole.
std::string data_file_path();
