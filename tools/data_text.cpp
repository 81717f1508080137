// data_text FILE.dat N: writes the bytes of DATA object N of an Allegro
// datafile to standard output, up to its terminating zero, for the
// end-to-end tests that compare what the game printed with the file.
#include "datafile_object.h"
#include <cstring>

int main(int argc, char **argv)
{
    DATAFILE *data = nullptr;
    DATAFILE *object = nullptr;
    int status = load_datafile_object(argc, argv, "data_text", DAT_DATA, "a DATA object",
                                      &data, &object);
    if (status != 0)
        return status;
    const char *text = static_cast<const char *>(object->dat);
    const void *end = std::memchr(text, '\0', object->size);
    std::size_t length = end ? static_cast<const char *>(end) - text : object->size;
    std::fwrite(text, 1, length, stdout);
    unload_datafile(data);
    return 0;
}
