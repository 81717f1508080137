#include "shell/datafile_path.h"

#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>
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

std::string data_file_path_fault(const std::string &executable)
{
    if (executable.empty())
        return "the game's own path cannot be found";
    if (data_file_beside(executable).empty())
        return "the install path is longer than " + std::to_string(LONGEST_FILE_NAME) + " bytes";
    return "";
}

std::string executable_path(const char *link)
{
    // The kernel's name of the executable, in Allegro's text encoding as
    // read from the file name encoding. get_executable_name reads every
    // byte as Latin-1 whatever the locale, so under a UTF-8 locale a
    // directory named with a non-ASCII letter came back as another name and
    // the data file was not found. When the link cannot be read, Allegro's
    // name is the next best. A name that fills the buffer is kept whole as
    // far as read: data_file_beside refuses it as one that may be cut.
    std::vector<char> raw(LONGEST_FILE_NAME + 2, '\0');
    ssize_t length = readlink(link, raw.data(), raw.size() - 1);
    if (length <= 0) {
        get_executable_name(raw.data(), static_cast<int>(raw.size()));
        return std::string(raw.data());
    }
    raw[static_cast<std::size_t>(length)] = '\0';
    // One byte more than Allegro ever fills, so that a cut name shows as one
    // that fills the buffer.
    std::vector<char> buffer(LONGEST_FILE_NAME + 2, '\0');
    const char *name = uconvert(raw.data(), get_filename_encoding(), buffer.data(), U_CURRENT,
                                static_cast<int>(buffer.size()));
    return std::string(name, std::strlen(name));
}

namespace {

// Anything at all: a directory or a dangling link in the data file's place
// is still the file the player meant, to be refused with its reason.
bool name_taken(const std::string &name)
{
    struct stat info;
    return lstat(native_file_name(name).c_str(), &info) == 0;
}

}

std::string data_file_for(const std::string &executable)
{
    std::string beside = data_file_beside(executable);
    if (beside.empty() || name_taken(beside))
        return beside;
    std::string installed = path_beside(executable, "../share/games/voidrake/voidrake.dat");
    return installed.size() <= LONGEST_FILE_NAME && name_taken(installed) ? installed : beside;
}

std::string native_file_name(const std::string &name)
{
    std::vector<char> buffer(2 * LONGEST_FILE_NAME + 2, '\0');
    const char *native = uconvert(name.c_str(), U_CURRENT, buffer.data(), get_filename_encoding(),
                                  static_cast<int>(buffer.size()));
    return std::string(native, std::strlen(native));
}
