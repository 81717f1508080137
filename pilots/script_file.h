// Reading a pilot script file whole, as the pilot dialog and the script
// checker both do: without waiting, plain files only, at most 4 MiB.
#pragma once
#include <memory>
#include <string>

enum script_file_fault {
    SCRIPT_FILE_READ = 0,
    SCRIPT_FILE_UNOPENED,       // missing, unreadable, or not a plain file
    SCRIPT_FILE_TOO_LARGE,
    SCRIPT_FILE_NO_MEMORY,
    SCRIPT_FILE_CUT_SHORT       // fewer bytes came than the file held
};

// On success *text holds the *length bytes; otherwise it is empty and the
// fault says why.
script_file_fault read_script_file(const char *file, std::unique_ptr<char[]> *text, long *length);

// The same into a string, for the tools and the recorder.
script_file_fault read_script_file(const char *file, std::string *text);

// The alert's first and third lines for a fault other than running out of
// memory (the third may be null): "Error opening", or "Error reading" with
// "Too large for a pilot script" for a file over the limit.
const char *script_file_error(script_file_fault fault);
const char *script_file_reason(script_file_fault fault);
