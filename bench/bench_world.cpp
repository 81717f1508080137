#include "bench/bench_world.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/random.h"
#include "pilots/alien.h"
#include "shell/commands.h"
#include "shell/headless.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {
gene_pool *pool_of_game()
{
    return static_cast<alien *>(enemy_list->items[0])->pool;
}

world_pos anywhere() { return static_cast<world_pos>(static_cast<unsigned>(game_random()) << 1); }

// Shots of the player's, in every direction, anywhere, one in five a
// missile: they fly their normal life and are replaced as they go.
void add_shot()
{
    int heading = game_random() & 255;
    bullet *shot = game_random() % 5 ? static_cast<bullet *>(new laser(heading, 0, 0, player))
                                     : new missile(heading, 0, 0, player);
    world_pos x = anywhere();
    list_add_at(projectile_list, shot, x, anywhere());
}

}  // namespace

// Lost enemies come back anywhere: the game's placement, which keeps new
// ships away from everything, would cost more than the step itself at
// a hundred times the load.
void top_up_world(world_load load)
{
    gene_pool *pool = pool_of_game();
    while (enemy_list->count < load.enemies) {
        world_pos x = anywhere();
        list_add_at(enemy_list, new alien(pool), x, anywhere());
    }
    while (projectile_list->count < load.projectiles)
        add_shot();
}

world_load load_at_scale(int scale) { return {16 * scale, 30 * scale}; }

void bench_start()
{
    if (headless_running())
        return;
    if (!headless_start(VOIDRAKE_DAT))
        std::exit(2);
}

void begin_loaded_world(world_load load)
{
    bench_start();
    set_random_state(1);
    headless_use_preset(3);
    if (!headless_begin_game())
        std::exit(2);
    invulnerable = -1;
    top_up_world(load);
}

void loaded_world_tick(world_load load)
{
    world_step(1);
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
    for (int i = 0; i < 99; i++)
        script << rules[i % rules.size()] << "\n";
    return script.str();
}
