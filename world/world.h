// One game as a value: the five lists and the player's ship, the game's
// state and carried counters, its own copy of the random generator, this
// step's events and the scratch space of its searches. Nothing of a game
// lives outside its world, so any number of games can exist in a process,
// each stepped in its own thread, copied to go on from where it stands, and
// thrown away. What every game shares is read-only: the art record
// (core/art.h) and the pilots' gene pool, which outlives its games.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/random.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/object_list.h"

class playership;
struct gene_pool;

// The enemies' searches keep their copies of the lists here between steps
// (world/sensor_search.cpp), so that a step allocates nothing once warm.
struct search_scratch;
struct search_scratch_deleter {
    void operator()(search_scratch *scratch) const;
};

struct world {
    object_list *enemy_list = nullptr;
    object_list *planet_list = nullptr;
    object_list *projectile_list = nullptr;
    object_list *effect_list = nullptr;
    object_list *treasure_list = nullptr;
    playership *player = nullptr;     // null only in tests of a world without one

    int game_over = 0;                // set by the player's final explosion
    const char *message = nullptr;    // shown in the world view on the next pass only
    int cloak = 0;                    // the ship is hidden from enemy pilots
    int invulnerable = 0;             // the ship takes no damage
    int cheated = 0;                  // a cheat word was completed this game
    carried_counters carried;         // taken from the program at the start, handed back at the end
    random_generator random;          // likewise

    // What the step emitted, in order; whoever steps the world reads and
    // clears them before the next step.
    std::vector<world_event> events;

    // The owner of every shot whose ship has been destroyed. Owners are only
    // compared, so without it a new ship that the allocator happened to place
    // at a dead one's address would be taken for it (and be immune to its
    // shots), and a game would play differently from one build to another.
    item departed_ship;
    // How many shots of each owner are in flight, so that a ship leaving with
    // none needs no pass over the whole projectile list.
    std::unordered_map<const item *, int> shots_of;

    // The pilots of the enemies: a pool lent for the life of the world, and
    // the slot the last enemy made took.
    const gene_pool *pilots = nullptr;
    int gene_cursor = 0;

    std::unique_ptr<search_scratch, search_scratch_deleter> scratch;

    // Five empty lists, no ship, the generator and the counters as at the
    // start of the program.
    world();
    // A copy goes on exactly as the original would: every object is cloned,
    // in list order, and every pointer between objects (a shot's owner, the
    // player's last mine, the objects the pending events and the shot counts
    // name, the departed ship) points into the copy. A pointer to nothing in
    // the world (a shot or ship already freed, named by an event) is kept:
    // it is only ever compared. The gene pool and the pictures are shared.
    world(const world &original);
    world &operator=(const world &) = delete;
    // Frees every object in the lists and the player's ship.
    ~world();
};

// The generator and the counters that the world took from the program at its
// start and hands back at its end (world/game_state.h).
carried_state carried_state_of(const world &w);
void take_carried_state(world &w, const carried_state &state);
