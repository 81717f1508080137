/*
 * Checks a loaded datafile against fixed tables and describes the first mismatch in words, an
 * empty string meaning that none was found. The checks run in a set order because each leans on
 * the one before: the object count lets entries be indexed by number, the type pass shows that the
 * pointers are non-null and of the expected kind, and only then are the picture sizes and the
 * farewell text read. Nothing is changed or kept between calls.
 */
#include "shell/datafile_check.h"

#include <cstring>

#include "core/datafile_ids.h"

namespace {

// The type of every object by its number, in file order.
const int expected_type[DAT_OBJECT_COUNT] = {
    DAT_BITMAP,                                                      // 0
    DAT_FONT,                                                        // 1
    DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP,  // 2-7
    DAT_SAMPLE,                                                      // 8
    DAT_BITMAP,                                                      // 9
    DAT_DATA,                                                        // 10
    DAT_SAMPLE, DAT_SAMPLE,                                          // 11-12
    DAT_MIDI, DAT_MIDI,                                              // 13-14
    DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE,                  // 15-18
    DAT_FONT,                                                        // 19
    DAT_PALETTE,                                                     // 20
    DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP,      // 21-25
    DAT_DATA, DAT_DATA, DAT_DATA, DAT_DATA,                          // 26-29
    DAT_BITMAP, DAT_BITMAP, DAT_BITMAP,                              // 30-32
    DAT_BITMAP, DAT_BITMAP, DAT_BITMAP,                              // 33-35
    DAT_MIDI,                                                        // 36
    DAT_PALETTE,                                                     // 37
    DAT_BITMAP,                                                      // 38
    DAT_SAMPLE,                                                      // 39
};

// Pictures that are drawn over fixed screen areas; any other size would
// leave garbage on screen or be cut.
struct fixed_size {
    int object, width, height;
};
// Sizes must match exactly: a backdrop of 640x479 is refused, and so is a larger one.
const fixed_size fixed_sizes[] = {
    {DAT_BACKDROP, 640, 480},
    {DAT_SHIPYARD_PANEL, 320, 200},
    {DAT_STATUS_PANEL, 80, 480},
    {DAT_TITLE_IMAGE, 640, 128},
};

// Called with the expected type, not the one found, so the message tells what should have stood
// there.
const char *type_name(int type)
{
    switch (type) {
    case DAT_BITMAP: return "BITMAP";
    case DAT_FONT: return "FONT";
    case DAT_SAMPLE: return "SAMPLE";
    case DAT_MIDI: return "MIDI";
    case DAT_PALETTE: return "PALETTE";
    case DAT_DATA: return "DATA";
    default: return "an unexpected type";
    }
}

// Builds the start of a message, such as "object 3 is empty"; some callers append the expected
// type or size.
std::string object_fault(int n, const char *what)
{
    return "object " + std::to_string(n) + " " + what;
}

// Counts up to the DAT_END entry that Allegro puts after the last object; an array without one
// would be read past its end.
int object_count(const DATAFILE *data)
{
    int n = 0;
    while (data[n].type != DAT_END)
        n++;
    return n;
}

std::string type_fault(const DATAFILE *data)
{
    for (int n = 0; n < DAT_OBJECT_COUNT; n++) {
        if (data[n].type != expected_type[n])
            return object_fault(n, "is not a ") + type_name(expected_type[n]);
        // Must come before the depth test, which reads through this pointer.
        if (!data[n].dat)
            return object_fault(n, "is empty");
        // The game draws byte by byte in a 256-colour mode.
        if (data[n].type == DAT_BITMAP && bitmap_color_depth(static_cast<BITMAP *>(data[n].dat)) != 8)
            return object_fault(n, "is not an 8-bit bitmap");
    }
    return "";
}

std::string size_fault(const DATAFILE *data)
{
    for (const fixed_size &f : fixed_sizes) {
        // The cast and the reads below rely on type_fault having passed.
        const BITMAP *picture = static_cast<const BITMAP *>(data[f.object].dat);
        if (picture->w != f.width || picture->h != f.height)
            return object_fault(f.object, "is not ") + std::to_string(f.width) + "x" +
                   std::to_string(f.height);
    }
    return "";
}

// The farewell text is printed as a C string: without its zero the print
// would run past the object.
std::string farewell_fault(const DATAFILE *data)
{
    const DATAFILE &text = data[DAT_FAREWELL_TEXT];
    // The size is tested first because memchr takes an unsigned length: -1 would turn into a huge
    // one.
    if (text.size <= 0 || !std::memchr(text.dat, '\0', text.size))
        return object_fault(DAT_FAREWELL_TEXT, "is not a zero-terminated text");
    return "";
}

}

std::string data_file_fault(const DATAFILE *data)
{
    if (!data)
        return "no data";
    int count = object_count(data);
    // Only too few objects is a fault; extra ones are accepted with their types unchecked.
    if (count < DAT_OBJECT_COUNT)
        return "holds " + std::to_string(count) + " objects, not " + std::to_string(DAT_OBJECT_COUNT);
    std::string fault = type_fault(data);
    if (fault.empty())
        fault = size_fault(data);
    if (fault.empty())
        fault = farewell_fault(data);
    return fault;
}
