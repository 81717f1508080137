// Recording a game as it is played, and playing a recording back headless.
//
// A player asks for a recording with the environment variable
// VOIDRAKE_RECORD=FILE: the first game of the run is written to FILE, the
// next ones to FILE.2, FILE.3 and so on.
//
// A recording holds the pilot (a preset's number, or a script file's name
// and whole text), the state a game inherits from before it (the generator,
// moved on by the title flames, and the counters never reset; see
// carried_state), and then every pass: its ticks and every input snapshot
// taken during it (the one at its start and those of modal loops inside
// it: pause, shipyard, too-slow stop) with the typed values read after each.
// The game reads its keys only from those snapshots, so playing them back
// pass by pass gives the same game. Every 100 ticks (at the first pass
// boundary at or after each multiple of 100) and at the end the world's
// state hash is stored too, for checking a playback.
//
// The file is text, one line each:
//   voidrake-replay 1
//   pilot preset P                   or   pilot script NAME HEX-OF-TEXT
//   start RANDOM PPC EPC RADAR_AGE RADAR_PHASE PLANET_TYPE ENGINE ALARM
//   p N                              a pass of N ticks; its snapshots follow
//   r [+K] [-K] [+jC] [-jC] [tV]     a snapshot: keys K / joystick controls C
//                                    going down (+) or up (-) since the one
//                                    before, and values V typed_read gave
//   r *COUNT                         COUNT snapshots that changed nothing
//   P N NxCOUNT ...                  passes of N ticks (COUNT of them in a
//                                    row), each with one snapshot that
//                                    changed nothing
//   h TICK HASH                      the state hash after TICK ticks
//   e TICK HASH                      the state hash at the end
//
// An arena game (voidrake-arena --record, voidrake-trace --record) has an
// arena start between its pilot and its start line:
//   arena BEHAVIOUR HIDDEN UNHARMED S0 ... S15 [PILOT ...]
// The player's ship flies by the autopilot's BEHAVIOUR ("sit" ... "fight")
// and is repaired after every tick; HIDDEN and UNHARMED (0 or 1) are the
// arena's --invisible and --invulnerable. Gene slot k flies gene k of
// pilot Sk: 0 is the pilot line's, 1 the first PILOT word of this line,
// and so on, each "preset:P" or "script:NAME-HEX:TEXT-HEX". The start line
// holds the generator as the arena's seed set it, so the ships stand where
// the arena placed them; its passes are one tick each and hold no keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/headless.h"
#include "shell/input.h"
#include "world/game_state.h"

// The first line of every recording.
const char REPLAY_MAGIC[] = "voidrake-replay";
enum { REPLAY_VERSION = 1 };

// A recording as read: runs of equal passes and snapshots ("P NxCOUNT",
// "r *COUNT") are kept once with their count, so that a count costs no
// memory, and a snapshot keeps only its changes, in `words`: a key K going
// down is K, up -K; joystick control C going down is KEY_MAX + C, up
// -(KEY_MAX + C); the typed values follow its changes.
struct replay_snapshot {
    std::uint32_t first = 0;    // its first word
    std::uint32_t changes = 0;
    std::uint32_t typed = 0;
    std::uint32_t repeat = 1;   // taken this many times in a row
};

struct replay_pass {
    int ticks = 0;
    std::uint32_t first = 0;    // its first snapshot
    std::uint32_t snapshots = 0;
    std::uint32_t repeat = 1;   // played this many times in a row
    bool plain = false;         // one snapshot that changes nothing, not stored
};

struct replay_checkpoint {
    long tick = 0;
    std::uint64_t hash = 0;
};

// A pilot of an arena start beyond the pilot line's.
struct replay_pilot {
    int preset = 0;             // 0..3, or -1 for a script
    std::string name;
    std::string text;
};

struct replay_arena {
    bool present = false;
    int behaviour = 0;          // a player_behaviour
    bool invisible = false;
    bool invulnerable = false;
    int slot_pilot[16] = {};    // 0: the pilot line's, k: more_pilots[k - 1]
    std::vector<replay_pilot> more_pilots;
};

struct replay_record {
    int preset = 0;             // 0..3, or -1 for a script
    std::string script_name;
    std::string script_text;
    carried_state start = {};
    replay_arena arena;
    std::vector<replay_pass> passes;
    std::vector<replay_snapshot> snapshots;   // every pass's, in order
    std::vector<int> words;                   // every snapshot's, in order
    std::vector<replay_checkpoint> checkpoints;
    int has_end = 0;
    replay_checkpoint end;
};

// The frame a snapshot leaves, from the one before it.
void replay_apply(const replay_record &record, const replay_snapshot &snapshot, input_frame *frame);

// Reads a recording (shell/replay_read.cpp). Nonzero on success; otherwise
// *error says what is wrong and where ("line 12: ...").
int read_replay(const char *path, replay_record *record, std::string *error);

// Recording. record_games_if_asked() reads VOIDRAKE_RECORD and, when it is
// set, has every game that the pilot dialog starts recorded; the game calls
// it once before its first title screen.
void record_games_if_asked();
// Records the next game into the file (headless tools call this, then
// recording_begin_game with the pilot they use, then play). Nonzero when
// the file could be opened (errno says why not). A file that another
// running game is recording into is left to it: the recording goes beside
// it, into the first free name of FILE-2, FILE-3, ...
int recording_open(const char *path);
// The file the last recording_open opened.
const std::string &recording_path();
// Empty while every line of the recording has been written; otherwise the
// first write that failed, with the file and the error ("cannot write F:
// No space left on device"). Nothing more is written after it, and the
// game goes on; the game says so on standard error, a tool should too.
const std::string &recording_fault();
void recording_begin_game(int preset, const char *script_name, const char *script_text,
                          std::size_t length);
// The same for an arena game, which plays in a world of its own (after its
// generator is set to its seed, before anything is made in it): pilots[k]
// is pilot k of the arena start, 0 the pilot line's. Each tick of the arena
// then begins with recording_arena_tick(), and the hashes are the arena
// world's. One recording at a time in a process.
struct world;
void recording_begin_arena(const replay_arena &arena, const std::vector<replay_pilot> &pilots,
                           const world &w);
void recording_arena_tick();
// Ends a recording whose game has not ended by itself (a tool stopping
// after so many passes): the end hash is the world as it is now.
void recording_finish();
int recording_active();

// Playing back headless (headless_start must have run). on_checkpoint is
// called for every hash as the playback reaches it, the end last (with end
// nonzero). Returns 0 when the recording could not be played at all (its
// pilot would not load, or the game ended before its last pass; *error
// says which), nonzero otherwise.
typedef void (*checkpoint_callback)(const replay_checkpoint &checkpoint, int end, void *data);
// Called after every pass of a playback with the ticks played so far, for a
// caller that plays along (the sound check paces the passes in real time);
// nullptr: none.
void set_playback_pass_hook(void (*after_pass)(long ticks));
int play_replay(const replay_record &record, checkpoint_callback on_checkpoint, void *data,
                std::string *error);

// The same pass by pass, for a viewer that paces the playback itself.
// replay_begin restores the recording's start and begins its game (0, with
// *error, when it cannot); each replay_step plays one pass, calling
// on_checkpoint as play_replay does; replay_end ends the game whatever its
// state. One playback at a time.
enum replay_step_result { REPLAY_GOING_ON, REPLAY_ENDED, REPLAY_FAILED };
int replay_begin(const replay_record &record, std::string *error);
replay_step_result replay_step(checkpoint_callback on_checkpoint, void *data, std::string *error);
void replay_end();
// Ticks played so far, and the ticks the next pass will step the world by
// (0 for a pass that steps nothing, and once the playback is over).
long replay_ticks();
int replay_next_pass_ticks();
// Told of every input refresh of a modal loop (pause, shipyard) inside a
// played pass, where a viewer shows what the loop drew. nullptr: nobody.
void replay_watch_modal_refreshes(void (*watcher)());
// A kept copy of the playback at a pass boundary: the world as it stands
// and everything of the game outside it that a pass reads (where the
// playback is, the cockpit's flash and panel flag, the background stars,
// the cheat words half typed, the quit and pause flags). Returning to it
// puts them back in the running game, which must be the one the copy was
// taken of (its gene pool is the copy's), and draws the picture whole
// without changing what the hash holds. A viewer seeks so.
struct replay_copy;
struct replay_copy_deleter {
    void operator()(replay_copy *copy) const;
};
using kept_copy = std::unique_ptr<replay_copy, replay_copy_deleter>;
kept_copy replay_keep_copy();
void replay_return_to(const replay_copy &copy);
long replay_copy_tick(const replay_copy &copy);
// About what the copy holds in memory: the world's objects and records.
std::size_t replay_copy_bytes(const replay_copy &copy);

// Whether the passes of an arena recording are drawn (its game never drew
// them): for the viewer. Off by default.
void replay_draw_arena_passes(bool draw);
