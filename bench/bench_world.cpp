/*
 * Keeps a headless game at a chosen number of objects, so that the cost of a world step can be
 * compared between loads. A steady load seeds the program's generator, begins a game and fills its
 * lists; after that each tick runs one world step and then the same top-up. The busy load instead
 * plays one fight twice from the same carried state, to stop at its fullest tick. The load
 * functions share game_world, so a load must be begun before counting or ticking.
 */
#include "bench/bench_world.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/random.h"
#include "pilots/alien.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "world/game_state.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/world.h"
#include "world/world_step.h"

// Fields in the order of world_load. From standard to 10x the counts grow tenfold (16 to 160
// enemies), but missile_one_in stays 5, being a ratio.
const world_load world_loads[] = {
    {"standard", 16, 32, 30, 5, 4, 2, 0},
    {"lasers", 16, 32, 30, 0, 4, 2, 0},
    {"10x", 160, 320, 300, 5, 40, 20, 0},
    {"100x", 1600, 3200, 3000, 5, 400, 200, 0},
    {"busy", 0, 0, 0, 0, 0, 0, 6000},
};
const int world_load_count = sizeof world_loads / sizeof world_loads[0];

namespace {

// Taken from the first enemy, so the list must hold at least one ship when this is called.
const gene_pool *pool_of_game()
{
    return static_cast<alien *>(game_world->enemy_list->items[0])->pool;
}

world_pos anywhere() { return static_cast<world_pos>(static_cast<unsigned>(game_random(game_world->random)) << 1); }

void add_shot(int missile_one_in)
{
    int heading = game_random(game_world->random) & 255;
    // With missile_one_in 0 the && stops before the modulo, so nothing is divided by zero and no
    // random number is drawn for the choice.
    bool missile_shot = missile_one_in && game_random(game_world->random) % missile_one_in == 0;
    bullet *shot = missile_shot ? static_cast<bullet *>(new missile(*game_world, heading, 0, 0, game_world->player))
                                : new laser(*game_world, heading, 0, 0, game_world->player);
    // x is drawn in its own statement because C++ leaves the order of evaluating arguments open;
    // two draws inside one call could swap the coordinates.
    world_pos x = anywhere();
    list_add_at(game_world->projectile_list, shot, x, anywhere());
}

// Oldest first: new effects and treasure go in by x, so age is not the
// list order; the first entries are as good as any.
void thin_out(object_list *list, int most)
{
    if (list->count <= most)
        return;
    int drop = list->count - most;
    // With 7 entries and most 4, drop is 3: entries 0 to 2 are deleted and 3 to 6 move down to 0
    // to 3, keeping their order.
    for (int k = 0; k < drop; k++)
        delete list->items[k];
    for (int k = drop; k < list->count; k++)
        list->items[k - drop] = list->items[k];
    list->count = most;
}

int objects_now()
{
    return game_world->enemy_list->count + game_world->planet_list->count + game_world->projectile_list->count + game_world->effect_list->count +
           game_world->treasure_list->count;
}

void begin_guru_game(const carried_state &start)
{
    restore_carried_state(start);
    headless_use_preset(3);
    if (!headless_begin_game())
        std::exit(2);
    game_world->invulnerable = -1;
    headless_hold(KEY_LEFT, true);
    headless_hold(KEY_SPACE, true);
}

// The fight is played once to find its most crowded tick, then again from
// the same start up to that tick.
void begin_busy_world(const world_load &load)
{
    carried_state start = carried_state_now();
    start.random = 1;
    begin_guru_game(start);
    int busiest = 0, most = -1;
    for (int tick = 0; tick < load.busy_scan; tick++) {
        headless_world_pass(1);
        // Strictly greater, so of equally crowded ticks the first is kept and the second play is
        // the shortest.
        if (objects_now() > most) {
            most = objects_now();
            busiest = tick;
        }
    }
    headless_end_game();
    begin_guru_game(start);
    // busiest counts from 0, so busiest + 1 passes bring the world to the state that was counted.
    for (int tick = 0; tick <= busiest; tick++)
        headless_world_pass(1);
}

}  // namespace

const world_load *find_load(const std::string &name)
{
    for (const world_load &load : world_loads)
        if (name == load.name)
            return &load;
    return nullptr;
}

world_census count_world()
{
    world_census c{game_world->enemy_list->count, game_world->planet_list->count, game_world->projectile_list->count, 0, game_world->effect_list->count,
                   game_world->treasure_list->count};
    // Missiles stay in the projectile count as well: 30 shots with 6 missiles means 24 others.
    for (int k = 0; k < game_world->projectile_list->count; k++)
        c.missiles += static_cast<bullet *>(game_world->projectile_list->items[k])->is_missile ? 1 : 0;
    return c;
}

std::string census_text(const world_census &c)
{
    char text[200];
    std::snprintf(text, sizeof text, "%d enemies, %d planets, %d shots (%d missiles), %d effects, %d treasure",
                  c.enemies, c.planets, c.projectiles, c.missiles, c.effects, c.treasure);
    return text;
}

// Lost enemies come back anywhere: the game's placement, which keeps new
// ships away from everything, would cost more than the step itself at
// a hundred times the load.
void top_up_world(const world_load &load)
{
    if (load.busy_scan)
        return;
    world &w = *game_world;
    const gene_pool *pool = pool_of_game();
    // Only shortfalls are filled; enemies, planets or shots beyond the load's figures stay.
    while (game_world->enemy_list->count < load.enemies) {
        world_pos x = anywhere();
        list_add_at(game_world->enemy_list, new alien(w, pool), x, anywhere());
    }
    while (game_world->planet_list->count < load.planets) {
        world_pos x = anywhere();
        list_add_at(game_world->planet_list, new planet(w), x, anywhere());
    }
    while (game_world->projectile_list->count < load.projectiles)
        add_shot(load.missile_one_in);
    thin_out(game_world->effect_list, load.effects_most);
    thin_out(game_world->treasure_list, load.treasure_most);
}

void bench_start()
{
    if (headless_running())
        return;
    if (!headless_start(VOIDRAKE_DAT))
        std::exit(2);
}

void begin_loaded_world(const world_load &load)
{
    bench_start();
    if (load.busy_scan) {
        begin_busy_world(load);
        return;
    }
    // Set before the game begins, so that what the set-up draws from this generator repeats
    // between runs.
    program_random.state = 1;
    headless_use_preset(3);
    if (!headless_begin_game())
        std::exit(2);
    game_world->invulnerable = -1;
    top_up_world(load);
}

void loaded_world_tick(const world_load &load)
{
    step_game_world(headless_last_controls(), 1);
    top_up_world(load);
}

void end_loaded_world() { headless_end_game(); }

std::string script_with_99_rules()
{
    std::ifstream in(VOIDRAKE_SOURCE_DIR "/assets/pilots/GURU.BRN");
    std::vector<std::string> rules;
    std::string line;
    int header = 0;
    while (std::getline(in, line)) {
        if (header < 5) {
            header++;
            continue;
        }
        if (!line.empty())
            rules.push_back(line);
    }
    std::ostringstream script;
    script << "Speed=2\nTurnSpeed=2\nWeapon=2\nShields=6\nRuleCount=99\n";
    // The index wraps round: with 40 rules read, i = 40 writes the first rule again.
    for (int i = 0; i < 99; i++)
        script << rules[i % rules.size()] << "\n";
    return script.str();
}
