/*
 * Gathers notes as events at absolute ticks and serialises them as tracks. A part starts with its
 * setup messages at tick 0, and notes may then be added in any order, because track_bytes sorts a
 * copy and converts it to the delta times the format stores. Nothing reaches the disk before
 * write_midi.
 */
#include "assets/midi_writer.h"

#include <algorithm>
#include <cstdio>

namespace {

void put_variable(std::vector<unsigned char> &out, unsigned long v)
{
    unsigned char buf[5];
    int n = 0;
    // Seven bits per byte, collected lowest first and written out in reverse, with the top bit set
    // on all but the last byte: 200 becomes 81 48 in hex. Zero still gives one byte.
    buf[n++] = v & 0x7F;
    while (v >>= 7)
        buf[n++] = static_cast<unsigned char>((v & 0x7F) | 0x80);
    while (n)
        out.push_back(buf[--n]);
}

void put_chunk(std::FILE *f, const char *id, const std::vector<unsigned char> &data)
{
    std::fwrite(id, 1, 4, f);
    unsigned long n = data.size();
    unsigned char len[4] = {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                            static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
    std::fwrite(len, 1, 4, f);
    std::fwrite(data.data(), 1, data.size(), f);
}

std::vector<unsigned char> track_bytes(std::vector<midi_event> events, long length)
{
    // Putting note-offs first lets a pitch that is repeated without a gap sound again instead of
    // being cut at once. A stable sort keeps a part's setup messages in the order they were added.
    std::stable_sort(events.begin(), events.end(), [](const midi_event &a, const midi_event &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<unsigned char> out;
    long now = 0;
    for (const midi_event &e : events) {
        // Events beyond the end are pulled back to it, so a note that overhangs is released there
        // and the final delta cannot be negative.
        long at = std::min(e.tick, length);
        put_variable(out, static_cast<unsigned long>(at - now));
        now = at;
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    }
    put_variable(out, static_cast<unsigned long>(length - now));
    out.push_back(0xFF);
    out.push_back(0x2F);
    out.push_back(0x00);
    return out;
}

}  // namespace

midi_part &add_part(midi_song &song, int channel, int program, int volume, int pan)
{
    song.parts.emplace_back();
    midi_part &p = song.parts.back();
    p.channel = channel;
    unsigned char ch = static_cast<unsigned char>(channel);
    // The drum channel gets no program change, so the program argument is ignored for it.
    if (channel != DRUM_CHANNEL)
        p.events.push_back({0, 0, {static_cast<unsigned char>(0xC0 | ch), static_cast<unsigned char>(program)}});
    p.events.push_back({0, 0, {static_cast<unsigned char>(0xB0 | ch), 7, static_cast<unsigned char>(volume)}});
    p.events.push_back({0, 0, {static_cast<unsigned char>(0xB0 | ch), 10, static_cast<unsigned char>(pan)}});
    return p;
}

void add_note(midi_part &part, long start, long length, int pitch, int velocity)
{
    unsigned char ch = static_cast<unsigned char>(part.channel);
    part.events.push_back({start, 1, {static_cast<unsigned char>(0x90 | ch), static_cast<unsigned char>(pitch),
                                      static_cast<unsigned char>(velocity)}});
    part.events.push_back({start + length, 0, {static_cast<unsigned char>(0x80 | ch),
                                               static_cast<unsigned char>(pitch), 0}});
}

int write_midi(const char *path, const midi_song &song)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return 0;
    unsigned tracks = static_cast<unsigned>(song.parts.size() + 1);
    // The count includes the tempo track. The high byte of the time division is fixed at 0, so
    // TICKS_PER_BEAT must stay below 256.
    std::vector<unsigned char> header = {0, 1, static_cast<unsigned char>(tracks >> 8),
                                         static_cast<unsigned char>(tracks), 0, TICKS_PER_BEAT};
    put_chunk(f, "MThd", header);
    // Microseconds per beat: 128 beats per minute give 468750. The event holds three bytes, so a
    // tempo below 4 would not fit, and 0 would divide by zero.
    unsigned long tempo = 60000000UL / static_cast<unsigned long>(song.beats_per_minute);
    std::vector<midi_event> tempo_track = {
        {0, 0, {0xFF, 0x51, 0x03, static_cast<unsigned char>(tempo >> 16),
                static_cast<unsigned char>(tempo >> 8), static_cast<unsigned char>(tempo)}}};
    put_chunk(f, "MTrk", track_bytes(tempo_track, song.length));
    for (const midi_part &p : song.parts)
        put_chunk(f, "MTrk", track_bytes(p.events, song.length));
    // put_chunk does not check its writes; the stream's error flag stays set, so one look here
    // covers them.
    int ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}
