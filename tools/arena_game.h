// One arena game, as the tools that fly pilots against each other run it:
// the arena, the league, the breeder and the viewer share it.
//
// An arena is the headless world with the sixteen gene slots filled from
// the pilots' pools (slot k flies gene k of the pool the setup names for
// it), the generator set to a seed at the start, and the player's ship at
// the origin flying by one of the autopilot's behaviours. The player's ship
// is repaired after every tick, so it stays in play as a target and the harm
// done to it adds up. What each slot did is counted from the lists before
// and after every step and from the step's events.
//
// Each arena is a world of its own and shares nothing writable with another:
// any number of them run at once, in threads, once the art record is loaded.
//
//     std::vector<pilot_source> pilots = ...;    // presets or script texts
//     auto pools = parse_pilots("voidrake-arena", pilots);   // empty: refused
//     arena_setup setup;
//     for (int k = 0; k < GENE_SLOTS; k++)
//         setup.slot_pool[k] = pools[k % pools.size()].get();
//     arena_result r;
//     run_arena(setup, seed, r, nullptr, nullptr);
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pilots/gene.h"
#include "shell/autopilot.h"
#include "world/item.h"

struct world_event;

// ---- What is counted -------------------------------------------------------

struct slot_tally {
    long ships = 0;
    long lost = 0;
    long lost_to_shots = 0;
    long lost_to_planets = 0;
    long shots = 0;
    long hits = 0;
    long treasure = 0;
    long trade_income = 0;
    long repairs = 0;
    long lifetime = 0;   // ticks, summed over the ships flown
    long player_hits = 0;
    long harm = 0;       // damage done to the player's ship by shots
    long kills = 0;      // ships destroyed by the player's shots
    long rams = 0;       // damage the player's ship took bumping into ships
};

// Every count by name, in the order of the tools' columns; a member pointer
// each, since walking the fields by pointer arithmetic is undefined.
struct tally_field {
    const char *name;
    long slot_tally::*count;
};

extern const tally_field tally_fields[14];

void add_tally(slot_tally &to, const slot_tally &from);

struct arena_result {
    slot_tally slots[GENE_SLOTS];
};

void add_result(arena_result &to, const arena_result &from);

// One line of text without a line end, for results sent between processes;
// deserialise is false for anything else.
std::string serialise(const arena_result &r);
bool deserialise(const std::string &line, arena_result &r);

// ---- The pilots ----------------------------------------------------------------

struct pilot_source {
    std::string name;
    int preset;          // 0..3, or -1 for a file
    std::string text;    // the file's text
};

// One pilot parsed into the pool; false when the parser refuses the script,
// and *failure is then the checker's message, "NAME:LINE: TEXT".
bool parse_pilot(const pilot_source &pilot, gene_pool &pool, std::string *failure);

// The class rule of the league and the breeder: no gene's Shields above the
// highest Shields of any gene of the four presets (the language gives
// shields no cost). The game and the arena fly scripts as written.
// -1 when a preset cannot be loaded.
long preset_shields_cap();
// Caps the pool's genes; true when any was above the cap.
bool cap_shields(gene_pool &pool, long cap);

// Each pilot parsed into a pool of its own. A script the parser refuses has
// its errors and "TOOL: NAME: the script cannot be used" printed on stderr,
// and the result is empty.
std::vector<std::unique_ptr<gene_pool>> parse_pilots(const char *tool,
                                                     const std::vector<pilot_source> &pilots);

// ---- One game --------------------------------------------------------------------

// A recording of an arena game (shell/replay.h), which voidrake-replay
// verifies and watches: the pilots' sources, and which of them each slot
// flies (the same pools the setup names).
struct arena_recording {
    std::string path;
    std::vector<pilot_source> pilots;
    int slot_pilot[GENE_SLOTS] = {};
};

struct arena_setup {
    const gene_pool *slot_pool[GENE_SLOTS] = {};   // slot k flies gene k of this pool
    const arena_recording *record = nullptr;       // written as it plays; nullptr: none
    long ticks = 20000;
    bool invisible = false;      // the player's ship is hidden from the pilots
    bool invulnerable = false;   // shots pass through the player's ship
    int behaviour = PLAYER_SIT;  // how the player's ship flies
};

// What a watcher is told of every hit and kill as it happens, with the
// slots it concerns resolved while the ships and shots are still known:
// by_slot is the slot of the ship whose shot it was (or that was bumped
// into), whom_slot the slot of the ship hit; -1 for the player's ship, a
// planet, a mine or a ship already gone.
struct arena_watcher {
    // The player's ship of the arena being watched, set before its first
    // step: what an event's whom or by is compared with.
    const item *player = nullptr;
    virtual ~arena_watcher() = default;
    virtual void hit_or_kill(long tick, const world_event &e, int by_slot, int whom_slot) = 0;
};

// Plays one arena from the seed and adds what happened to r; progress (when
// given) is called every 1000 ticks with the ticks done. 0 when the game
// could not begin (or its recording not be written: said on stderr).
int run_arena(const arena_setup &setup, std::uint64_t seed, arena_result &r,
              void (*progress)(long tick), arena_watcher *watcher);
