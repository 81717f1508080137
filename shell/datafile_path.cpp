#include "shell/datafile_path.h"

#include <allegro.h>
#include <climits>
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

std::string data_file_path()
{
    // Allegro fills a caller's buffer and silently cuts what does not fit,
    // so a name that fills the buffer to its last byte may have lost its end.
    std::vector<char> buffer(PATH_MAX + 2, '\0');
    get_executable_name(buffer.data(), static_cast<int>(buffer.size()));
    std::size_t length = std::strlen(buffer.data());
    if (length == 0 || length + 1 >= buffer.size())
        return "";
    return path_beside(std::string(buffer.data(), length), "voidrake.dat");
}
