// The world step: geometry, contact sweeps and cadence, and the enemies'
// proximity searches, on small hand-built worlds.
#include <gtest/gtest.h>
#include <allegro.h>
#include <cstdint>
#include <vector>

#include "core/game_data.h"
#include "core/random.h"
#include "pilots/alien.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {

// Whole pixels in world units; pixels from 2048 up wrap to negative columns.
world_pos px(int pixels) { return static_cast<world_pos>(static_cast<std::uint32_t>(pixels) << PIXEL_SHIFT); }

// The box is stored in world units but the radius in whole pixels, so only the half sizes go
// through px.
void size_up(item *o, int half, int radius)
{
    o->half_w = o->half_h = px(half);
    o->radius = radius;
}

// Contacts are recorded in the order they happen, which lets tests check the sweep's order as well
// as its result.
struct touch_log {
    std::vector<item *> touched;
    int updates = 0;
};

struct test_player : playership {
    touch_log log;
    test_player() : playership(start_loadout, nullptr, nullptr, nullptr) {}
    void fly(world &, const controls &) override { log.updates++; }
    void collide(world &, item &other) override { log.touched.push_back(&other); }
};

// The test enemies all share this pool by address, so it lives outside the fixture and outlasts
// them.
gene_pool no_genes;

struct test_enemy : alien {
    touch_log log;
    test_enemy() : alien(*game_world, &no_genes) { heading = 0; }
    int update(world &) override { log.updates++; return 0; }
    void collide(world &, item &other) override { log.touched.push_back(&other); }
};

struct test_shot : bullet {
    test_shot(int is_missile_shot, const item *shooter) : bullet(*game_world, WEAPON_LASER, 0, shooter)
    {
        is_missile = is_missile_shot;
        image = nullptr;
    }
    int update(world &) override { return 0; }
};

// A bare item of a chosen kind, for tests that need just a position, a box and a radius.
struct thing : item {
    explicit thing(int k) { kind = k; }
};

// Planets take their picture from the data file; a stand-in without
// pictures lets them be built here.
planet *make_planet(int type)
{
    static DATAFILE no_pictures[DAT_OBJECT_COUNT + 1] = {};
    DATAFILE *real = art.data;
    art.data = no_pictures;
    planet *p = new planet(*game_world);
    art.data = real;
    p->planet_type = type;
    return p;
}

// Five empty lists and a player's ship far from everything, with both pass
// counters at the start of their cycles.
class WorldStep : public ::testing::Test {
protected:
    // The same object as the global player, kept under its test type so that its log can be
    // reached.
    test_player *ship = nullptr;

    void SetUp() override
    {
        game_world = new world;
        ship = new test_player;
        game_world->player = ship;
        place_player(2000, 3000);
    }

    void TearDown() override
    {
        delete game_world;
        game_world = nullptr;
    }

    // With the default half size of 8 on both sides, the gap between two objects is their distance
    // along the wider axis less 16, which is where the "- 16" in the expected gaps comes from.
    void place_player(int x, int y, int half = 8, int radius = 8)
    {
        ship->x = px(x);
        ship->y = px(y);
        size_up(ship, half, radius);
    }

    // Returns the object under its own type, so a test can go on to read its log or frame without
    // a cast.
    template <typename T>
    T *add(object_list *list, T *o, int x, int y, int half = 8, int radius = 8)
    {
        size_up(o, half, radius);
        list_add_at(list, o, px(x), px(y));
        return o;
    }

    test_enemy *enemy(int x, int y, int half = 8, int radius = 8)
    {
        return add(game_world->enemy_list, new test_enemy, x, y, half, radius);
    }
};

}  // namespace

TEST(WorldGeometry, DirectionCodes)
{
    // The code is the compass eighth less the heading's eighth, kept to 0 to 7. For a target
    // straight up and heading 64, (64 + 16) / 32 = 2 and 0 - 2 becomes 6. Heading 15 still counts
    // as 0, and 16 is the first to count as 1.
    struct { int dx, dy, heading, code; } cases[] = {
        {0, -10, 0, 0}, {10, 0, 0, 2}, {0, 10, 0, 4}, {-10, 0, 0, 6},
        {10, 10, 0, 3}, {-10, 10, 0, 5}, {-10, -10, 0, 7}, {10, -10, 0, 1},
        {0, -10, 64, 6}, {0, -10, 48, 6}, {0, -10, 15, 0}, {0, -10, 16, 7},
        {10, -5, 0, 1},     // exactly 2:1 is diagonal
        {10, -4, 0, 2},
        {5, 10, 0, 3}, {4, 10, 0, 4},
        {0, 0, 0, 7},       // at the observer's own position
        {0, -10, -17, 0},   // (-17 + 16) / 32 truncates to 0 ...
        {0, -10, 239, 1},   // ... while 255 / 32 is 7
        {0, -10, 256 + 64, 6},
    };
    for (auto c : cases) {
        spaceship o;
        o.x = px(1000);
        o.y = px(1000);
        o.heading = c.heading;
        thing t(KIND_OTHER);
        t.x = o.x + px(c.dx);
        t.y = o.y + px(c.dy);
        EXPECT_EQ(direction_code(o, t), c.code) << c.dx << "," << c.dy << " heading " << c.heading;
    }
    // Across the world's edge the nearer copy counts.
    spaceship o;
    // The short way round is 4096 - 4090 + 5 = 11 pixels to the right, though the plain difference
    // points far to the left.
    o.x = px(4090);
    thing t(KIND_OTHER);
    t.x = px(5);
    EXPECT_EQ(direction_code(o, t), 2);
}

namespace {

// A direction code worked out the long way, in 64 bits: the nearer copy's
// offset (half the world away reads as the largest distance), both tests of
// each axis written out, and the heading's eighth from the heading moved by
// half an eighth, divided as magnitudes so that it truncates towards zero.
int plain_direction_code(world_pos ox, world_pos oy, int heading, world_pos tx, world_pos ty)
{
    // Brings the difference into the range from -2^31 up to, but not including, 2^31. A target at
    // the highest coordinate seen from the lowest differs by 2^32 - 1, which becomes -1: one unit
    // to the left across the edge.
    auto offset = [](world_pos to, world_pos from) {
        std::int64_t d = std::int64_t(to) - from;
        if (d >= (std::int64_t(1) << 31))
            d -= std::int64_t(1) << 32;
        if (d < -(std::int64_t(1) << 31))
            d += std::int64_t(1) << 32;
        return d;
    };
    std::int64_t dx = offset(tx, ox), dy = offset(ty, oy);
    // An offset of -2^31 has no positive counterpart in 32 bits. Here its magnitude fits, and the
    // next two lines cut it to the largest 32-bit value.
    std::int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    ax = ax > INT32_MAX ? INT32_MAX : ax;
    ay = ay > INT32_MAX ? INT32_MAX : ay;
    int compass;
    // An axis wins only if it exceeds twice the other by more than one unit: with ay = 1, ax = 3
    // is still diagonal and ax = 4 is straight. A zero offset counts as left or up in the diagonal
    // branches, so two equal positions give 7.
    if (ax > ay && 2 * ay + 1 < ax)
        compass = dx > 0 ? 2 : 6;
    else if (ax <= ay && 2 * ax + 1 < ay)
        compass = dy > 0 ? 4 : 0;
    else if (dx > 0)
        compass = dy > 0 ? 3 : 1;
    else
        compass = dy > 0 ? 5 : 7;
    // Widened before adding, since a heading of INT32_MAX plus 16 would overflow an int.
    std::int64_t moved = std::int64_t(heading) + 16;
    std::int64_t eighths = moved >= 0 ? moved / 32 : -((-moved) / 32);
    // The mask also brings negative results into range: 0 - 10 gives 6.
    return static_cast<int>((compass - eighths) & 7);
}

}  // namespace

TEST(WorldGeometry, DirectionCodesMatchAPlainReference)
{
    // Offsets at the edges that matter: none, a part of a pixel, whole
    // pixels, a quarter and half of the world.
    const world_pos edges[] = {0, 1, -1, 2, -2, 3, PIXEL, -PIXEL, 2 * PIXEL, 2 * PIXEL + 1, 2 * PIXEL - 1,
                               INT32_MAX, INT32_MIN, INT32_MIN + 1, (1 << 30) - 1, 1 << 30, -(1 << 30)};
    const int edge_count = sizeof edges / sizeof edges[0];
    const int headings[] = {0, 15, 16, 17, -16, -17, -48, -49, 255, 256, 239, 240, INT32_MAX, INT32_MIN};
    const int heading_count = sizeof headings / sizeof headings[0];
    auto anywhere = [] {
        return static_cast<world_pos>(static_cast<std::uint32_t>(game_random(program_random)) << 1 ^ game_random(program_random));
    };
    // Twice the other offset, and a unit or two off it: the 2:1 lines.
    auto doubled = [&](world_pos d) {
        return wrap_add(static_cast<world_pos>(2u * static_cast<std::uint32_t>(d)), edges[game_random(program_random) % 6]);
    };
    program_random = random_generator{};
    for (int k = 0; k < 20000; k++) {
        spaceship o;
        o.x = anywhere();
        o.y = anywhere();
        o.heading = k % 3 ? headings[k % heading_count] : static_cast<int>(game_random(program_random)) - (1 << 30);
        world_pos dx = anywhere(), dy = anywhere();
        if (k % 4 == 0) {
            dx = edges[game_random(program_random) % edge_count];
            dy = edges[game_random(program_random) % edge_count];
        } else if (k % 4 == 1) {
            dy >>= game_random(program_random) % 31;
            dx = doubled(dy);
        } else if (k % 4 == 2) {
            dx >>= game_random(program_random) % 31;
            dy = doubled(dx);
        }
        thing t(KIND_OTHER);
        t.x = wrap_add(o.x, dx);
        t.y = wrap_add(o.y, dy);
        ASSERT_EQ(direction_code(o, t), plain_direction_code(o.x, o.y, o.heading, t.x, t.y))
            << "offset " << dx << "," << dy << " heading " << o.heading;
    }
}

TEST(WorldGeometry, GapPixelDistanceAndTouching)
{
    thing a(KIND_OTHER), b(KIND_OTHER);
    // The box of a is wider than it is high, so the expected gap reveals which axis was used: 10 +
    // 4 = 14 pixels come off in x but 5 + 4 = 9 in y. At (30, 8) that is 30 - 14 = 16, at (3, 20)
    // it is 20 - 9 = 11.
    a.half_w = px(10);
    a.half_h = px(5);
    b.half_w = b.half_h = px(4);
    struct { int bx, by; world_pos gap; } gaps[] = {
        {30, 8, px(16)},      // farther apart in x: x boxes
        {3, 20, px(11)},      // farther apart in y: y boxes
        {12, 0, -px(2)},      // overlapping on that axis
        {20, 20, px(11)},     // a tie takes the y axis
        {-4080, 0, px(2)},    // 16 pixels away across the edge
    };
    for (auto g : gaps) {
        b.x = px(g.bx);
        b.y = px(g.by);
        EXPECT_EQ(gap_between(a, b), g.gap) << g.bx << "," << g.by;
    }

    // Touching compares whole-pixel distance with the sum of the radii, strictly: 7 against 3 + 4
    // is apart, but one unit less reads as 6 and touches. Boxes play no part, as the last pair
    // shows: it touches at 2828 pixels with radii of 2000 each, while the boxes are a few pixels
    // across.
    struct { world_pos dx, dy; int ra, rb, distance; bool touch; } pairs[] = {
        {px(7), 0, 3, 4, 7, false},          // distance equal to the radii: apart
        {px(7) - 1, 0, 3, 4, 6, true},       // the fraction is dropped
        {px(3), px(4), 2, 3, 5, false},
        {px(3), px(4), 3, 3, 5, true},
        {px(30), px(40) + PIXEL - 1, 0, 0, 50, false},
        {0, 0, 0, 0, 0, false},              // no radius never touches
        {px(2000), px(2000), 2000, 2000, 2828, true},
    };
    for (auto p : pairs) {
        a.x = a.y = 0;
        b.x = p.dx;
        b.y = p.dy;
        a.radius = p.ra;
        b.radius = p.rb;
        EXPECT_EQ(pixel_distance(a, b), p.distance) << p.dx << "," << p.dy;
        EXPECT_EQ(touching(a, b), p.touch) << p.dx << "," << p.dy;
    }
}

TEST(WorldGeometry, IntegerSquareRoot)
{
    // 8388608 is 2048 squared twice, the value for two objects half a world apart on both axes.
    // 2896 squared is 8386816, so one less must give 2895: the root rounds down. The largest input
    // must give 65535 without overflowing on the way.
    struct { std::uint32_t v; int root; } cases[] = {
        {0, 0}, {1, 1}, {3, 1}, {4, 2}, {8388608, 2896}, {8386816, 2896}, {8386815, 2895},
        {0xffffffffu, 65535},
    };
    for (auto c : cases)
        EXPECT_EQ(integer_sqrt(c.v), c.root) << c.v;
}

TEST_F(WorldStep, SweepReachesFortyNineButNotFiftyPixels)
{
    place_player(1000, 500);
    // Wide pictures that would touch at any of these distances.
    thing *start = add(game_world->treasure_list, new thing(KIND_TREASURE), 1000, 500, 200, 200);
    thing *right49 = add(game_world->treasure_list, new thing(KIND_TREASURE), 1049, 500, 200, 200);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 1050, 500, 200, 200);
    thing *left49 = add(game_world->treasure_list, new thing(KIND_TREASURE), 951, 500, 200, 200);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 950, 500, 200, 200);
    list_collide(*game_world, game_world->treasure_list, game_world->player);
    EXPECT_EQ(ship->log.touched, (std::vector<item *>{start, left49, right49}));
}

TEST_F(WorldStep, SweepAlwaysTestsItsStartAndWrapsRoundTheEdge)
{
    place_player(4090, 500);
    thing *far = add(game_world->planet_list, new thing(KIND_PLANET), 3800, 500, 400, 400);
    list_collide(*game_world, game_world->planet_list, game_world->player);
    EXPECT_EQ(ship->log.touched, (std::vector<item *>{far}));

    object_list *round = list_create();
    thing *across = add(round, new thing(KIND_TREASURE), 4, 500);   // 10 pixels away
    thing *near = add(round, new thing(KIND_TREASURE), 4080, 500);
    add(round, new thing(KIND_TREASURE), 2000, 500);
    ship->log.touched.clear();
    list_collide(*game_world, round, game_world->player);
    EXPECT_EQ(ship->log.touched, (std::vector<item *>{near, across}));
    list_destroy(round);
}

TEST_F(WorldStep, ShortListTouchesEachEntryOnce)
{
    place_player(1000, 500);
    thing *a = add(game_world->projectile_list, new thing(KIND_OTHER), 990, 500);
    thing *b = add(game_world->projectile_list, new thing(KIND_OTHER), 1010, 500);
    list_collide(*game_world, game_world->projectile_list, game_world->player);
    EXPECT_EQ(ship->log.touched, (std::vector<item *>{b, a}));
}

TEST_F(WorldStep, BoxesMustOverlapStrictlyBeforeTheCirclesCount)
{
    place_player(1000, 500, 4, 40);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 1008, 500, 4, 40);   // boxes just meet
    thing *in = add(game_world->treasure_list, new thing(KIND_TREASURE), 993, 500, 4, 40);
    list_collide(*game_world, game_world->treasure_list, game_world->player);
    EXPECT_EQ(ship->log.touched, (std::vector<item *>{in}));
}

// One object of each kind on top of the player's ship and one enemy, over
// four steps: who is tested against what, and when.
TEST_F(WorldStep, ContactCadenceOverFourSteps)
{
    place_player(1000, 1000);
    test_enemy *e = enemy(1000, 1000);
    test_shot *shot = add(game_world->projectile_list, new test_shot(0, nullptr), 1000, 1000);
    thing *gold = add(game_world->treasure_list, new thing(KIND_TREASURE), 1000, 1000);
    planet *world = add(game_world->planet_list, make_planet(0), 1000, 1000);
    int radar_before = game_world->carried.radar_age;

    std::vector<std::vector<item *>> player_saw, enemy_saw;
    for (int step = 0; step < 4; step++) {
        ship->log.touched.clear();
        e->log.touched.clear();
        world_step(*game_world, controls{}, 3);
        player_saw.push_back(ship->log.touched);
        enemy_saw.push_back(e->log.touched);
    }
    EXPECT_EQ(player_saw, (std::vector<std::vector<item *>>{
                              {gold, world}, {shot}, {gold, e}, {shot}}));
    EXPECT_EQ(enemy_saw, (std::vector<std::vector<item *>>{
                             {shot, world}, {shot, gold}, {shot}, {shot, gold}}));
    EXPECT_EQ(ship->log.updates, 12);
    EXPECT_EQ(e->log.updates, 12);
    EXPECT_EQ(game_world->carried.player_pass_counter, 4);
    EXPECT_EQ(game_world->carried.enemy_pass_counter, 4);
    EXPECT_EQ(game_world->carried.radar_age, radar_before + 4);
}

TEST_F(WorldStep, DestroyedPlayerIsNeitherTestedNorUpdated)
{
    place_player(1000, 1000);
    ship->damage = 100;
    test_enemy *e = enemy(1000, 1000);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 1000, 1000);
    e->frame.player_gap = px(77);
    e->frame.player_dir = 5;
    game_world->carried.player_pass_counter = 2;
    world_step(*game_world, controls{}, 2);
    EXPECT_TRUE(ship->log.touched.empty());
    EXPECT_EQ(ship->log.updates, 0);
    EXPECT_EQ(game_world->carried.player_pass_counter, 2);
    EXPECT_EQ(e->frame.player_gap, px(77));
    EXPECT_EQ(e->frame.player_dir, 5);
    EXPECT_EQ(e->log.updates, 2);
}

TEST_F(WorldStep, ProjectileSearchFindsBothGroupsAndIgnoresOwnShots)
{
    test_enemy *e = enemy(1000, 1000);
    add(game_world->projectile_list, new test_shot(0, e), 1000, 1000);   // its own, right on top of it
    add(game_world->projectile_list, new test_shot(0, nullptr), 1100, 1000, 2, 2);
    add(game_world->projectile_list, new test_shot(0, nullptr), 1200, 1000, 2, 2);
    add(game_world->projectile_list, new test_shot(0, game_world->player), 1030, 1000, 2, 2);
    add(game_world->projectile_list, new test_shot(-1, nullptr), 1000, 700, 2, 2);
    add(game_world->projectile_list, new test_shot(-1, nullptr), 960, 1000, 2, 2);
    world_step(*game_world, controls{}, 1);
    EXPECT_TRUE(e->log.touched.empty()) << "its own shot is not felt";
    EXPECT_EQ(e->frame.laser_gap, px(30 - 8 - 2));
    EXPECT_EQ(e->frame.laser_dir, 2);
    EXPECT_EQ(e->frame.missile_gap, px(40 - 8 - 2));
    EXPECT_EQ(e->frame.missile_dir, 6);
}

TEST_F(WorldStep, ProjectileSearchWithNothingToSee)
{
    test_enemy *e = enemy(1000, 1000);
    e->frame.laser_dir = 6;
    e->frame.missile_dir = 6;
    e->frame.laser_gap = e->frame.missile_gap = px(5);
    world_step(*game_world, controls{}, 1);   // no shots at all: the directions stay
    EXPECT_EQ(e->frame.laser_gap, UNBOUNDED);
    EXPECT_EQ(e->frame.missile_gap, UNBOUNDED);
    EXPECT_EQ(e->frame.laser_dir, 6);
    EXPECT_EQ(e->frame.missile_dir, 6);

    add(game_world->projectile_list, new test_shot(0, e), 1010, 1000);
    add(game_world->projectile_list, new test_shot(-1, e), 990, 1000);
    world_step(*game_world, controls{}, 1);   // only its own shots: nothing of either group
    EXPECT_EQ(e->frame.laser_gap, UNBOUNDED);
    EXPECT_EQ(e->frame.missile_gap, UNBOUNDED);
    EXPECT_EQ(e->frame.laser_dir, 3);
    EXPECT_EQ(e->frame.missile_dir, 1);
}

TEST_F(WorldStep, ProjectileSearchHitsEachTouchingShotOnce)
{
    test_enemy *e = enemy(1000, 1000);
    test_shot *a = add(game_world->projectile_list, new test_shot(0, nullptr), 995, 1000);
    test_shot *b = add(game_world->projectile_list, new test_shot(0, nullptr), 1005, 1000);
    world_step(*game_world, controls{}, 1);
    EXPECT_EQ(e->log.touched, (std::vector<item *>{a, b}));
}

// Enemies spread across the world, each with its own nearest treasure; the
// last one finds its treasure across the world's edge.
TEST_F(WorldStep, TreasureSearchSharesOneCursorAcrossTheEnemies)
{
    test_enemy *west = enemy(100, 1000);
    test_enemy *middle = enemy(2000, 1000);
    test_enemy *east = enemy(4000, 1000);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 180, 1000);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 1980, 1300);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 2500, 1000);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 30, 1000);
    game_world->carried.enemy_pass_counter = 1;
    world_step(*game_world, controls{}, 1);
    EXPECT_EQ(west->frame.treasure_gap, px(70 - 16));
    EXPECT_EQ(west->frame.treasure_dir, 6);
    EXPECT_EQ(middle->frame.treasure_gap, px(300 - 16));
    EXPECT_EQ(middle->frame.treasure_dir, 4);
    EXPECT_EQ(east->frame.treasure_gap, px(126 - 16));
    EXPECT_EQ(east->frame.treasure_dir, 2);

    // With the list emptied only the gap changes.
    list_destroy(game_world->treasure_list);
    game_world->treasure_list = list_create();
    game_world->carried.enemy_pass_counter = 1;
    world_step(*game_world, controls{}, 1);
    EXPECT_EQ(east->frame.treasure_gap, UNBOUNDED);
    EXPECT_EQ(east->frame.treasure_dir, 2);
}

TEST_F(WorldStep, PlanetSearchSetsTradeFlagsByPrice)
{
    struct { int type; int buy, sell; } cases[] = {
        {0, -1, 0}, {2, -1, 0}, {1, 0, -1}, {4, 0, -1}, {3, 0, 0},
    };
    for (auto c : cases) {
        list_destroy(game_world->planet_list);
        game_world->planet_list = list_create();
        test_enemy *e = enemy(1000 + 100 * c.type, 1000);
        e->frame.buy_flag = e->frame.sell_flag = 7;
        add(game_world->planet_list, make_planet(c.type), 1000 + 100 * c.type, 1060);
        add(game_world->planet_list, make_planet(3), 1000 + 100 * c.type, 1200);
        game_world->carried.enemy_pass_counter = 0;
        world_step(*game_world, controls{}, 1);
        EXPECT_EQ(e->frame.planet_gap, px(60 - 16)) << "type " << c.type;
        EXPECT_EQ(e->frame.planet_dir, 4);
        EXPECT_EQ(e->frame.buy_flag, c.buy) << "type " << c.type;
        EXPECT_EQ(e->frame.sell_flag, c.sell) << "type " << c.type;
    }

    // No planets: the gap is unbounded and the rest stays.
    list_destroy(game_world->planet_list);
    game_world->planet_list = list_create();
    test_enemy *e = static_cast<test_enemy *>(game_world->enemy_list->items[0]);
    e->frame.buy_flag = -1;
    e->frame.planet_dir = 2;
    game_world->carried.enemy_pass_counter = 0;
    world_step(*game_world, controls{}, 1);
    EXPECT_EQ(e->frame.planet_gap, UNBOUNDED);
    EXPECT_EQ(e->frame.planet_dir, 2);
    EXPECT_EQ(e->frame.buy_flag, -1);
}

TEST_F(WorldStep, ShipSearchTakesTheNearerOfEnemyAndPlayer)
{
    place_player(1000, 900);             // 100 pixels above the first enemy
    test_enemy *lone = enemy(1000, 1000);
    game_world->carried.player_pass_counter = game_world->carried.enemy_pass_counter = 2;
    world_step(*game_world, controls{}, 1);
    EXPECT_EQ(lone->frame.player_gap, px(100 - 16));
    EXPECT_EQ(lone->frame.player_dir, 0);
    EXPECT_EQ(lone->frame.ship_gap, lone->frame.player_gap);
    EXPECT_EQ(lone->frame.ship_dir, 0);

    test_enemy *close = enemy(1050, 1000);   // 50 pixels to the right
    game_world->carried.player_pass_counter = game_world->carried.enemy_pass_counter = 2;
    world_step(*game_world, controls{}, 1);
    EXPECT_EQ(lone->frame.ship_gap, px(50 - 16));
    EXPECT_EQ(lone->frame.ship_dir, 2);
    EXPECT_EQ(close->frame.ship_gap, px(50 - 16));
    EXPECT_EQ(close->frame.ship_dir, 6);
    EXPECT_TRUE(lone->log.touched.empty()) << "enemies never touch each other";

    // A tie goes to the player.
    place_player(1000, 950);
    game_world->carried.player_pass_counter = game_world->carried.enemy_pass_counter = 2;
    world_step(*game_world, controls{}, 1);
    EXPECT_EQ(lone->frame.ship_gap, px(50 - 16));
    EXPECT_EQ(lone->frame.ship_dir, 0);
}

// Each search keeps where it found the nearest thing of its kind, for the
// pilot inspector, in the places the watcher gives the ship; a search that
// finds nothing says so, and a place stays as it was found until its search
// runs again.
TEST_F(WorldStep, SearchesKeepWhereTheyFoundTheNearestOfEachKind)
{
    place_player(1000, 800);
    test_enemy *e = enemy(1000, 1000);
    test_enemy *other = enemy(1000, 1150);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 1100, 1000);
    add(game_world->treasure_list, new thing(KIND_TREASURE), 1300, 1000);
    add(game_world->planet_list, make_planet(1), 700, 1000);
    add(game_world->projectile_list, new test_shot(0, nullptr), 1000, 1060, 2, 2);
    add(game_world->projectile_list, new test_shot(-1, nullptr), 960, 1000, 2, 2);
    sensed_place places[SENSED_THINGS];   // kept only for a ship someone watches
    e->sensed = places;
    EXPECT_EQ(other->sensed, nullptr) << "nobody watches the other";
    // Four steps: every search has run once.
    for (int step = 0; step < 4; step++)
        world_step(*game_world, controls{}, 1);
    struct { int thing; int x, y; } found[] = {
        {SENSED_TREASURE, 1100, 1000}, {SENSED_PLANET, 700, 1000}, {SENSED_SHIP, 1000, 1150},
        {SENSED_PLAYER, 1000, 800},    {SENSED_LASER, 1000, 1060}, {SENSED_MISSILE, 960, 1000},
    };
    for (const auto &f : found) {
        SCOPED_TRACE(f.thing);
        EXPECT_TRUE(places[f.thing].seen);
        EXPECT_EQ(places[f.thing].x, px(f.x));
        EXPECT_EQ(places[f.thing].y, px(f.y));
    }

    other->x = px(1900);   // out of the way, but no ship search yet
    game_world->cloak = -1;
    for (object_list *l : {game_world->treasure_list, game_world->projectile_list})
        while (l->count)
            delete l->items[--l->count];
    game_world->carried.player_pass_counter = game_world->carried.enemy_pass_counter = 1;
    world_step(*game_world, controls{}, 1);   // shots and treasure searched, nothing found
    EXPECT_FALSE(places[SENSED_TREASURE].seen);
    EXPECT_FALSE(places[SENSED_LASER].seen);
    EXPECT_FALSE(places[SENSED_MISSILE].seen);
    EXPECT_TRUE(places[SENSED_SHIP].seen);
    EXPECT_EQ(places[SENSED_SHIP].y, px(1150));
    game_world->carried.player_pass_counter = game_world->carried.enemy_pass_counter = 2;
    world_step(*game_world, controls{}, 1);   // the player hidden, the other ship far
    EXPECT_FALSE(places[SENSED_PLAYER].seen);
    EXPECT_EQ(places[SENSED_SHIP].x, px(1900));
}

TEST_F(WorldStep, CloakHidesThePlayerButKeepsTheContact)
{
    place_player(1000, 1000);
    test_enemy *e = enemy(1000, 1004);   // overlapping
    test_enemy *aside = enemy(1300, 1000);
    game_world->carried.player_pass_counter = game_world->carried.enemy_pass_counter = 2;
    world_step(*game_world, controls{}, 1);
    EXPECT_EQ(e->frame.player_dir, 0);
    EXPECT_EQ(aside->frame.player_dir, 6);
    EXPECT_EQ(ship->log.touched, (std::vector<item *>{e}));

    game_world->cloak = -1;
    place_player(1000, 1008);            // now below e
    ship->log.touched.clear();
    game_world->carried.player_pass_counter = game_world->carried.enemy_pass_counter = 2;
    world_step(*game_world, controls{}, 1);
    EXPECT_EQ(e->frame.player_gap, UNBOUNDED);
    EXPECT_EQ(e->frame.player_dir, 0) << "the last direction seen stays";
    EXPECT_EQ(ship->log.touched, (std::vector<item *>{e}));
    // The nearest ship is now the other enemy, or, if that is farther than
    // the hidden player, the copied unbounded gap.
    EXPECT_EQ(aside->frame.ship_gap, px(300 - 16));
    EXPECT_EQ(aside->frame.ship_dir, 6);
}

TEST(WorldSensors, FreshFrameSeesNothing)
{
    sensor_frame f = fresh_sensor_frame();
    // An unseen thing has an unbounded gap rather than 0, because 0 would mean that two boxes just
    // meet.
    for (std::int32_t gap : {f.treasure_gap, f.planet_gap, f.ship_gap, f.player_gap, f.laser_gap,
                             f.missile_gap})
        EXPECT_EQ(gap, UNBOUNDED);
    for (std::int32_t other : {f.treasure_dir, f.planet_dir, f.ship_dir, f.player_dir, f.laser_dir,
                               f.missile_dir, f.buy_flag, f.sell_flag, f.money, f.cargo, f.damage,
                               f.v1, f.v2})
        EXPECT_EQ(other, 0);
}
