// data_text FILE.dat N: writes the bytes of DATA object N of an Allegro
// datafile to standard output, up to its terminating zero, for the
// end-to-end tests that compare what the game printed with the file.
#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: data_text FILE.dat OBJECT_NUMBER\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    DATAFILE *data = load_datafile(argv[1]);
    if (!data) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    int wanted = std::atoi(argv[2]);
    int count = 0;
    while (data[count].type != DAT_END)
        count++;
    if (wanted < 0 || wanted >= count || data[wanted].type != DAT_DATA) {
        std::fprintf(stderr, "object %d of %s is not a DATA object\n", wanted, argv[1]);
        unload_datafile(data);
        return 1;
    }
    const char *text = static_cast<const char *>(data[wanted].dat);
    const void *end = std::memchr(text, '\0', data[wanted].size);
    std::size_t length = end ? static_cast<const char *>(end) - text : data[wanted].size;
    std::fwrite(text, 1, length, stdout);
    unload_datafile(data);
    return 0;
}
