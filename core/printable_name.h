// One printable form of a name of any bytes (a file name, a pilot's name),
// used wherever a name is shown: the pilot dialog's list and alerts, and the
// tools' text output. It is one line, and every byte of the name can be read
// back from it:
//     whole UTF-8 characters stay as they are, a backslash is doubled;
//     LF, CR and TAB become \n, \r and \t, any other control character and
//     every byte that is not part of a whole UTF-8 character \xHH.
#pragma once
#include <cstddef>
#include <string>

std::string printable_name(const char *name, std::size_t length);
std::string printable_name(const std::string &name);

// The longest start of a printable form that is at most max_bytes long and
// ends between two characters or escapes, never inside one.
std::size_t printable_prefix(const std::string &printable, std::size_t max_bytes);
