// Holding back what the libraries write to standard error while they try
// things the player need not read about one by one.
#pragma once
#include <cstdio>

// While it lives, everything written to standard error (by this program or
// any library it calls, through stdio or the descriptor) is kept in a
// temporary file. pass_on() writes what was kept and lets the rest through;
// drop(), or the holder's end, forgets it. Where no temporary file can be
// made, nothing is held back.
struct quiet_standard_error {
    quiet_standard_error();
    ~quiet_standard_error();
    quiet_standard_error(const quiet_standard_error &) = delete;
    quiet_standard_error &operator=(const quiet_standard_error &) = delete;
    void pass_on();
    void drop();

private:
    void restore();
    std::FILE *kept = nullptr;
    int saved = -1;
};
