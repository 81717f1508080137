// palette_dump FILE.dat N: prints the 256 entries of PALETTE object N of an
// Allegro datafile as "r g b" lines of 6-bit values, for the end-to-end tests
// that compare screenshot pixels with the game's colours.
#include "datafile_object.h"

int main(int argc, char **argv)
{
    DATAFILE *data = nullptr;
    DATAFILE *object = nullptr;
    int status = load_datafile_object(argc, argv, "palette_dump", DAT_PALETTE, "a palette",
                                      &data, &object);
    if (status != 0)
        return status;
    const RGB *palette = static_cast<const RGB *>(object->dat);
    for (int i = 0; i < PAL_SIZE; i++)
        std::printf("%d %d %d\n", palette[i].r, palette[i].g, palette[i].b);
    unload_datafile(data);
    return 0;
}
