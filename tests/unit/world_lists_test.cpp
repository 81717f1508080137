// Object lists: order, growth, stepping, random placement and the box search.
#include <gtest/gtest.h>
#include <vector>

#include "core/random.h"
#include "shell/game_loop.h"
#include "world/geometry.h"
#include "world/object_list.h"

namespace {

// Exercises the object list with a probe item that counts its own updates and adds to this counter
// when it is destroyed. The list owns what is added to it: list_step() deletes objects that report
// they are finished, and list_destroy() deletes the rest. Entries are kept in order of signed x,
// in a world 4096 pixels wide that wraps, so columns from 2048 up sort before column 0. The
// placement tests restart the random generator and draw the same numbers first to predict where an
// object must land. The counter is shared by the tests, so each one that reads it sets it to zero
// first.
int probes_destroyed = 0;

// Moves by its velocity each tick and finishes after a set number of ticks.
struct probe : item {
    int ticks_left;
    int updates = 0;
    explicit probe(int life = 1000, world_pos move = 0) : ticks_left(life) { vx = move; }
    ~probe() override { probes_destroyed++; }
    int update(world &) override
    {
        updates++;
        x = wrap_add(x, vx);
        return --ticks_left <= 0;
    }
};

// Whole pixels in world units; pixels from 2048 up wrap to negative columns.
world_pos px(int pixels) { return static_cast<world_pos>(static_cast<std::uint32_t>(pixels) << PIXEL_SHIFT); }

std::vector<item *> entries(const object_list *list)
{
    return std::vector<item *>(list->items, list->items + list->count);
}

}  // namespace

TEST(WorldLists, InsertsInXOrderAfterEqualXAndSnapsToWholePixels)
{
    object_list *list = list_create();
    probe *a = new probe, *b = new probe, *c = new probe, *d = new probe, *e = new probe;
    // The fractions are dropped, so a, b and d all land on column 5 and keep the order in which
    // they were added.
    list_add_at(list, a, px(5) + 12345, px(7) + PIXEL - 1);
    list_add_at(list, b, px(5), 0);
    list_add_at(list, c, px(3), 0);
    list_add_at(list, d, px(5) + 1, 0);
    list_add_at(list, e, -1, -PIXEL - 1);   // rounds towards minus infinity
    EXPECT_EQ(entries(list), (std::vector<item *>{e, c, a, b, d}));
    EXPECT_EQ(a->x, px(5));
    EXPECT_EQ(a->y, px(7));
    EXPECT_EQ(e->x, -PIXEL);
    EXPECT_EQ(e->y, -2 * PIXEL);
    EXPECT_EQ(list->capacity, 8);
    // Five entries fit the capacity of 8. These four make nine, so the array has to grow, and it
    // doubles to 16.
    for (int k = 0; k < 4; k++)
        list_add_at(list, new probe, px(100 + k), 0);
    EXPECT_EQ(list->count, 9);
    EXPECT_EQ(list->capacity, 16);
    probes_destroyed = 0;
    list_destroy(list);
    EXPECT_EQ(probes_destroyed, 9);
}

TEST(WorldLists, StepRemovesFinishedObjectsAndStillStepsTheNext)
{
    world w;   // a world of its own: what the update is handed
    object_list *list = list_create();
    probe *first = new probe(1000), *gone = new probe(1), *next = new probe(1000),
          *late = new probe(3), *last = new probe(1000);
    list_add_at(list, first, px(1), 0);
    list_add_at(list, gone, px(2), 0);
    list_add_at(list, next, px(3), 0);
    list_add_at(list, late, px(4), 0);
    list_add_at(list, last, px(5), 0);
    probes_destroyed = 0;
    list_step(w, list, 5);
    EXPECT_EQ(probes_destroyed, 2);
    EXPECT_EQ(entries(list), (std::vector<item *>{first, next, last}));
    EXPECT_EQ(first->updates, 5);
    EXPECT_EQ(next->updates, 5);
    EXPECT_EQ(last->updates, 5);
    list_destroy(list);
}

TEST(WorldLists, StepWithNoTicksStillResorts)
{
    world w;   // a world of its own: what the update is handed
    object_list *list = list_create();
    probe *a = new probe, *b = new probe, *c = new probe;
    list_add_at(list, a, px(1), 0);
    list_add_at(list, b, px(2), 0);
    list_add_at(list, c, px(3), 0);
    a->x = px(10);
    c->x = px(-10);
    list_step(w, list, 0);
    EXPECT_EQ(entries(list), (std::vector<item *>{c, b, a}));
    EXPECT_EQ(a->updates + b->updates + c->updates, 0);
    list_step(w, list, 0);   // an empty step of an empty list is as harmless
    object_list *empty = list_create();
    list_step(w, empty, 3);
    EXPECT_EQ(empty->count, 0);
    list_destroy(empty);
    list_destroy(list);
}

TEST(WorldLists, PositionsWrapAcrossTheWorldEdge)
{
    world w;   // a world of its own: what the update is handed
    object_list *list = list_create();
    probe *mover = new probe(1000, PIXEL);
    probe *watcher = new probe;
    list_add_at(list, mover, px(4095), 0);
    list_add_at(list, watcher, px(4000), 0);
    list_step(w, list, 1);
    EXPECT_EQ(mover->x, 0);
    EXPECT_EQ(wrap_diff(mover->x, watcher->x), px(96));
    // Signed order: pixel 4000 is column -96, before column 0.
    EXPECT_EQ(entries(list), (std::vector<item *>{watcher, mover}));
    list_destroy(list);
}

TEST(WorldLists, FindInBoxIsStrictAndWrapsAndTakesTheFirst)
{
    object_list *list = list_create();
    probe *box = new probe, *later = new probe;
    box->half_w = px(10);
    box->half_h = px(4);
    list_add_at(list, box, px(4090), px(100));
    list_add_at(list, later, px(4091), px(100));   // no size: found only at its own centre
    // A point is inside when its distance is less than the border of 5 pixels plus the half size,
    // which gives 15 pixels across and 9 down. From column 4090 to column 8 is 14 pixels over the
    // edge, and to column 9 exactly 15, which is outside.
    struct { world_pos x, y; item *found; } cases[] = {
        {px(4090), px(100), box},
        {px(4090) + px(15) - 1, px(100), box},     // 14.99 pixels: inside (border 5 + half 10)
        {px(4090) + px(15), px(100), nullptr},     // exactly 15: outside
        {px(4090) - px(15) + 1, px(100), box},
        {px(4090) - px(15), px(100), nullptr},
        {px(8), px(100), box},                     // across the edge: 14 pixels away
        {px(9), px(100), nullptr},
        {px(4090), px(100) + px(9) - 1, box},
        {px(4090), px(100) + px(9), nullptr},
    };
    for (auto c : cases)
        EXPECT_EQ(list_find_in_box(list, c.x, c.y, px(5)), c.found) << c.x << "," << c.y;
    object_list *empty = list_create();
    EXPECT_EQ(list_find_in_box(empty, 0, 0, px(255)), nullptr);
    list_destroy(empty);
    list_destroy(list);
}

TEST(WorldLists, AddRandomTakesTheFirstFreeCandidate)
{
    world w;
    w.random = random_generator{};
    world_pos first_x = static_cast<world_pos>(std::uint32_t(game_random(w.random)) << 20);
    world_pos first_y = static_cast<world_pos>(std::uint32_t(game_random(w.random)) << 20);
    world_pos second_x = static_cast<world_pos>(std::uint32_t(game_random(w.random)) << 20);
    world_pos second_y = static_cast<world_pos>(std::uint32_t(game_random(w.random)) << 20);

    object_list *list = list_create();
    w.random = random_generator{};
    item *placed = list_add_random(w, list, new probe, nullptr);
    EXPECT_EQ(placed->x, first_x);
    EXPECT_EQ(placed->y, first_y);

    // An object to avoid at the first candidate sends it to the second (the
    // fresh list holds nothing that could reject that one by its box).
    object_list *fresh = list_create();
    probe avoid;
    avoid.x = wrap_add(first_x, px(509));
    avoid.y = wrap_add(first_y, -px(509));
    ASSERT_FALSE(axis_distance(second_x, avoid.x) < px(510) &&
                 axis_distance(second_y, avoid.y) < px(510));
    w.random = random_generator{};
    placed = list_add_random(w, fresh, new probe, &avoid);
    EXPECT_EQ(placed->x, second_x);
    EXPECT_EQ(placed->y, second_y);
    list_destroy(fresh);
    list_destroy(list);
}

TEST(WorldLists, AddRandomFallsBackToTheHundredthCandidate)
{
    world w;
    w.random = random_generator{};
    world_pos x = 0, y = 0;
    for (int k = 0; k < 100; k++) {
        x = static_cast<world_pos>(std::uint32_t(game_random(w.random)) << 20);
        y = static_cast<world_pos>(std::uint32_t(game_random(w.random)) << 20);
    }
    int after = game_random(w.random);

    object_list *list = list_create();
    probe *everywhere = new probe;   // its box covers the whole world
    everywhere->half_w = everywhere->half_h = px(2000);
    list_add_at(list, everywhere, 0, 0);
    w.random = random_generator{};
    item *placed = list_add_random(w, list, new probe, nullptr);
    EXPECT_EQ(placed->x, x);
    EXPECT_EQ(placed->y, y);
    EXPECT_EQ(game_random(w.random), after);   // exactly 200 numbers drawn
    EXPECT_EQ(list->count, 2);
    list_destroy(list);
}
