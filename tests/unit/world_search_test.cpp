// The enemies' proximity searches against the plain walk they replace: on
// many generated worlds both must write every sensor field alike and
// collide with the same entries in the same order.
#include <gtest/gtest.h>
#include <allegro.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/game_loop.h"
#include "world/cargo_price.h"
#include "world/projectiles.h"
#include "pilots/alien.h"
#include "core/random.h"
#include "tests/unit/test_support.h"
#include "world/geometry.h"
#include "world/planet.h"
#include "world/sensor_search.h"
#include "world/world.h"

namespace {

// ---- The plain walk: every entry from the enemy outwards, down and then up,
// until one lies as far in x as the cut-off.

template <typename Limit, typename Visit>
void plain_walk(const object_list *list, int start, world_pos x, Limit limit, Visit visit)
{
    // The list must hold at least one entry, because items[start] is visited unconditionally;
    // callers with a possibly empty list check its count first.
    int count = list->count;
    // One count serves both loops, so no entry is visited twice. With 3 entries and start 0, the
    // downward loop visits 2 and 1 if nothing cuts it short, walked reaches 3, and the upward loop
    // does nothing.
    int walked = 1;
    visit(list->items[start]);
    for (int k = start > 0 ? start - 1 : count - 1; walked < count; k = k > 0 ? k - 1 : count - 1, walked++) {
        // limit() is asked again for each entry because the visit before may have lowered it. It
        // is a gap between boxes, yet it is compared with a distance between centres, so the walk
        // can end before a wide object whose box would be nearer. The fast searches have to give
        // the same answer.
        if (axis_distance(x, list->items[k]->x) >= limit())
            break;
        visit(list->items[k]);
    }
    for (int k = start + 1 < count ? start + 1 : 0; walked < count; k = k + 1 < count ? k + 1 : 0, walked++) {
        if (axis_distance(x, list->items[k]->x) >= limit())
            break;
        visit(list->items[k]);
    }
}

// Moves the cursor to the last entry left of x, or leaves it at 0 if there is none: entries at 10,
// 20 and 30 with x = 25 give index 1. It never moves back, so callers must ask in rising x, which
// the enemy list's own order provides.
void plain_cursor(const object_list *list, int &cursor, world_pos x)
{
    // The strict comparison stops short of entries at exactly x. After index 0 those are met by
    // the upward loop, after the downward one, which affects both collision order and ties.
    while (cursor + 1 < list->count && list->items[cursor + 1]->x < x)
        cursor++;
}

struct plain_nearest {
    world_pos gap = UNBOUNDED;
    item *found = nullptr;
    bool offer(item *entry, world_pos g)
    {
        // A tie keeps the earlier entry, so the order of the walk decides which of two equally
        // near objects gives the direction. An entry whose gap is not below UNBOUNDED is never
        // found.
        if (g >= gap)
            return false;
        gap = g;
        found = entry;
        return true;
    }
};

alien *enemy(int k) { return static_cast<alien *>(game_world->enemy_list->items[k]); }

void touch(alien *o, item *entry, world_pos g)
{
    // A negative gap means the boxes overlap; boxes that just meet have gap 0 and do not collide.
    // Only then are the circles tested.
    if (g < 0 && touching(*o, *entry))
        o->collide(*game_world, *entry);
}

void plain_projectile_search()
{
    int cursor = 0;
    for (int e = 0; e < game_world->enemy_list->count; e++) {
        alien *o = enemy(e);
        sensor_frame &f = o->frame;
        // With no shots only the gaps are written and both directions keep their old values. The
        // walk could not start on an empty list either.
        if (game_world->projectile_list->count == 0) {
            f.laser_gap = f.missile_gap = UNBOUNDED;
            continue;
        }
        // The cursor carries over from one enemy to the next.
        plain_cursor(game_world->projectile_list, cursor, o->x);
        plain_nearest lasers, missiles;
        world_pos cutoff = UNBOUNDED;
        plain_walk(game_world->projectile_list, cursor, o->x, [&] { return cutoff; }, [&](item *entry) {
            bullet *shot = static_cast<bullet *>(entry);
            // An enemy's own shots are dropped before the contact test, so they neither collide
            // with it nor count in either group.
            if (shot->owner == o)
                return;
            world_pos g = gap_between(*o, *shot);
            touch(o, shot, g);
            plain_nearest &own = shot->is_missile ? missiles : lasers;
            plain_nearest &other = shot->is_missile ? lasers : missiles;
            // The cut-off is renewed only when the improved group becomes the nearer one. Laser
            // 20, then missile 50, leaves it UNBOUNDED, since 50 is not below 20; a later laser at
            // 10 lowers it to 50. The lag decides how many far shots are still tested, so it must
            // be kept.
            if (own.offer(shot, g) && g < other.gap)
                cutoff = other.gap;
        });
        f.laser_gap = lasers.gap;
        f.missile_gap = missiles.gap;
        // The fixed codes 3 and 1 apply when the list holds shots but none counted, as when all
        // are the enemy's own.
        f.laser_dir = lasers.found ? direction_code(*o, *lasers.found) : 3;
        f.missile_dir = missiles.found ? direction_code(*o, *missiles.found) : 1;
    }
}

// Finds the entry nearest to one enemy in a list that must not be empty. With contact set, each
// visited entry is also tested for a collision, including those that are not the nearest so far.
plain_nearest plain_near(const object_list *list, int &cursor, alien *o, bool contact,
                         const std::function<bool(item *)> &skip)
{
    plain_cursor(list, cursor, o->x);
    plain_nearest best;
    // The best gap is itself the limit here, so the walk tightens with each nearer entry.
    plain_walk(list, cursor, o->x, [&] { return best.gap; }, [&](item *entry) {
        if (skip(entry))
            return;
        world_pos g = gap_between(*o, *entry);
        if (contact)
            touch(o, entry, g);
        best.offer(entry, g);
    });
    return best;
}

bool nothing(item *) { return false; }

void plain_treasure_search()
{
    int cursor = 0;
    for (int e = 0; e < game_world->enemy_list->count; e++) {
        sensor_frame &f = enemy(e)->frame;
        if (game_world->treasure_list->count == 0) {
            f.treasure_gap = UNBOUNDED;
            continue;
        }
        plain_nearest best = plain_near(game_world->treasure_list, cursor, enemy(e), true, nothing);
        f.treasure_gap = best.gap;
        // Code 7 stands when the list has entries but none came nearer than UNBOUNDED; an empty
        // list leaves the old direction alone.
        f.treasure_dir = best.found ? direction_code(*enemy(e), *best.found) : 7;
    }
}

void plain_planet_search()
{
    int cursor = 0;
    for (int e = 0; e < game_world->enemy_list->count; e++) {
        sensor_frame &f = enemy(e)->frame;
        if (game_world->planet_list->count == 0) {
            f.planet_gap = UNBOUNDED;
            continue;
        }
        plain_nearest best = plain_near(game_world->planet_list, cursor, enemy(e), true, nothing);
        f.planet_gap = best.gap;
        // Cleared before the check for a found planet, so both flags are 0 when none is near
        // enough, while an empty list leaves them untouched.
        f.buy_flag = f.sell_flag = 0;
        if (!best.found) {
            f.planet_dir = 5;
            continue;
        }
        f.planet_dir = direction_code(*enemy(e), *best.found);
        int price = cargo_price(static_cast<planet *>(best.found));
        // Flags use -1 for true. A price of 1 sets only the buy flag, a price above 1 only the
        // sell flag, and a price below 1 neither.
        f.buy_flag = price == 1 ? -1 : 0;
        f.sell_flag = price > 1 ? -1 : 0;
    }
}

void plain_ship_search()
{
    int cursor = 0;
    for (int e = 0; e < game_world->enemy_list->count; e++) {
        alien *o = enemy(e);
        sensor_frame &f = o->frame;
        // The enemy meets itself in its own list and has to skip itself. Contact is off, as
        // enemies do not collide with each other. No check for an empty list is needed, since this
        // loop runs only when there is an enemy.
        plain_nearest best = plain_near(game_world->enemy_list, cursor, o, false, [o](item *entry) { return entry == o; });
        // The player's gap and direction must already be in the frame. The strict comparison gives
        // a tie to the player, and a lone enemy copies the player's values.
        if (best.found && best.gap < f.player_gap) {
            f.ship_gap = best.gap;
            f.ship_dir = direction_code(*o, *best.found);
        } else {
            f.ship_gap = f.player_gap;
            f.ship_dir = f.player_dir;
        }
    }
}

// ---- Generated worlds.

gene_pool no_genes;

// Collisions are only recorded, in order, so the first search leaves the world unchanged for the
// second.
struct logging_enemy : alien {
    std::vector<item *> touched;
    logging_enemy() : alien(*game_world, &no_genes) {}
    void collide(world &, item &other) override { touched.push_back(&other); }
};

struct plain_shot : bullet {
    plain_shot(int missile_shot, const item *shooter) : bullet(*game_world, WEAPON_LASER, 0, shooter)
    {
        // Replaces whatever the constructor chose, so the test alone decides which group the shot
        // belongs to.
        is_missile = missile_shot;
        image = nullptr;
    }
};

struct treasure_thing : item {
    treasure_thing() { kind = KIND_TREASURE; }
};

// A number from 0 to n - 1, or 0 when n is not positive. The unsigned remainder keeps the result
// from going negative.
int below(int n) { return n > 0 ? static_cast<int>(static_cast<unsigned>(game_random(program_random)) % unsigned(n)) : 0; }

// How a world's objects are placed: anywhere, crowded into a small square,
// on a few shared columns (equal x), in pairs exactly half the world apart
// in x or in y, or on a coarse grid with square pictures, where many gaps
// tie and many lie exactly at a bound.
enum layout { SPREAD, CROWDED, COLUMNS, OPPOSITE, GRID, LAYOUTS };

// The two shares are percentages, and largest_half is in pixels.
struct world_shape {
    int layout;
    int enemies, shots, missile_share, owned_share, treasure, planets;
    int largest_half;
};

// The random anchor lets a cluster lie anywhere, including across the world's edge, where the list
// order and the distances wrap.
struct placer {
    int layout;
    world_pos anchor_x = 0, anchor_y = 0;

    world_pos any() const { return static_cast<world_pos>(static_cast<std::uint32_t>(game_random(program_random)) << 8); }

    void place(world_pos &x, world_pos &y) const
    {
        const world_pos half_world = static_cast<world_pos>(0x80000000u);
        switch (layout) {
        case CROWDED:
            x = wrap_add(anchor_x, below(300) * PIXEL);
            y = wrap_add(anchor_y, below(300) * PIXEL);
            break;
        case COLUMNS:
            x = wrap_add(anchor_x, below(4) * 50 * PIXEL);
            y = any();
            break;
        case GRID:
            // Centres lie 8 pixels apart and half sizes are multiples of 4 pixels, so gaps are
            // multiples of 4 too: centres 16 apart with halves of 4 and 4 leave 8. That is what
            // makes ties common.
            x = wrap_add(anchor_x, below(40) * 8 * PIXEL);
            y = wrap_add(anchor_y, below(40) * 8 * PIXEL);
            break;
        case OPPOSITE:
            x = wrap_add(anchor_x, below(2) ? half_world : below(3) * PIXEL);
            y = wrap_add(anchor_y, below(2) ? half_world : below(3) * PIXEL);
            break;
        default:
            x = any();
            y = any();
        }
    }
};

void size_up(item *o, const world_shape &shape)
{
    if (shape.layout == GRID) {
        o->half_w = o->half_h = below(4) * 4 * PIXEL;
        o->radius = below(12);
        return;
    }
    // Only the width gets a fraction of a pixel, so gaps along x need not be whole pixels.
    o->half_w = below(shape.largest_half + 1) * PIXEL + below(PIXEL);
    o->half_h = below(shape.largest_half + 1) * PIXEL;
    o->radius = below(shape.largest_half + 2);
}

void add(object_list *list, item *o, const placer &at, const world_shape &shape)
{
    size_up(o, shape);
    world_pos x, y;
    at.place(x, y);
    list_add_at(list, o, x, y);
}

world_shape random_shape()
{
    // Half the time a small count from 0 to 11, otherwise anything up to the maximum, so that
    // empty and nearly empty lists come up often.
    auto sized = [](int most) { return below(2) ? below(12) : below(most + 1); };
    world_shape s;
    s.layout = below(LAYOUTS);
    // At least one enemy, because build_world picks shot owners from the enemies it made.
    s.enemies = 1 + sized(250);
    s.shots = sized(600);
    int share = below(4);
    s.missile_share = share == 0 ? 0 : share == 1 ? 100 : below(101);   // empty groups too
    s.owned_share = below(2) ? 0 : below(60);
    s.treasure = sized(200);
    s.planets = sized(200);
    s.largest_half = below(3) ? 20 : 300;
    return s;
}

void build_world(const world_shape &shape)
{
    placer at{shape.layout};
    at.anchor_x = at.any();
    at.anchor_y = at.any();
    std::vector<alien *> made;
    for (int i = 0; i < shape.enemies; i++) {
        logging_enemy *e = new logging_enemy;
        e->heading = below(256);
        add(game_world->enemy_list, e, at, shape);
        made.push_back(e);
    }
    for (int i = 0; i < shape.shots; i++) {
        // Enemies are built first so that shots can point at them. A share of 0 never gives an
        // owner.
        const item *owner = below(100) < shape.owned_share ? made[below(int(made.size()))] : nullptr;
        add(game_world->projectile_list, new plain_shot(below(100) < shape.missile_share ? -1 : 0, owner), at, shape);
    }
    for (int i = 0; i < shape.treasure; i++)
        add(game_world->treasure_list, new treasure_thing, at, shape);
    for (int i = 0; i < shape.planets; i++) {
        planet *p = new planet(*game_world);
        // Types 0 to 4 cover planets to buy from, to sell to and neither.
        p->planet_type = below(5);
        add(game_world->planet_list, p, at, shape);
    }
}

// Every field set to something no search writes, the player's as the
// player pass would leave them.
void scramble_frames()
{
    for (int e = 0; e < game_world->enemy_list->count; e++) {
        sensor_frame &f = enemy(e)->frame;
        // The frame is read as a row of SENSOR_COUNT 32-bit fields starting at treasure_gap. A
        // field added or moved must keep to this layout.
        std::int32_t *field = &f.treasure_gap;
        for (int i = 0; i < SENSOR_COUNT; i++)
            field[i] = -1000 - i;
        // Half the frames have no player in sight; the rest have gaps from -30 to 569 pixels,
        // negative meaning overlap.
        f.player_gap = below(2) ? UNBOUNDED : below(600) * PIXEL - 30 * PIXEL;
        f.player_dir = below(8);
        static_cast<logging_enemy *>(enemy(e))->touched.clear();
    }
}

struct seen {
    std::vector<sensor_frame> frames;
    std::vector<std::vector<item *>> touched;
};

// Copies everything, because the second search overwrites the same frames and logs.
seen what_enemies_saw()
{
    seen s;
    for (int e = 0; e < game_world->enemy_list->count; e++) {
        s.frames.push_back(enemy(e)->frame);
        s.touched.push_back(static_cast<logging_enemy *>(enemy(e))->touched);
    }
    return s;
}

std::string differences(const seen &plain, const seen &fast)
{
    // Must follow the order of the fields in sensor_frame, since the index is shared with the
    // field comparison below.
    static const char *names[SENSOR_COUNT] = {
        "treasure_gap", "treasure_dir", "planet_gap", "planet_dir", "ship_gap", "ship_dir", "player_gap",
        "player_dir", "laser_gap", "laser_dir", "missile_gap", "missile_dir", "buy_flag", "sell_flag",
        "money", "cargo", "damage", "v1", "v2"};
    std::string out;
    for (std::size_t e = 0; e < plain.frames.size(); e++) {
        const std::int32_t *a = &plain.frames[e].treasure_gap, *b = &fast.frames[e].treasure_gap;
        for (int i = 0; i < SENSOR_COUNT; i++)
            if (a[i] != b[i])
                out += " enemy " + std::to_string(e) + " " + names[i] + " " + std::to_string(a[i]) + " vs " +
                       std::to_string(b[i]) + ";";
        // Compares the pointers in sequence, so the same entries in another order count as a
        // difference.
        if (plain.touched[e] != fast.touched[e])
            out += " enemy " + std::to_string(e) + " collided differently;";
    }
    return out;
}

class SearchAgainstPlainWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        require_game_data();
        game_world = new world;
    }

    void TearDown() override
    {
        delete game_world;
        game_world = nullptr;
    }
};

}  // namespace

TEST_F(SearchAgainstPlainWalk, EverySearchOnGeneratedWorlds)
{
    struct { const char *name; void (*plain)(); void (*fast)(world &); } searches[] = {
        {"projectiles", plain_projectile_search, projectile_search},
        {"treasure", plain_treasure_search, treasure_search},
        {"planets", plain_planet_search, planet_search},
        {"ships", plain_ship_search, ship_search},
    };
    for (int world = 0; world < 300; world++) {
        // Each world depends only on its number, so a failure can be repeated from the number in
        // the message.
        program_random.state = static_cast<unsigned>(world) + 1;
        world_shape shape = random_shape();
        build_world(shape);
        for (auto &search : searches) {
            // Drawn once and used as the seed before both runs, so plain and fast start from
            // identical scrambled frames, the player's random fields included.
            unsigned scramble = static_cast<unsigned>(game_random(program_random));
            program_random.state = scramble;
            scramble_frames();
            search.plain();
            seen plain = what_enemies_saw();
            program_random.state = scramble;
            scramble_frames();
            search.fast(*game_world);
            std::string diff = differences(plain, what_enemies_saw());
            ASSERT_EQ(diff, "") << search.name << " in world " << world << " (layout " << shape.layout << ", "
                                << shape.enemies << " enemies, " << shape.shots << " shots)";
        }
        // Gives the next round an empty world. The last one made here is freed by the fixture's
        // own TearDown.
        TearDown();
        SetUp();
    }
}
