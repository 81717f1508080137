// palette_dump FILE.dat N: prints the 256 entries of PALETTE object N of an
// Allegro datafile as "r g b" lines of 6-bit values, for the end-to-end tests
// that compare screenshot pixels with the game's colours.
#include <allegro.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: palette_dump FILE.dat OBJECT_NUMBER\n");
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
    if (wanted < 0 || wanted >= count || data[wanted].type != DAT_PALETTE) {
        std::fprintf(stderr, "object %d of %s is not a palette\n", wanted, argv[1]);
        unload_datafile(data);
        return 1;
    }
    const RGB *palette = static_cast<const RGB *>(data[wanted].dat);
    for (int i = 0; i < PAL_SIZE; i++)
        std::printf("%d %d %d\n", palette[i].r, palette[i].g, palette[i].b);
    unload_datafile(data);
    return 0;
}
