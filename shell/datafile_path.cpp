#include "shell/datafile_path.h"

#include <allegro.h>
#include <cstring>
#include <vector>

std::string path_beside(const std::string &executable, const char *name)
{
    // get_filename knows the platform's separators; everything before the
    // file-name part is the directory, kept with its trailing separator.
    const char *whole = executable.c_str();
    const char *file_part = get_filename(whole);
    return std::string(whole, file_part - whole) + name;
}

std::string data_file_beside(const std::string &executable)
{
    if (executable.empty() || executable.size() >= LONGEST_FILE_NAME)
        return "";
    std::string path = path_beside(executable, "voidrake.dat");
    return path.size() <= LONGEST_FILE_NAME ? path : "";
}

std::string data_file_path()
{
    // One byte more than Allegro ever fills, so that a cut name shows as one
    // that fills the buffer.
    std::vector<char> buffer(LONGEST_FILE_NAME + 2, '\0');
    get_executable_name(buffer.data(), static_cast<int>(buffer.size()));
    return data_file_beside(std::string(buffer.data(), std::strlen(buffer.data())));
}
