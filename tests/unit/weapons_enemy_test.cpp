// The enemy launch, and shots and mines that outlive their firer.
#include "core/datafile_ids.h"
#include "shell/game_loop.h"
#include "tests/unit/player_fixture.h"
#include "world/object_list.h"
#include "world/weapons.h"

namespace {

class EnemyLaunch : public flight_world {};

// One gun with the cooldown enemy_launch must return and the sound it must play.
struct launch_case {
    const char *name;
    int weapon;
    int cooldown;
    int sound, frequency;
};

TEST_F(EnemyLaunch, FiresTheGunOfItsGeneWithItsCooldownAndSound)
{
    const launch_case cases[] = {
        {"laser", WEAPON_LASER, 10, DAT_LASER_SOUND, 600},
        {"proton gun", WEAPON_PROTON_GUN, 5, DAT_PROTON_SOUND, 800},
        {"matter cannon", WEAPON_MATTER_CANNON, 8, DAT_CANNON_SOUND, 800},
    };
    spaceship enemy;
    enemy.x = 300 * PIXEL;
    enemy.y = 100 * PIXEL;
    enemy.heading = 128;   // facing down
    for (const launch_case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        int before = game_world->projectile_list->count;
        // The last two arguments are the enemy's velocity. Facing down, the shot starts 8 pixels
        // below the enemy and adds 4 pixels a step to the 2 it inherits, hence y 108 and vy 6.
        EXPECT_EQ(enemy_launch(*game_world, &enemy, c.weapon, 0, 2 * PIXEL), c.cooldown);
        ASSERT_EQ(game_world->projectile_list->count, before + 1);
        // New shots go to the end of the list, and those of earlier cases are still in it because
        // nothing steps the world here.
        bullet *shot = shots<bullet>().back();
        EXPECT_EQ(shot->owner, &enemy);
        EXPECT_EQ(shot->x, 300 * PIXEL);
        EXPECT_EQ(shot->y, 108 * PIXEL);
        EXPECT_EQ(shot->vy, 6 * PIXEL);
        EXPECT_EQ(shot->is_missile, 0);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].object, c.sound);
        EXPECT_EQ(heard[0].frequency, c.frequency);
    }
}

TEST_F(EnemyLaunch, AWeaponOutsideTheGunsFiresNothing)
{
    spaceship enemy;
    // Two values outside the weapon numbers and two weapons that are not guns; for each the
    // returned cooldown is 0.
    const int not_guns[] = {-1, WEAPON_MISSILE, WEAPON_MINE, 99};
    for (int weapon : not_guns) {
        EXPECT_EQ(enemy_launch(*game_world, &enemy, weapon, 0, 0), 0);
        EXPECT_EQ(game_world->projectile_list->count, 0);
    }
    EXPECT_TRUE(heard.empty());
}

struct positional_case {
    const char *name;
    int dx, dy;        // the enemy's offset from the player, pixels
    int volume, pan;   // volume 0: not heard
};

TEST_F(EnemyLaunch, ShotsAreHeardByTheirDistanceFromThePlayer)
{
    // Volume is 255 less half of |dx| + |dy|: for -200, 10 that is 255 - 105 = 150, and 510 pixels
    // give 0, which plays nothing. Pan is 128 + dx held within 0 to 255, so -200 gives 0 and 300
    // gives 255.
    const positional_case cases[] = {
        {"on top", 0, 0, 255, 128},
        {"right", 100, 0, 205, 228},
        {"left, pan clamped", -200, 10, 150, 0},
        {"right, pan clamped", 300, 0, 105, 255},
        {"just audible", 0, 508, 1, 128},
        {"too far", 0, 510, 0, 0},
        {"across the wrap", 2047, 2047, 0, 0},
        {"near across the wrap", 0, -20, 245, 128},
    };
    // This is pixel 2047 of a world 4096 pixels wide; one pixel further right the signed position
    // turns negative. The offsets go through wrap_add because plain signed addition would
    // overflow.
    ship->x = 0x7ff00000;   // the enemy's offsets wrap across the signed edge
    ship->y = 0x7ff00000;
    spaceship enemy;
    for (const positional_case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        enemy.x = wrap_add(ship->x, c.dx * PIXEL);
        enemy.y = wrap_add(ship->y, c.dy * PIXEL);
        enemy_launch(*game_world, &enemy, WEAPON_LASER, 0, 0);
        if (c.volume == 0) {
            EXPECT_TRUE(heard.empty());
            // Nothing was recorded, so heard[0] below would not exist.
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].volume, c.volume);
        EXPECT_EQ(heard[0].pan, c.pan);
    }
}

// Under AddressSanitizer: a shot keeps flying and hitting after the ship
// that fired it is gone, and the ship's last mine may be destroyed while
// the ship still remembers it. Both are only ever compared.
TEST_F(EnemyLaunch, ShotsOutliveTheirFirerAndMinesTheirLayersMemory)
{
    // The enemy is on the heap so that delete really frees it and any later read through the
    // shot's owner is caught.
    spaceship *enemy = new spaceship;
    enemy->x = 40 * PIXEL;
    enemy_launch(*game_world, enemy, WEAPON_MATTER_CANNON, 0, 0);
    delete enemy;
    bullet *orphan = shots<bullet>().at(0);
    list_step(*game_world, game_world->projectile_list, 3);
    // The hit is made by calling collide directly, so the shot need not overlap the ship. The next
    // list step removes the spent shot, after which orphan must not be used.
    ship->collide(*game_world, *orphan);
    EXPECT_EQ(ship->damage, 35);
    list_step(*game_world, game_world->projectile_list, 1);
    EXPECT_EQ(game_world->projectile_list->count, 0);

    ship->gear.mines = 2;
    ship->weapon = WEAPON_MINE;
    hold(KEY_SPACE);
    fly();
    // Space is released so that the later fly(10) lays no second mine, which would set last_mine
    // again.
    hold(KEY_SPACE, false);
    ASSERT_NE(ship->last_mine, nullptr);
    shots<mine>().at(0)->life = 0;
    list_step(*game_world, game_world->projectile_list, 1);   // destroys the remembered mine
    ASSERT_EQ(game_world->projectile_list->count, 0);
    // This mine may be given the address of the destroyed one. It was not laid by the ship, so
    // last_mine has to stay null after the collision and ten more steps.
    list_add_at(game_world->projectile_list, new mine(*game_world, 0), 0, 0);
    ship->collide(*game_world, *game_world->projectile_list->items[0]);
    fly(10);
    EXPECT_EQ(ship->last_mine, nullptr);
}

}  // namespace
