// The world's state hash sees every field that matters and no address.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "pilots/alien.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/state_hash.h"
#include "tests/unit/test_support.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/treasure.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {

// Starts a headless game for each test and ends it afterwards. begin can be called again after
// headless_end_game and replays the same opening from the same carried state, which lets the tests
// compare hashes across games.
class state_hash_world : public ::testing::Test {
protected:
    void SetUp() override
    {
        require_sprites();
        ASSERT_TRUE(headless_start(nullptr));
        start = carried_state{};   // as at program start, whatever ran before
        begin();
    }
    void TearDown() override
    {
        headless_end_game();
        headless_stop();
    }
    // A Guru game a few passes in, with shots in the air.
    void begin()
    {
        // Must come before the new game begins: whatever an earlier game left in the carried state
        // would otherwise enter the next one, and two openings would no longer hash alike.
        restore_carried_state(start);
        headless_use_preset(3);
        ASSERT_TRUE(headless_begin_game());
        headless_hold(KEY_SPACE, true);
        for (int i = 0; i < 20; i++)
            ASSERT_TRUE(headless_pass(2));
        // first_shot reads items[0] without looking at the count, so at least one shot has to
        // exist here. The held space key is there to provide it.
        ASSERT_GT(game_world->projectile_list->count, 0);
    }
    carried_state start;
};

alien *first_enemy() { return static_cast<alien *>(game_world->enemy_list->items[0]); }
bullet *first_shot() { return static_cast<bullet *>(game_world->projectile_list->items[0]); }

// Each change gets a fresh game, so no change can hide behind an earlier one. The hash is taken
// twice before the change to show that hashing itself leaves the world as it was, then once after
// it.
TEST_F(state_hash_world, every_kind_of_value_changes_the_hash)
{
    struct change {
        const char *what;
        std::function<void()> make;
    };
    // The functions look up game_world when they run, not when the table is built, because every
    // round replaces the game.
    const std::vector<change> changes = {
        {"player position", [] { game_world->player->x += PIXEL; }},
        {"player money", [] { game_world->player->gear.money += 1; }},
        {"player last mine", [] { game_world->player->last_mine = game_world->projectile_list->items[0]; }},
        {"enemy heading", [] { first_enemy()->heading ^= 1; }},
        {"enemy memory value", [] { first_enemy()->frame.v2 += 1; }},
        {"enemy gene", [] {
             // Takes the next gene slot, wrapping from the last one to 0, so the index stays in
             // range.
             alien *a = first_enemy();
             a->pilot_gene = a->pool->slots[(a->design_slot + 1) % GENE_SLOTS].get();
         }},
        {"enemy picture", [] {
             // Moves to picture 5, or to 6 if 5 is already showing, so the change is never to the
             // same index.
             alien *a = first_enemy();
             a->image = a->design->images[a->image == a->design->images[5] ? 6 : 5];
         }},
        {"shot life", [] { first_shot()->life += 1; }},
        {"shot owner", [] { first_shot()->owner = first_shot()->owner ? nullptr : game_world->player; }},
        {"planet order", [] { std::swap(game_world->planet_list->items[0], game_world->planet_list->items[1]); }},
        {"treasure added", [] { list_add_at(game_world->treasure_list, new treasure(10, 20), 0, 0); }},
        {"generator", [] { game_random(game_world->random); }},
        {"pass counter", [] { game_world->carried.enemy_pass_counter += 1; }},
        {"cheat", [] { game_world->cloak = ~game_world->cloak; }},
    };
    for (const change &c : changes) {
        SCOPED_TRACE(c.what);
        headless_end_game();
        begin();
        std::uint64_t before = world_state_hash();
        EXPECT_EQ(before, world_state_hash());
        c.make();
        EXPECT_NE(before, world_state_hash());
    }
}

// The same game played again lands on other addresses but hashes the same;
// an enemy owner counts as an enemy, whichever it is and whether or not it
// is still in the world (its memory may hold a new ship by now).
TEST_F(state_hash_world, pointers_count_by_what_they_point_at)
{
    std::uint64_t first = world_state_hash();
    headless_end_game();
    // These blocks stay allocated until the test ends, so the second game cannot simply get the
    // first one's addresses back.
    std::vector<std::unique_ptr<char[]>> shift_the_heap;
    for (int i = 0; i < 64; i++)
        shift_the_heap.emplace_back(new char[200]);
    begin();
    EXPECT_EQ(first, world_state_hash());

    // Two ships that are in no list (their headings draw on the generator
    // before anything is hashed).
    alien stranger(*game_world, first_enemy()->pool);
    alien other_stranger(*game_world, first_enemy()->pool);
    bullet *shot = first_shot();
    shot->owner = game_world->player;
    std::uint64_t owned_by_player = world_state_hash();
    shot->owner = &stranger;
    std::uint64_t owned_by_an_enemy = world_state_hash();
    EXPECT_NE(owned_by_player, owned_by_an_enemy);
    shot->owner = &other_stranger;
    EXPECT_EQ(owned_by_an_enemy, world_state_hash());
    // A ship that is in the enemy list has to count the same as the two that are in none.
    shot->owner = game_world->enemy_list->items[3];
    EXPECT_EQ(owned_by_an_enemy, world_state_hash());
    shot->owner = nullptr;
    EXPECT_NE(owned_by_an_enemy, world_state_hash());
    // The two local ships end with this function, before TearDown ends the game, so the shot must
    // not be left pointing at either.
    shot->owner = game_world->player;
}

TEST_F(state_hash_world, the_dump_names_every_value_in_order)
{
    char *text = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&text, &size);
    dump_world_state(out);
    // The stream's buffer and size are dependable only after a flush or close, so closing comes
    // before reading them. The buffer belongs to the caller, hence the free.
    std::fclose(out);
    std::string dump(text, size);
    std::free(text);
    for (const char *name : {"random ", "player_pass_counter ", "enemy list 16", "planet list 32",
                             "class alien", "class planet", "class bullet", "owner ", "frame "})
        EXPECT_NE(std::string::npos, dump.find(name)) << name;
    EXPECT_LT(dump.find("enemy list"), dump.find("planet list"));
}

TEST(state_hash, no_game_hashes_to_zero)
{
    // Runs without the fixture and relies on earlier tests in the same process having ended their
    // games.
    ASSERT_EQ(nullptr, game_world);
    EXPECT_EQ(0u, world_state_hash());
    world empty;   // no player's ship
    EXPECT_EQ(0u, world_state_hash(empty));
    // The text is padded to 16 digits, the full width of a 64-bit hash: 255 is ff after fourteen
    // zeros.
    EXPECT_EQ("00000000000000ff", state_hash_text(255));
}

}  // namespace
