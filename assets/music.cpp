/*
 * Composes three tunes as lists of notes. Each tune function sets tempo and length, opens its
 * parts, and then lays notes over chord and melody tables, bar by bar or beat by beat. The helpers
 * take a start tick and place their notes relative to it, so one pattern serves different bars.
 * Pitches are MIDI numbers, 60 being middle C and 12 an octave, and the last argument of add_note
 * is the loudness.
 */
#include "assets/music.h"

namespace {

// General MIDI programs (numbered from 0) and drum keys used by the tunes;
// all of them exist in freepats.
enum program {
    TIMPANI = 47, STRINGS = 48, TROMBONE = 57, BRASS = 61, PIZZICATO = 45,
    SYNTH_BASS = 38, SQUARE_LEAD = 80, NEW_AGE = 88, HALO_PAD = 94, SWEEP_PAD = 95,
    CRYSTAL = 98
};
// On the drum channel the pitch of a note selects the instrument, so these go where add_note
// expects a pitch.
enum drum { KICK = 36, SNARE = 38, CLOSED_HAT = 42, OPEN_HAT = 46, CRASH = 49, TOM_LOW = 41, TOM_MID = 45 };

// This gives 96 ticks to a beat, 48 to an eighth, 24 to a sixteenth and 384 to a bar. The roll in
// death_tune also divides a beat by 8, so the resolution should stay a multiple of 8.
const long BEAT = TICKS_PER_BEAT;
const long EIGHTH = BEAT / 2;
const long SIXTEENTH = BEAT / 4;
const long BAR = 4 * BEAT;

struct chord {
    int root;        // bass note
    int tones[3];    // middle voicing
};

// A melody note: start and length in eighths within its phrase, pitch.
struct tone {
    // A bar has eight eighths, so a start of 8 is the first beat of the phrase's second bar.
    int start, length, pitch;
};

void play_melody(midi_part &p, long at, const tone *notes, int count, int velocity)
{
    // The 6 ticks taken off leave a short gap before the next note. {2, 1, 72} starts 96 ticks
    // into the phrase and lasts 42.
    for (int i = 0; i < count; i++)
        add_note(p, at + notes[i].start * EIGHTH, notes[i].length * EIGHTH - 6, notes[i].pitch, velocity);
}

}  // namespace

namespace {

// Borrowed pointers into the song's parts. They survive later add_part calls because the deque
// does not move its elements when it grows at the end.
struct game_band {
    midi_part *bass, *pad, *lead, *arp, *drums;
};

// One bar of the driving part: bass in eighths, kick on one and three with a
// push before three, snare on two and four, hats on the eighths.
void driving_bar(const game_band &band, long at, const chord &ch, bool with_arpeggio, bool open_hat)
{
    // Semitones above the root: 7 is the fifth and 12 the octave. A root of 45 plays 45 45 57 45
    // 52 45 57 52, louder on the even eighths.
    const int steps[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int i = 0; i < 8; i++)
        add_note(*band.bass, at + i * EIGHTH, EIGHTH - 8, ch.root + steps[i], i % 2 ? 88 : 110);
    for (int t : ch.tones)
        add_note(*band.pad, at, BAR - 4, t, 64);
    // Runs up and down the chord an octave above the pad, with the first sixteenth of each beat
    // accented; A minor gives 69 72 76 72 in each beat.
    if (with_arpeggio)
        for (int i = 0; i < 16; i++) {
            const int order[4] = {0, 1, 2, 1};
            add_note(*band.arp, at + i * SIXTEENTH, SIXTEENTH, ch.tones[order[i % 4]] + 12, i % 4 ? 50 : 70);
        }
    for (int i = 0; i < 8; i++)
        add_note(*band.drums, at + i * EIGHTH, EIGHTH, i == 7 && open_hat ? OPEN_HAT : CLOSED_HAT, i % 2 ? 60 : 84);
    add_note(*band.drums, at, EIGHTH, KICK, 120);
    add_note(*band.drums, at + 3 * EIGHTH, EIGHTH, KICK, 96);
    add_note(*band.drums, at + 4 * EIGHTH, EIGHTH, KICK, 116);
    add_note(*band.drums, at + 2 * EIGHTH, EIGHTH, SNARE, 110);
    add_note(*band.drums, at + 6 * EIGHTH, EIGHTH, SNARE, 110);
}

// One bar of the calmer middle part: the bass holds the root in quarters,
// the drums go half-time and the arpeggio carries the motion.
void half_time_bar(const game_band &band, long at, const chord &ch)
{
    // The last quarter jumps up an octave and so leads into the next bar.
    for (int i = 0; i < 4; i++)
        add_note(*band.bass, at + i * BEAT, BEAT - 10, ch.root + (i == 3 ? 12 : 0), i % 2 ? 84 : 104);
    for (int t : ch.tones)
        add_note(*band.pad, at, BAR - 4, t, 72);
    for (int i = 0; i < 8; i++) {
        const int order[8] = {0, 1, 2, 1, 2, 1, 0, 1};
        add_note(*band.arp, at + i * EIGHTH, EIGHTH, ch.tones[order[i]] + 12, i % 2 ? 50 : 66);
    }
    for (int i = 0; i < 4; i++)
        add_note(*band.drums, at + i * BEAT, EIGHTH, CLOSED_HAT, 70);
    add_note(*band.drums, at, EIGHTH, KICK, 112);
    add_note(*band.drums, at + 5 * EIGHTH, EIGHTH, KICK, 90);
    // The single snare falls on the third beat, where the driving bar has its two on the second
    // and fourth; that is what halves the felt pace at the same tempo.
    add_note(*band.drums, at + 2 * BEAT, EIGHTH, SNARE, 104);
}

// Into the top of the loop, where the crash answers it.
void fill(const game_band &band, long at)
{
    // Played on top of the bar's own drums. The four sixteenths fill the last beat, and the final
    // one ends exactly on the bar line.
    add_note(*band.drums, at + 6 * EIGHTH, SIXTEENTH, SNARE, 100);
    add_note(*band.drums, at + 6 * EIGHTH + SIXTEENTH, SIXTEENTH, TOM_MID, 100);
    add_note(*band.drums, at + 7 * EIGHTH, SIXTEENTH, TOM_LOW, 110);
    add_note(*band.drums, at + 7 * EIGHTH + SIXTEENTH, SIXTEENTH, TOM_LOW, 120);
}

}  // namespace

midi_song game_tune()
{
    // The middle voices of all six chords lie between 55 and 65, so a chord change moves them by
    // small steps and the pad does not leap.
    const chord am = {45, {57, 60, 64}}, f = {41, {57, 60, 65}}, c = {48, {55, 60, 64}};
    const chord g = {43, {55, 59, 62}}, e = {40, {56, 59, 64}}, dm = {38, {57, 62, 65}};
    // The second phrase ends on E major, whose pull back to A minor leads into the phrase that
    // follows.
    const chord phrase_a[4] = {am, f, c, g}, phrase_b[4] = {am, f, g, e};
    const chord middle[8] = {dm, am, f, g, dm, am, e, e};
    // This melody and the next fill 32 eighths, four bars; the middle one fills 64. A changed
    // table has to keep its sum, or it runs into what follows.
    const tone melody_a[] = {
        {0, 2, 69}, {2, 1, 72}, {3, 1, 76}, {4, 2, 74}, {6, 2, 72},
        {8, 3, 69}, {11, 1, 67}, {12, 4, 69},
        {16, 2, 76}, {18, 1, 79}, {19, 1, 76}, {20, 2, 74}, {22, 2, 72},
        {24, 4, 74}, {28, 2, 71}, {30, 2, 67}};
    // Written over phrase_b: the 68 in its fourth bar is the third of the E chord, which phrase_a
    // does not have.
    const tone melody_b[] = {
        {0, 2, 69}, {2, 1, 72}, {3, 1, 76}, {4, 2, 81}, {6, 2, 79},
        {8, 3, 77}, {11, 1, 76}, {12, 4, 72},
        {16, 2, 74}, {18, 1, 76}, {19, 1, 74}, {20, 2, 71}, {22, 2, 67},
        {24, 4, 68}, {28, 2, 71}, {30, 2, 76}};
    const tone melody_middle[] = {
        {0, 4, 74}, {4, 2, 77}, {6, 2, 76},
        {8, 6, 72}, {14, 2, 76},
        {16, 4, 69}, {20, 2, 72}, {22, 2, 77},
        {24, 6, 74}, {30, 2, 71},
        {32, 4, 77}, {36, 2, 81}, {38, 2, 79},
        {40, 6, 76}, {46, 2, 72},
        {48, 4, 71}, {52, 2, 74}, {54, 2, 68},
        {56, 8, 76}};

    midi_song song;
    song.beats_per_minute = 128;
    // 24 bars are 96 beats, 45 seconds at this tempo. The 16 driving bars and 8 calmer ones below
    // must add up to this length.
    song.length = 24 * BAR;
    game_band band;
    band.bass = &add_part(song, 0, SYNTH_BASS, 110, 64);
    band.pad = &add_part(song, 1, HALO_PAD, 70, 40);
    band.lead = &add_part(song, 2, SQUARE_LEAD, 78, 80);
    band.arp = &add_part(song, 3, CRYSTAL, 60, 96);
    band.drums = &add_part(song, DRUM_CHANNEL, 0, 100, 64);

    // Four driving phrases (the arpeggio in the first and last), then eight
    // calmer bars that lead back to the top.
    for (int bar = 0; bar < 16; bar++) {
        int phrase = bar / 4;
        const chord *chords = phrase % 2 ? phrase_b : phrase_a;
        // Bar 5, for example, is in phrase 1: it plays F from phrase_b, without the arpeggio, and
        // with an open hat because it is odd.
        driving_bar(band, bar * BAR, chords[bar % 4], phrase == 0 || phrase == 3, bar % 2);
        if (bar % 8 == 0)
            add_note(*band.drums, bar * BAR, BEAT, CRASH, 100);
    }
    for (int bar = 16; bar < 24; bar++)
        half_time_bar(band, bar * BAR, middle[bar - 16]);
    add_note(*band.drums, 16 * BAR, BEAT, CRASH, 90);
    fill(band, 23 * BAR);
    // The lead rests for the first four bars. Each entry then has to match the chords under it:
    // melody_b over the odd phrases, melody_a over phrase 2, melody_middle over the last eight
    // bars.
    play_melody(*band.lead, 4 * BAR, melody_b, sizeof melody_b / sizeof *melody_b, 96);
    play_melody(*band.lead, 8 * BAR, melody_a, sizeof melody_a / sizeof *melody_a, 100);
    play_melody(*band.lead, 12 * BAR, melody_b, sizeof melody_b / sizeof *melody_b, 104);
    play_melody(*band.lead, 16 * BAR, melody_middle, sizeof melody_middle / sizeof *melody_middle, 92);
    return song;
}

midi_song title_tune()
{
    const chord dm = {38, {57, 62, 65}}, bb = {46, {58, 62, 65}}, c = {36, {55, 60, 64}};
    const chord am = {45, {57, 60, 64}}, gm = {43, {55, 58, 62}}, a = {45, {57, 61, 64}};
    const chord chords[8] = {dm, bb, c, am, dm, bb, gm, a};
    // The theme spans 64 eighths, the eight bars of the chord list, so it fits each of the two
    // rounds.
    const tone theme[] = {
        {0, 2, 62}, {2, 2, 69}, {4, 4, 74},
        {8, 6, 77}, {14, 2, 74},
        {16, 2, 76}, {18, 2, 79}, {20, 2, 76}, {22, 2, 72},
        {24, 4, 69}, {28, 4, 76},
        {32, 2, 74}, {34, 2, 77}, {36, 4, 81},
        {40, 4, 82}, {44, 2, 81}, {46, 2, 77},
        {48, 2, 79}, {50, 2, 77}, {52, 2, 74}, {54, 2, 70},
        {56, 4, 69}, {60, 2, 73}, {62, 2, 76}};

    midi_song song;
    song.beats_per_minute = 84;
    song.length = 16 * BAR;
    midi_part &strings = add_part(song, 0, STRINGS, 90, 50);
    midi_part &horn = add_part(song, 1, TROMBONE, 100, 70);
    midi_part &brass = add_part(song, 2, BRASS, 96, 64);
    midi_part &harp = add_part(song, 3, PIZZICATO, 84, 90);
    midi_part &pad = add_part(song, 4, SWEEP_PAD, 60, 30);
    midi_part &timpani = add_part(song, 5, TIMPANI, 100, 64);
    for (int bar = 0; bar < 16; bar++) {
        long at = bar * BAR;
        const chord &ch = chords[bar % 8];
        for (int t : ch.tones)
            add_note(strings, at, BAR - 6, t, bar < 8 ? 70 : 88);
        add_note(strings, at, BAR - 6, ch.root, 80);
        add_note(pad, at, BAR - 6, ch.tones[0] - 12, 60);
        for (int i = 0; i < 8; i++) {
            const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
            // Each note lasts two eighths and overlaps the next. The middle tone returns just as
            // its earlier note ends, which works because note-offs sort first; the overhang of the
            // last bar is clipped to the song's end.
            add_note(harp, at + i * EIGHTH, EIGHTH * 2, ch.tones[order[i]] + (i < 4 ? 0 : 12), 64);
        }
        // The root drops an octave only if it stays at 36 or above. The highest root here is 46,
        // which would give 34, so these chords keep theirs as written.
        add_note(timpani, at, BEAT, ch.root - 12 < 36 ? ch.root : ch.root - 12, 100);
        if (bar % 2 == 1)
            add_note(timpani, at + 3 * BEAT + EIGHTH, EIGHTH, ch.root - 12 < 36 ? ch.root : ch.root - 12, 80);
    }
    // Horn and brass share the theme, one round each; the strings also play their chords louder in
    // the second.
    play_melody(horn, 0, theme, sizeof theme / sizeof *theme, 90);
    play_melody(brass, 8 * BAR, theme, sizeof theme / sizeof *theme, 100);
    return song;
}

midi_song death_tune()
{
    midi_song song;
    song.beats_per_minute = 72;
    // Four falling beats and a final chord of three.
    song.length = 7 * BEAT;
    midi_part &strings = add_part(song, 0, STRINGS, 100, 50);
    midi_part &brass = add_part(song, 1, BRASS, 100, 70);
    midi_part &timpani = add_part(song, 2, TIMPANI, 110, 64);
    // A falling line over a sinking bass, ending on a long minor chord.
    const int line[5] = {81, 79, 77, 76, 74};
    const int bass[5] = {50, 46, 43, 45, 38};
    for (int i = 0; i < 4; i++) {
        add_note(brass, i * BEAT, BEAT - 6, line[i], 100);
        add_note(strings, i * BEAT, BEAT - 6, bass[i], 90);
        // The strings double the melody an octave lower while also holding the bass.
        add_note(strings, i * BEAT, BEAT - 6, line[i] - 12, 70);
    }
    // D minor, with the melody's last note, 74, on top and the bass reaching 38 beneath it.
    const int last[4] = {62, 65, 69, 74};
    for (int t : last)
        add_note(strings, 4 * BEAT, 3 * BEAT - 4, t, 90);
    add_note(brass, 4 * BEAT, 3 * BEAT - 4, line[4], 100);
    add_note(strings, 4 * BEAT, 3 * BEAT - 4, bass[4], 90);
    for (int i = 0; i < 8; i++)   // a timpani roll swelling into the last chord
        add_note(timpani, 3 * BEAT + i * (BEAT / 8), BEAT / 8, 38, 60 + 6 * i);
    add_note(timpani, 4 * BEAT, BEAT, 38, 120);
    return song;
}
