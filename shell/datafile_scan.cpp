#include "shell/datafile_scan.h"

#include <allegro.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Bounds far above anything the game ships, so that a corrupt count or size
// is refused before it becomes a huge allocation.
const std::int32_t most_objects = 4096;
const std::int32_t largest_property = 1 << 16;
const std::int32_t largest_object = 64 << 20;

typedef std::vector<unsigned char> bytes;

// --- the file: big-endian fields and runs of bytes -----------------------

bool read_field(PACKFILE *file, std::int32_t &value)
{
    unsigned char b[4];
    if (pack_fread(b, 4, file) != 4)
        return false;
    value = static_cast<std::int32_t>(std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 |
                                      std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]));
    return true;
}

bool read_bytes(PACKFILE *file, std::int32_t count, bytes &out)
{
    out.resize(static_cast<std::size_t>(count));
    return count == 0 || pack_fread(out.data(), count, file) == count;
}

// The file as the walk found it, every object's contents unpacked: what
// Allegro's loader is handed, so that nothing is unpacked twice. Null when
// the walk only checks.
void put_field(bytes *image, std::int32_t value)
{
    if (!image)
        return;
    std::uint32_t v = static_cast<std::uint32_t>(value);
    unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                          static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    image->insert(image->end(), b, b + 4);
}

void put_bytes(bytes *image, const bytes &data)
{
    if (image)
        image->insert(image->end(), data.begin(), data.end());
}

// --- compressed contents, unpacked by Allegro's own decoder ---------------

struct memory_stream {
    const bytes *data;
    std::size_t pos;
};

int stream_close(void *) { return 0; }
int stream_getc(void *user)
{
    memory_stream *s = static_cast<memory_stream *>(user);
    return s->pos < s->data->size() ? (*s->data)[s->pos++] : EOF;
}
int stream_ungetc(int c, void *user)
{
    memory_stream *s = static_cast<memory_stream *>(user);
    if (s->pos == 0)
        return EOF;
    s->pos--;
    return c;
}
long stream_read(void *p, long n, void *user)
{
    memory_stream *s = static_cast<memory_stream *>(user);
    std::size_t left = s->data->size() - s->pos;
    std::size_t count = static_cast<std::size_t>(n) < left ? static_cast<std::size_t>(n) : left;
    if (count)
        std::memcpy(p, s->data->data() + s->pos, count);
    s->pos += count;
    return static_cast<long>(count);
}
int stream_putc(int, void *) { return EOF; }
long stream_write(const void *, long, void *) { return 0; }
int stream_seek(void *user, int offset)
{
    memory_stream *s = static_cast<memory_stream *>(user);
    if (offset < 0 || static_cast<std::size_t>(offset) > s->data->size() - s->pos)
        return -1;
    s->pos += static_cast<std::size_t>(offset);
    return 0;
}
int stream_eof(void *user)
{
    memory_stream *s = static_cast<memory_stream *>(user);
    return s->pos >= s->data->size();
}
int stream_error(void *) { return 0; }

const PACKFILE_VTABLE memory_vtable = {stream_close, stream_getc,  stream_ungetc,
                                       stream_read,  stream_putc,  stream_write,
                                       stream_seek,  stream_eof,   stream_error};

// Whole only when the packed bytes give exactly `size` bytes and none are
// left over: a changed byte in the packed stream shifts both.
bool unpack(const bytes &packed, std::int32_t size, bytes &out)
{
    memory_stream source = {&packed, 0};
    PACKFILE *stream = pack_fopen_vtable(&memory_vtable, &source);
    LZSS_UNPACK_DATA *state = create_lzss_unpack_data();
    if (!stream || !state) {
        if (stream)
            pack_fclose(stream);
        if (state)
            free_lzss_unpack_data(state);
        return false;
    }
    out.assign(static_cast<std::size_t>(size) + 1, 0);
    int got = lzss_read(stream, state, size + 1, out.data());
    free_lzss_unpack_data(state);
    pack_fclose(stream);
    out.resize(static_cast<std::size_t>(size));
    return got == size && source.pos == packed.size();
}

// --- contents: each kind that Allegro parses must be exactly as long as its
// own header says ----------------------------------------------------------

struct contents_reader {
    const bytes &data;
    std::size_t pos = 0;

    bool skip(std::uint64_t n)
    {
        if (n > data.size() - pos)
            return false;
        pos += static_cast<std::size_t>(n);
        return true;
    }
    bool word(int &value)   // signed 16 bits
    {
        if (data.size() - pos < 2)
            return false;
        value = static_cast<std::int16_t>(data[pos] << 8 | data[pos + 1]);
        pos += 2;
        return true;
    }
    bool field(std::int32_t &value)
    {
        if (data.size() - pos < 4)
            return false;
        value = static_cast<std::int32_t>(std::uint32_t(data[pos]) << 24 | std::uint32_t(data[pos + 1]) << 16 |
                                          std::uint32_t(data[pos + 2]) << 8 | std::uint32_t(data[pos + 3]));
        pos += 4;
        return true;
    }
    bool at_end() const { return pos == data.size(); }
};

int bytes_per_pixel(int depth)
{
    switch (depth) {
    case 8: return 1;
    case 15: case 16: return 2;
    case 24: return 3;
    case 32: case -32: return 4;
    default: return 0;
    }
}

bool bitmap_whole(contents_reader &r)
{
    int depth, w, h;
    return r.word(depth) && r.word(w) && r.word(h) && bytes_per_pixel(depth) && w > 0 && h > 0 &&
           r.skip(std::uint64_t(w) * std::uint64_t(h) * std::uint64_t(bytes_per_pixel(depth))) && r.at_end();
}

bool glyph_whole(contents_reader &r, bool mono)
{
    int w, h;
    if (!r.word(w) || !r.word(h) || w < 0 || h < 0)
        return false;
    std::uint64_t row = mono ? (std::uint64_t(w) + 7) / 8 : std::uint64_t(w);
    return r.skip(row * std::uint64_t(h));
}

// Characters are Unicode code points; Allegro adds one to a range's last
// character, so a larger one would overflow there.
const std::int32_t last_character = 0x10ffff;

bool font_whole(contents_reader &r)
{
    int height, ranges;
    if (!r.word(height) || height != 0 || !r.word(ranges) || ranges < 1)
        return false;
    int first_kind = -1;
    for (int i = 0; i < ranges; i++) {
        int kind = r.pos < r.data.size() ? r.data[r.pos] : 0;
        // Allegro's loader knows two kinds of range, colour (0) and mono
        // (1); any other byte sends it into a double free, a call through
        // a null pointer or a loop without end. It also keeps the first
        // range's kind for the whole font: a mono range after a colour one
        // is never freed, and a colour one after a mono one crashes it.
        if ((kind != 0 && kind != 1) || (first_kind >= 0 && kind != first_kind))
            return false;
        first_kind = kind;
        std::int32_t first, last;
        if (!r.skip(1) || !r.field(first) || !r.field(last) || first < 0 || last < first ||
            last > last_character || last - first >= 0x10000)
            return false;
        for (std::int32_t c = first; c <= last; c++)
            if (!glyph_whole(r, kind == 1))
                return false;
    }
    return r.at_end();
}

bool sample_whole(contents_reader &r)
{
    int bits, frequency;
    std::int32_t length;
    if (!r.word(bits) || !r.word(frequency) || !r.field(length) || length < 0)
        return false;
    int channels = bits < 0 ? 2 : 1;
    bits = bits < 0 ? -bits : bits;
    if (bits != 8 && bits != 16)
        return false;
    return r.skip(std::uint64_t(length) * std::uint64_t(channels) * std::uint64_t(bits / 8)) && r.at_end();
}

// --- tunes, read the way Allegro's MIDI player will read them: it trusts
// every length and status byte, and runs past a track that does not end.

// A MIDI number of at most four bytes, seven bits each, high bit "more".
bool variable_length(contents_reader &r, std::uint32_t &value)
{
    value = 0;
    for (int k = 0; k < 4 && !r.at_end(); k++) {
        unsigned char b = r.data[r.pos++];
        value = value << 7 | (b & 0x7f);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

bool data_byte(contents_reader &r)
{
    return !r.at_end() && r.data[r.pos++] < 0x80;
}

// Meta events carry a type and a length; a tempo is three bytes, never 0.
bool meta_event_whole(contents_reader &r, bool &end_of_track)
{
    std::uint32_t length;
    if (!data_byte(r))
        return false;
    int type = r.data[r.pos - 1];
    if (!variable_length(r, length) || length > r.data.size() - r.pos)
        return false;
    if (type == 0x2f) {
        end_of_track = true;
        return length == 0 && r.at_end();   // the last event of its track
    }
    if (type == 0x51 && (length != 3 || !(r.data[r.pos] | r.data[r.pos + 1] | r.data[r.pos + 2])))
        return false;
    return r.skip(length);
}

// Delta time, then a channel message (its status may run on from the one
// before), a system exclusive block or a meta event; the end of track last.
// Adds the track's delta times to `ticks`.
bool track_whole(contents_reader &r, std::uint64_t &ticks)
{
    int running = 0;   // no status to run on from yet
    bool end_of_track = false;
    while (!end_of_track) {
        std::uint32_t delta, length;
        if (!variable_length(r, delta) || r.at_end())
            return false;
        ticks += delta;
        int status = r.data[r.pos];
        if (status < 0x80 && !running)
            return false;
        if (status < 0x80)
            status = running;
        else
            r.pos++;
        if (status < 0xf0) {
            running = status;
            int kind = status & 0xf0;
            if (!data_byte(r) || (kind != 0xc0 && kind != 0xd0 && !data_byte(r)))
                return false;
            continue;
        }
        running = 0;   // system and meta events end a running status
        if (status == 0xff) {
            if (!meta_event_whole(r, end_of_track))
                return false;
        } else if (status == 0xf0 || status == 0xf7) {
            if (!variable_length(r, length) || !r.skip(length))
                return false;
        } else {
            return false;   // real-time and common messages have no place in a file
        }
    }
    return true;
}

// Beat divisions above 0 (Allegro divides by them) and 32 tracks, each empty
// or whole, one at least lasting a tick: a looped tune that takes no time
// keeps the player looping for ever and the game stops answering.
bool midi_whole(contents_reader &r)
{
    int divisions;
    std::uint64_t longest = 0;
    if (!r.word(divisions) || divisions <= 0)
        return false;
    for (int track = 0; track < MIDI_TRACKS; track++) {
        std::int32_t length;
        if (!r.field(length) || length < 0 || static_cast<std::uint32_t>(length) > r.data.size() - r.pos)
            return false;
        bytes events(r.data.begin() + static_cast<std::ptrdiff_t>(r.pos),
                     r.data.begin() + static_cast<std::ptrdiff_t>(r.pos) + length);
        contents_reader track_reader{events};
        std::uint64_t ticks = 0;
        if (length > 0 && !track_whole(track_reader, ticks))
            return false;
        longest = ticks > longest ? ticks : longest;
        r.skip(static_cast<std::uint64_t>(length));
    }
    return longest > 0 && r.at_end();
}

bool palette_whole(const bytes &data)
{
    return data.size() == PAL_SIZE * 3 || data.size() == PAL_SIZE * 4;
}

// "" when the contents fit their kind; kinds the game never uses and
// Allegro parses in ways of their own are refused.
const char *contents_damage(std::int32_t type, const bytes &data)
{
    contents_reader r{data};
    switch (type) {
    case DAT_BITMAP: return bitmap_whole(r) ? "" : "bitmap contents do not match its size";
    case DAT_FONT: return font_whole(r) ? "" : "font contents do not match its glyphs";
    case DAT_SAMPLE: return sample_whole(r) ? "" : "sample contents do not match its length";
    case DAT_MIDI: return midi_whole(r) ? "" : "a tune that does not read as MIDI";
    case DAT_PALETTE: return palette_whole(data) ? "" : "a palette of the wrong size";
    case DAT_RLE_SPRITE: case DAT_C_SPRITE: case DAT_XC_SPRITE: case DAT_FILE: case DAT_END:
        return "a kind of object the game does not use";
    default: return "";   // raw data, loaded as it is
    }
}

// --- the walk ----------------------------------------------------------------

std::string object_damage(std::int32_t n, const char *what)
{
    return "object " + std::to_string(n) + ": " + what;
}

// Kinds of objects and of properties are named by four printable letters;
// Allegro loads an object of any other kind as raw data, and a property of
// another kind is never freed.
bool printable_type(std::int32_t type)
{
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t c = (static_cast<std::uint32_t>(type) >> shift) & 0xff;
        if (c < ' ' || c > '~')
            return false;
    }
    return true;
}

// The properties (name and the like) in front of an object; leaves `type`
// holding the object's own type. "" when they are whole.
const char *property_damage(PACKFILE *file, std::int32_t &type, bytes *image = nullptr)
{
    const char *cut = "the file ends inside object ";
    bytes scratch;
    if (!read_field(file, type))
        return cut;
    while (type == DAT_PROPERTY) {
        std::int32_t property, size;
        if (!read_field(file, property))
            return cut;
        if (!printable_type(property))
            return "a property of an unprintable kind in object ";
        if (!read_field(file, size) || size < 0 || size > largest_property || !read_bytes(file, size, scratch))
            return cut;
        put_field(image, DAT_PROPERTY);
        put_field(image, property);
        put_field(image, size);
        put_bytes(image, scratch);
        if (!read_field(file, type))
            return cut;
    }
    put_field(image, type);
    return "";
}

bool skip_properties(PACKFILE *file, std::int32_t &type)
{
    return !*property_damage(file, type);
}

// An object's contents: the size as stored, then the size they unpack to,
// negative when they are compressed, then the stored bytes.
std::string object_contents_damage(PACKFILE *file, std::int32_t n, std::int32_t type, bytes &data)
{
    std::int32_t stored, unpacked;
    if (!read_field(file, stored) || !read_field(file, unpacked))
        return "the file ends inside object " + std::to_string(n);
    if (stored < 0 || stored > largest_object || unpacked < -largest_object || unpacked > largest_object ||
        (unpacked >= 0 && unpacked != stored))
        return object_damage(n, "an impossible size");
    if (!read_bytes(file, stored, data))
        return "the file ends inside object " + std::to_string(n);
    if (unpacked < 0) {
        bytes packed;
        packed.swap(data);
        if (!unpack(packed, -unpacked, data))
            return object_damage(n, "compressed contents do not unpack to their size");
    }
    const char *damage = contents_damage(type, data);
    return *damage ? object_damage(n, damage) : "";
}

// Walks the whole file, keeping every object's unpacked contents; when
// `image` is given, also writes the file again into it with nothing packed.
std::string walk(PACKFILE *file, std::vector<bytes> &contents, bytes *image = nullptr)
{
    std::int32_t magic, count;
    if (!read_field(file, magic) || magic != DAT_MAGIC)
        return "not a datafile";
    if (!read_field(file, count) || count < 1 || count > most_objects)
        return "no sensible object count";
    put_field(image, F_NOPACK_MAGIC);
    put_field(image, magic);
    put_field(image, count);
    for (std::int32_t n = 0; n < count; n++) {
        std::int32_t type;
        const char *damage_before = property_damage(file, type, image);
        if (*damage_before)
            return damage_before + std::to_string(n);
        if (!printable_type(type))
            return object_damage(n, "a kind of object the game does not use");
        contents.emplace_back();
        std::string damage = object_contents_damage(file, n, type, contents.back());
        if (!damage.empty())
            return damage;
        // Stored as long as it unpacks to: a chunk that is not packed.
        std::int32_t size = static_cast<std::int32_t>(contents.back().size());
        put_field(image, size);
        put_field(image, size);
        put_bytes(image, contents.back());
        if (image)
            bytes().swap(contents.back());   // the image holds them now
    }
    return "";
}

// The same objects read a second time the way the loader reads them: each
// through Allegro's own chunk reader, which unpacks as it goes. Some packed
// streams that unpack whole in memory leave that reader at another place in
// the file, and the loader then takes later bytes for object headers; the
// contents must come out the same and every object must be found again.
std::string chunk_damage(PACKFILE *file, const std::vector<bytes> &contents)
{
    std::int32_t magic, count;
    if (!read_field(file, magic) || !read_field(file, count))
        return "not a datafile";
    for (std::int32_t n = 0; n < count; n++) {
        std::int32_t type;
        if (!skip_properties(file, type))
            return object_damage(n, "not where the loader looks for it");
        PACKFILE *chunk = pack_fopen_chunk(file, FALSE);
        if (!chunk)
            return object_damage(n, "not where the loader looks for it");
        bytes data(contents[static_cast<std::size_t>(n)].size());
        long got = data.empty() ? 0 : pack_fread(data.data(), static_cast<long>(data.size()), chunk);
        file = pack_fclose_chunk(chunk);
        data.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        if (!file || data != contents[static_cast<std::size_t>(n)])
            return object_damage(n, "read otherwise by the loader");
    }
    return "";
}

// Only a plain file can be a datafile: opening a named pipe would wait for
// a writer for ever, and a device or a directory is none of ours. The name
// as the system knows it, converted as Allegro will convert it.
std::string not_a_plain_file(const char *path)
{
    char buffer[1024];
    const char *native = uconvert(path, U_CURRENT, buffer, get_filename_encoding(), sizeof buffer);
    struct stat info;
    if (stat(native, &info) != 0)
        return "cannot be read as a packed file";
    if (!S_ISREG(info.st_mode))
        return "not a plain file";
    return "";
}

// Allegro loads only from a named file: the image is handed to it as a file
// in memory, named through /proc. A temporary file stands in where the
// system has no memory files.
DATAFILE *load_image(const bytes &image)
{
    FILE *temporary = nullptr;
    int fd = memfd_create("voidrake.dat", MFD_CLOEXEC);
    if (fd < 0 && (temporary = std::tmpfile()))
        fd = fileno(temporary);
    if (fd < 0)
        return nullptr;
    std::size_t written = 0;
    while (written < image.size()) {
        ssize_t n = write(fd, image.data() + written, image.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    DATAFILE *data = nullptr;
    if (written == image.size()) {
        char name[64];
        std::snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
        data = load_datafile(name);
    }
    if (temporary)
        std::fclose(temporary);
    else
        close(fd);
    return data;
}

}

DATAFILE *load_whole_datafile(const char *path, std::string &damage)
{
    damage = not_a_plain_file(path);
    if (!damage.empty())
        return nullptr;
    PACKFILE *file = pack_fopen(path, F_READ_PACKED);
    if (!file) {
        damage = "cannot be read as a packed file";
        return nullptr;
    }
    std::vector<bytes> contents;
    bytes image;
    damage = walk(file, contents, &image);
    pack_fclose(file);
    if (!damage.empty())
        return nullptr;
    DATAFILE *data = load_image(image);
    if (!data)
        damage = "cannot be loaded";
    return data;
}

std::string data_file_damage(const char *path)
{
    std::string plain = not_a_plain_file(path);
    if (!plain.empty())
        return plain;
    PACKFILE *file = pack_fopen(path, F_READ_PACKED);
    if (!file)
        return "cannot be read as a packed file";
    std::vector<bytes> contents;
    std::string damage = walk(file, contents);
    pack_fclose(file);
    if (!damage.empty())
        return damage;
    file = pack_fopen(path, F_READ_PACKED);
    if (!file)
        return "cannot be read as a packed file";
    damage = chunk_damage(file, contents);
    pack_fclose(file);
    return damage;
}
