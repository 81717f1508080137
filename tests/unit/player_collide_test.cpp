// The player's ship touching things: bumps, hits, its own shots and mines,
// the invulnerability cheat, treasure, and destruction.
#include "cockpit/screen_update.h"
#include "core/datafile_ids.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "tests/unit/player_fixture.h"
#include "tests/unit/test_support.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/object_list.h"
#include "world/planet.h"
#include "world/treasure.h"

namespace {

// Something with a kind and nothing else: what the ship bumps into.
struct obstacle : item {
    explicit obstacle(int k) { kind = k; }
};

// The tests call the ship's collide directly and read back its fields, the effect list and the
// recorded sounds, so the objects need not overlap the ship to touch it.
class PlayerCollide : public flight_world {
protected:
    std::vector<explosion *> explosions() const
    {
        std::vector<explosion *> found;
        // The list also holds other effects, such as the yippee a treasure leaves, so the cast
        // picks out the explosions. The pointers returned are to the objects in the list, not
        // copies.
        for (int i = 0; i < game_world->effect_list->count; i++)
            if (explosion *e = dynamic_cast<explosion *>(game_world->effect_list->items[i]))
                found.push_back(e);
        return found;
    }
    // A shot from someone else, in the projectile list at the given pixel.
    bullet *enemy_shot(bullet *shot, int px = 5, int py = 6)
    {
        list_add_at(game_world->projectile_list, shot, px * PIXEL, py * PIXEL);
        return shot;
    }
    // Named as the owner of enemy shots, so that the ship does not take them for its own, which do
    // it no harm.
    obstacle stranger{KIND_SHIP};
};

struct bump_case {
    const char *name;
    int other_kind;
    world_pos vx, vy;
    int shields;
    // The sum of |vx| and |vy| shifted right by 18, halved when the other is a ship, then divided
    // by shields + 1. For an enemy met at 2^24 with three shields: 64, then 32, then 32 / 4 = 8.
    int damage;
    int frequency;
};

TEST_F(PlayerCollide, BumpDamageDependsOnSpeedShieldsAndWhatWasHit)
{
    // Full speed without the afterburner is about 16 px per tick (2^24).
    const bump_case cases[] = {
        {"planet at rest", KIND_PLANET, 0, 0, 0, 0, 1000},
        {"planet at full speed", KIND_PLANET, 1 << 24, 0, 0, 64, 1000},
        {"planet at full speed, diagonal", KIND_PLANET, -(1 << 23), 1 << 23, 0, 64, 1000},
        {"planet at full speed, one shield", KIND_PLANET, 1 << 24, 0, 1, 32, 1000},
        {"enemy at full speed", KIND_SHIP, 0, -(1 << 24), 0, 32, 2000},
        {"enemy at full speed, three shields", KIND_SHIP, 1 << 24, 0, 3, 8, 2000},
        {"planet just below one unit", KIND_PLANET, (1 << 18) - 1, 0, 0, 0, 1000},
    };
    for (const bump_case &c : cases) {
        SCOPED_TRACE(c.name);
        ship->damage = 0;
        ship->hit_delay = 0;
        ship->gear.shields = c.shields;
        ship->x = 100 * PIXEL;
        ship->y = 200 * PIXEL;
        ship->vx = c.vx;
        ship->vy = c.vy;
        heard.clear();
        // Explosions from earlier cases stay in the list, so the new one is counted as a
        // difference.
        int explosions_before = static_cast<int>(explosions().size());

        obstacle other(c.other_kind);
        ship->collide(*game_world, *&other);

        EXPECT_EQ(ship->damage, c.damage);
        // Set back by four ticks of motion, rebounding at an eighth.
        EXPECT_EQ(ship->x, 100 * PIXEL - 4 * c.vx);
        EXPECT_EQ(ship->y, 200 * PIXEL - 4 * c.vy);
        // The shift rounds down where a division would round towards zero: for vx = 2^18 - 1 it
        // gives -32768, not -32767.
        EXPECT_EQ(ship->vx, (-c.vx) >> 3);
        EXPECT_EQ(ship->vy, (-c.vy) >> 3);
        EXPECT_EQ(ship->hit_delay, 24);
        EXPECT_EQ(static_cast<int>(explosions().size()), explosions_before + 1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].object, DAT_EXPLOSION_SOUND);
        EXPECT_EQ(heard[0].volume, 255);
        EXPECT_EQ(heard[0].frequency, c.frequency);
        EXPECT_TRUE(event_emitted(EVENT_PANEL));
    }
}

TEST_F(PlayerCollide, SecondBumpWithin24TicksDamagesSilently)
{
    obstacle rock(KIND_PLANET);
    ship->vx = 1 << 22;   // 4 px per tick: 16 damage a bump
    ship->collide(*game_world, *&rock);
    ASSERT_EQ(explosions().size(), 1u);
    // A bump sets the delay to 24 and a tick flown takes one off, which leaves 1: the last value
    // at which a further bump still makes no explosion.
    fly(23);
    EXPECT_EQ(ship->hit_delay, 1);
    ship->vx = 1 << 22;
    heard.clear();
    ship->collide(*game_world, *&rock);
    EXPECT_EQ(ship->damage, 16 + 16);
    EXPECT_EQ(explosions().size(), 1u);
    EXPECT_EQ(heard_count(DAT_EXPLOSION_SOUND), 0);

    fly(1);
    EXPECT_EQ(ship->hit_delay, 0);
    // This bump happens at the rebound speed, so its damage is left unchecked; with the delay at 0
    // the explosion returns.
    ship->collide(*game_world, *&rock);
    EXPECT_EQ(explosions().size(), 2u);
}

TEST_F(PlayerCollide, HitAddsDamageOverShieldsAndEndsTheShot)
{
    ship->gear.shields = 1;
    bullet *shot = enemy_shot(new matter_cannon(*game_world, 0, 0, 0, &stranger), 30, 40);
    ship->collide(*game_world, *shot);
    // The cannon's 35 is divided by shields + 1 and the remainder is dropped, giving 17.
    EXPECT_EQ(ship->damage, 35 / 2);
    EXPECT_EQ(shot->life, 0);
    EXPECT_EQ(ship->hit_delay, 12);
    std::vector<explosion *> made = explosions();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->x, 30 * PIXEL);   // at the shot, not at the ship
    EXPECT_EQ(made[0]->y, 40 * PIXEL);
    EXPECT_EQ(made[0]->final, 0);
    EXPECT_EQ(heard_count(DAT_EXPLOSION_SOUND), 1);
    EXPECT_EQ(heard.back().frequency, 1000);
}

TEST_F(PlayerCollide, HitsDuringTheHitDelayCountButMakeNoExplosion)
{
    ship->collide(*game_world, *enemy_shot(new laser(*game_world, 0, 0, 0, &stranger)));
    fly(11);
    heard.clear();
    bullet *second = enemy_shot(new laser(*game_world, 0, 0, 0, &stranger));
    ship->collide(*game_world, *second);
    // Two lasers at 8 each: the delay holds back the explosion and the sound, not the damage.
    EXPECT_EQ(ship->damage, 16);
    EXPECT_EQ(second->life, 0);
    EXPECT_EQ(explosions().size(), 1u);
    EXPECT_TRUE(heard.empty());
    fly(1);
    ship->collide(*game_world, *enemy_shot(new laser(*game_world, 0, 0, 0, &stranger)));
    EXPECT_EQ(explosions().size(), 2u);
}

TEST_F(PlayerCollide, OwnShotsNeverHit)
{
    ship->heading = 64;
    hold(KEY_SPACE);
    fly();
    std::vector<laser *> own = shots<laser>();
    ASSERT_EQ(own.size(), 1u);
    ship->collide(*game_world, *own[0]);
    EXPECT_EQ(ship->damage, 0);
    // A shot that hits ends with life 0. The fixture's fly calls the ship's fly and no
    // projectile's, so the shot has not aged either.
    EXPECT_EQ(own[0]->life, 48);
    EXPECT_TRUE(explosions().empty());
    EXPECT_FALSE(event_emitted(EVENT_PANEL));
}

TEST_F(PlayerCollide, FreshMineIsHarmlessWhileTouchedAndForEightTicksAfter)
{
    ship->gear.mines = 2;
    ship->weapon = WEAPON_MINE;
    hold(KEY_SPACE);
    fly();
    // With the key still down and a second mine aboard, later ticks could lay another, and the
    // ship would remember that one instead.
    hold(KEY_SPACE, false);
    std::vector<mine *> laid = shots<mine>();
    ASSERT_EQ(laid.size(), 1u);

    // Resting on it: every touch puts the grace back to 8.
    for (int i = 0; i < 30; i++) {
        ship->collide(*game_world, *laid[0]);
        EXPECT_EQ(ship->mine_grace, 8);
        fly();
    }
    EXPECT_EQ(ship->damage, 0);
    EXPECT_EQ(laid[0]->life, 48);

    // Away from it for 8 ticks the grace runs out; on the 9th the ship
    // forgets the mine, and then it is dangerous like any other.
    fly(9);
    // The loop's last pass flew one tick after the last touch, so ten ticks have gone by here, one
    // more than the nine needed.
    EXPECT_EQ(ship->mine_grace, 0);
    EXPECT_EQ(ship->last_mine, nullptr);
    ship->gear.shields = 1;
    ship->collide(*game_world, *laid[0]);
    EXPECT_EQ(ship->damage, 50);
    EXPECT_EQ(laid[0]->life, 0);
}

TEST_F(PlayerCollide, AnEarlierMineHurtsItsLayer)
{
    // Put straight into the list, this mine was not laid by the ship's own fire, so last_mine does
    // not point to it and no grace applies.
    bullet *old_mine = enemy_shot(new mine(*game_world, 0));   // mines have no owner
    ship->collide(*game_world, *old_mine);
    EXPECT_EQ(ship->damage, 100);
}

TEST_F(PlayerCollide, InvulnerableShipIsNotStoppedOrHitButStillCollects)
{
    require_game_data();   // the pop-up text is drawn in the game's font
    game_world->invulnerable = -1;
    ship->vx = 1 << 24;
    obstacle rock(KIND_PLANET);
    ship->collide(*game_world, *&rock);
    bullet *shot = enemy_shot(new matter_cannon(*game_world, 0, 0, 0, &stranger));
    ship->collide(*game_world, *shot);
    EXPECT_EQ(ship->vx, 1 << 24);
    EXPECT_EQ(ship->x, 0);
    EXPECT_EQ(ship->damage, 0);
    EXPECT_EQ(shot->life, 48);
    EXPECT_TRUE(explosions().empty());
    // Checked before the treasure is touched, because collecting it makes a sound of its own.
    EXPECT_TRUE(heard.empty());

    treasure *found = new treasure(10, 250);
    list_add_at(game_world->treasure_list, found, 0, 0);
    ship->collide(*game_world, *found);
    EXPECT_EQ(ship->gear.money, 1250);
    EXPECT_EQ(found->life, 0);
}

TEST_F(PlayerCollide, TreasureFillsTheHoldUpTo100)
{
    require_game_data();
    ship->gear.cargo = 95;
    treasure *found = new treasure(10, 77);
    list_add_at(game_world->treasure_list, found, 12 * PIXEL, 34 * PIXEL);
    ship->collide(*game_world, *found);
    // 95 + 10 would be 105, but the hold stops at 100. The money is still added in full and the
    // treasure is used up.
    EXPECT_EQ(ship->gear.cargo, 100);
    EXPECT_EQ(ship->gear.money, 1077);
    EXPECT_EQ(found->life, 0);
    EXPECT_TRUE(event_emitted(EVENT_PANEL));
    ASSERT_EQ(game_world->effect_list->count, 1);
    yippee *text = dynamic_cast<yippee *>(game_world->effect_list->items[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x, 12 * PIXEL);
    EXPECT_EQ(text->y, 34 * PIXEL);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].object, DAT_TREASURE_SOUND);
    EXPECT_EQ(heard[0].frequency, 800);
}

TEST_F(PlayerCollide, HitFrom90To130DestroysTheShipEvenDuringTheHitDelay)
{
    ship->damage = 90;
    // A running delay holds back the explosion of an ordinary hit; destruction makes one
    // regardless.
    ship->hit_delay = 5;
    ship->collide(*game_world, *enemy_shot(new torpedo(*game_world, 0, 0, 0, &stranger)));
    // The torpedo takes 40, so 90 would become 130 and is cut to 100, the value at which the ship
    // is destroyed.
    EXPECT_EQ(ship->damage, 100);
    EXPECT_TRUE(event_emitted(EVENT_FLASH));
    std::vector<explosion *> made = explosions();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0]->final, 0);
    EXPECT_EQ(heard_count(DAT_EXPLOSION_SOUND), 1);
}

TEST_F(PlayerCollide, BumpThatDestroysMakesAFinalExplosionAtTheShip)
{
    ship->damage = 80;
    ship->hit_delay = 3;
    ship->x = 50 * PIXEL;
    ship->vx = 1 << 24;
    obstacle rock(KIND_PLANET);
    ship->collide(*game_world, *&rock);
    EXPECT_EQ(ship->damage, 100);
    std::vector<explosion *> made = explosions();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0]->final, 0);
    // Compared with the ship's place after the bump, not the 50 pixels it started from. The mask
    // clears the fraction below a whole pixel.
    EXPECT_EQ(made[0]->x, ship->x & ~(PIXEL - 1));
}

TEST_F(PlayerCollide, ShieldsDivideEveryHit)
{
    const struct {
        int shields;
        int damage;
    } cases[] = {{0, 8}, {1, 4}, {2, 2}, {7, 1}, {8, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shields);
        ship->damage = 0;
        ship->gear.shields = c.shields;
        ship->collide(*game_world, *enemy_shot(new laser(*game_world, 0, 0, 0, &stranger)));
        // Integer division by shields + 1: 8 / 3 gives 2, 8 / 8 gives 1 and 8 / 9 gives 0, so
        // eight shields stop a laser altogether.
        EXPECT_EQ(ship->damage, c.damage);
    }
}

}  // namespace
