// What the small datafile tools share: each is run as "TOOL FILE.dat N" and
// works on object N of the file, which must be of one given type.
#pragma once
#include <allegro.h>
#include <cstdio>
#include <cstdlib>

// Loads the datafile named on the command line and finds object N in it.
// Returns 0 with `data` (to unload afterwards) and `object` set; otherwise
// prints why to standard error and returns the tool's exit status: 2 for a
// wrong command line, 1 for a file that cannot be read or an object of
// another type. `kind` names the wanted type in that message.
inline int load_datafile_object(int argc, char **argv, const char *tool, int type,
                                const char *kind, DATAFILE **data, DATAFILE **object)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE.dat OBJECT_NUMBER\n", tool);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    *data = load_datafile(argv[1]);
    if (!*data) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    int wanted = std::atoi(argv[2]);
    int count = 0;
    while ((*data)[count].type != DAT_END)
        count++;
    if (wanted < 0 || wanted >= count || (*data)[wanted].type != type) {
        std::fprintf(stderr, "object %d of %s is not %s\n", wanted, argv[1], kind);
        unload_datafile(*data);
        return 1;
    }
    *object = &(*data)[wanted];
    return 0;
}
