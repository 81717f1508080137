#include "pilots/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

namespace {

// A script is at most sixteen genes of 99 short rules; anything much larger
// is not a script, and reading it whole would only waste memory.
constexpr std::uint64_t MAX_SCRIPT_BYTES = 4u << 20;

// The file opened by exactly the bytes of its name (Allegro's pack_fopen
// would convert them to the locale's file name encoding, which under LANG=C
// turns "caf\xc3\xa9.brn" into another name). The open does not wait (a
// named pipe would otherwise wait for a writer for ever), and anything but a
// plain file is refused before a byte is read. -1 when it cannot be opened.
int open_script_file(const char *file, std::uint64_t *size)
{
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    *size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return fd;
}

// All of `wanted` bytes, or fewer when the file ended or failed early.
long read_whole(int fd, char *buffer, long wanted)
{
    long got = 0;
    while (got < wanted) {
        ssize_t n = read(fd, buffer + got, static_cast<std::size_t>(wanted - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

}  // namespace

script_file_fault read_script_file(const char *file, std::unique_ptr<char[]> *text, long *length)
{
    text->reset();
    std::uint64_t size = 0;
    int fd = open_script_file(file, &size);
    if (fd < 0)
        return SCRIPT_FILE_UNOPENED;
    if (size > MAX_SCRIPT_BYTES) {
        close(fd);
        return SCRIPT_FILE_TOO_LARGE;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size ? size : 1]);
    if (!buffer) {
        close(fd);
        return SCRIPT_FILE_NO_MEMORY;
    }
    long wanted = static_cast<long>(size);
    long got = read_whole(fd, buffer.get(), wanted);
    close(fd);
    if (got < wanted)
        return SCRIPT_FILE_CUT_SHORT;
    *text = std::move(buffer);
    *length = got;
    return SCRIPT_FILE_READ;
}

script_file_fault read_script_file(const char *file, std::string *text)
{
    std::unique_ptr<char[]> bytes;
    long length = 0;
    script_file_fault fault = read_script_file(file, &bytes, &length);
    if (bytes)
        text->assign(bytes.get(), static_cast<std::size_t>(length));
    return fault;
}

const char *script_file_error(script_file_fault fault)
{
    return fault == SCRIPT_FILE_UNOPENED ? "Error opening" : "Error reading";
}

const char *script_file_reason(script_file_fault fault)
{
    return fault == SCRIPT_FILE_TOO_LARGE ? "Too large for a pilot script" : nullptr;
}
