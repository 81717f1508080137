// libFuzzer target: a voidrake.dat of arbitrary bytes, through what start-up
// does with it. Allegro's loader trusts every count and size in the file, so
// start-up walks the file first and hands load_datafile only files the walk
// found whole; then it vets the objects it needs. Whatever the bytes, none of
// the three may crash, hang or leak: a crash here is a game that dies at
// start-up on a damaged file instead of saying so.
#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/datafile_check.h"
#include "shell/datafile_scan.h"

namespace {

std::string input_path;

void remove_input() { std::remove(input_path.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        std::abort();
    set_color_depth(8);
    input_path = "/tmp/voidrake-fuzz-datafile-" + std::to_string(getpid()) + ".dat";
    std::atexit(remove_input);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::FILE *file = std::fopen(input_path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    // The game's own way: the walk, then Allegro's loader on its copy.
    std::string damage;
    if (DATAFILE *whole = load_whole_datafile(input_path.c_str(), damage)) {
        data_file_fault(whole);
        unload_datafile(whole);
    }
    if (!data_file_damage(input_path.c_str()).empty())
        return 0;
    DATAFILE *loaded = load_datafile(input_path.c_str());
    if (loaded) {
        data_file_fault(loaded);
        unload_datafile(loaded);
    }
    return 0;
}
