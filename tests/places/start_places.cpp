// The real game, started at a place that a player reaches only after a
// long flight: for the end-to-end tests that must stand there (the shipyard,
// the end screen) and are not about the way there. Those ways keep tests of
// their own on the real executable. VOIDRAKE_START_PLACE names the place,
// taken at the first pass of every game:
//   shipyard  the ship at rest beside a planet with a shipyard, in reach of
//             its docking (Enter opens the yard);
//   doomed    the ship at 99% damage moving inside a planet: the first
//             contact destroys it, and the end screen follows by itself;
//   worn      the ship at 99% damage where it starts: the first hit
//             destroys it;
//   drifting  the ship at 99% damage drifting towards a planet from a
//             little way off: it flies for about three seconds, then
//             the contact destroys it;
//   targeted  worn, and the first four enemies brought round it, one on
//             each side within firing range and facing it, where the ship
//             starts clear of every planet: their first hit destroys it;
//   hunted    the ship as it starts, the first enemy brought 300 pixels
//             from it: near enough for a hunting pilot to come for it
//             rather than wander the world until it passes by.
// Anything else, or nothing: the game as it is.
#include <allegro.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pilots/gene.h"
#include "shell/game_loop.h"
#include "shell/startup.h"
#include "world/cargo_price.h"
#include "world/object_list.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/world.h"

namespace {

// In reach of docking (31 pixels beyond the planet's picture) and clear of
// touching it.
const world_pos BESIDE_PIXELS = 28;
const world_pos DOOMED_SPEED_PIXELS = 2;
// Slowed by the drag, a drift of two pixels a tick covers this gap in about
// 170 ticks and meets the planet at a pixel a tick, which still breaks up a
// ship at 99% damage.
const world_pos DRIFT_GAP_PIXELS = 240;
// Within an enemy's firing range, and far enough not to touch.
const world_pos ENEMY_BESIDE_PIXELS = 80;
// Within the 500 pixels at which the Guru pilots come for the player.
const world_pos ENEMY_NEAR_PIXELS = 300;

const char *place = nullptr;
int (*game_chooser)(gene_pool *) = nullptr;
bool game_new = false;

const item *planet_with_shipyard(const world &w)
{
    const object_list *planet_list = w.planet_list;
    for (int i = 0; i < planet_list->count; i++)
        if (cargo_price(static_cast<const planet *>(planet_list->items[i])))
            return planet_list->items[i];
    return planet_list->count ? planet_list->items[0] : nullptr;
}

// The lists are kept in x order, which the searches through them rely on.
void keep_sorted_by_x(object_list *list)
{
    std::stable_sort(list->items, list->items + list->count,
                     [](const item *a, const item *b) { return a->x < b->x; });
}

void put_the_ship_in_place(world &w)
{
    playership *player = w.player;
    if (!std::strcmp(place, "worn")) {
        player->damage = DESTROYED_DAMAGE - 1;
        return;
    }
    if (!std::strcmp(place, "targeted")) {
        player->damage = DESTROYED_DAMAGE - 1;
        // Right, below, left and above the ship, each heading at it (a
        // heading of 0 is up, 64 right).
        static const struct { int dx, dy, heading; } sides[] = {
            {1, 0, 192}, {0, 1, 0}, {-1, 0, 64}, {0, -1, 128}};
        object_list *enemies = w.enemy_list;
        for (int i = 0; i < 4 && i < enemies->count; i++) {
            spaceship *enemy = static_cast<spaceship *>(enemies->items[i]);
            enemy->x = wrap_add(player->x, sides[i].dx * ENEMY_BESIDE_PIXELS * PIXEL);
            enemy->y = wrap_add(player->y, sides[i].dy * ENEMY_BESIDE_PIXELS * PIXEL);
            enemy->heading = sides[i].heading;
        }
        keep_sorted_by_x(enemies);
        return;
    }
    if (!std::strcmp(place, "hunted")) {
        object_list *enemies = w.enemy_list;
        if (enemies->count) {
            enemies->items[0]->x = wrap_add(player->x, ENEMY_NEAR_PIXELS * PIXEL);
            enemies->items[0]->y = player->y;
        }
        keep_sorted_by_x(enemies);
        return;
    }
    const item *p = planet_with_shipyard(w);
    if (!p)
        return;
    player->vx = player->vy = 0;
    player->y = p->y;
    if (!std::strcmp(place, "shipyard")) {
        player->x = p->x + p->half_w + BESIDE_PIXELS * PIXEL;
    } else if (!std::strcmp(place, "drifting")) {
        player->x = p->x + (p->radius + player->radius + DRIFT_GAP_PIXELS) * PIXEL;
        player->vx = -DOOMED_SPEED_PIXELS * PIXEL;
        player->damage = DESTROYED_DAMAGE - 1;
    } else if (!std::strcmp(place, "doomed")) {
        // A bump harms by the speed: two pixels a tick break it up.
        player->x = p->x;
        player->vx = DOOMED_SPEED_PIXELS * PIXEL;
        player->damage = DESTROYED_DAMAGE - 1;
    }
}

int choose_and_mark(gene_pool *pool)
{
    int chosen = game_chooser(pool);
    game_new = chosen != 0;
    return chosen;
}

void place_at_first_pass(int)
{
    if (!game_new)
        return;
    game_new = false;
    put_the_ship_in_place(*game_world);
}

}  // namespace

int main()
{
    place = std::getenv("VOIDRAKE_START_PLACE");
    static const char *const known[] = {"shipyard", "doomed", "worn", "drifting", "targeted",
                                        "hunted"};
    bool is_known = false;
    for (const char *name : known)
        is_known = is_known || (place && !std::strcmp(place, name));
    if (is_known) {
        game_chooser = pilot_chooser;
        pilot_chooser = choose_and_mark;
        pass_watcher = place_at_first_pass;
    }
    return run_voidrake();
}
END_OF_MAIN()
