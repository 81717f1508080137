// The player's weapon step: selection, cooldowns, what each weapon
// launches, ammunition, the mine limit and the mine grace.
#include "tests/unit/player_fixture.h"

#include <cstring>
#include <string>

#include "core/datafile_ids.h"
#include "shell/game_loop.h"
#include "world/game_state.h"
#include "world/object_list.h"
#include "world/sprites.h"
#include "world/weapons.h"

namespace {

// These tests set the ship's fields and the held keys by hand, run the player's weapon step, and
// read back the projectile list, the gear, the events and the sounds heard. Some call
// player_weapon_step alone, so the ship stays where it was put; those that need the mine grace to
// run down go through fly() instead. Key state and the ship's cooldown carry over from one call to
// the next. A once-per-press weapon therefore needs a step with fire let go before it can be
// pressed again, and loops over several weapons reset what the last one left behind.
class WeaponStep : public flight_world {
protected:
    // Runs ticks of the weapon step alone (no flight, no countdowns) and
    // returns the ticks on which something entered the projectile list.
    std::vector<int> firing_ticks(int ticks)
    {
        // A tick counts as firing when the list is longer after the step than before it. Ticks are
        // numbered from 0 in each call, so a shot on the first step shows as 0 whatever ran
        // earlier.
        std::vector<int> fired;
        for (int t = 0; t < ticks; t++) {
            int before = game_world->projectile_list->count;
            player_weapon_step(*game_world, ship, held);
            if (game_world->projectile_list->count > before)
                fired.push_back(t);
        }
        return fired;
    }
    void arm_everything()
    {
        // The two guns are flags, with -1 for fitted, while the other three are counts of rounds.
        // Five rounds outlast a single case, so no weapon runs dry and falls back to the laser
        // halfway.
        ship->gear.has_proton_gun = -1;
        ship->gear.has_matter_cannon = -1;
        ship->gear.missiles = ship->gear.torpedoes = ship->gear.mines = 5;
    }
};

struct cadence_case {
    const char *name;
    int weapon;
    std::vector<int> fired;   // ticks with a shot while fire is held for 30
};

TEST_F(WeaponStep, HoldingFireKeepsEachWeaponsCadence)
{
    // The 30 ticks are 0 to 29, so the laser's next shot at 33, the proton gun's at 30 and the
    // cannon's at 36 fall outside the run.
    const cadence_case cases[] = {
        {"laser every 11th tick", WEAPON_LASER, {0, 11, 22}},
        {"proton gun every 6th", WEAPON_PROTON_GUN, {0, 6, 12, 18, 24}},
        {"matter cannon every 9th", WEAPON_MATTER_CANNON, {0, 9, 18, 27}},
        {"missile once per press", WEAPON_MISSILE, {0}},
        {"torpedo once per press", WEAPON_TORPEDO, {0}},
    };
    for (const cadence_case &c : cases) {
        SCOPED_TRACE(c.name);
        arm_everything();
        ship->weapon = c.weapon;
        // With no delay left over from the last weapon, the first shot falls on tick 0 and the
        // lists above hold as written.
        ship->fire_delay = 0;
        hold(KEY_SPACE);
        EXPECT_EQ(firing_ticks(30), c.fired);
        hold(KEY_SPACE, false);
        // These ticks let the step see the release and outlast the longest cadence, the laser's
        // 11, before the next weapon is tried.
        firing_ticks(12);
    }
}

TEST_F(WeaponStep, OncePerPressWeaponsFireAgainAfterARelease)
{
    const int weapons[] = {WEAPON_MISSILE, WEAPON_TORPEDO};
    for (int w : weapons) {
        SCOPED_TRACE(w);
        arm_everything();
        ship->weapon = w;
        hold(KEY_SPACE);
        firing_ticks(5);
        hold(KEY_SPACE, false);
        EXPECT_TRUE(firing_ticks(1).empty());   // the release is seen
        hold_joy(JOY_BUTTON0);                  // the joystick button fires too
        // The braces make a list holding one 0: a single shot on the first of three held ticks,
        // not one on each.
        EXPECT_EQ(firing_ticks(3), std::vector<int>{0});
        hold_joy(JOY_BUTTON0, false);
        // The step has to see the joystick button up as well, or the next weapon would begin with
        // fire still counted as held.
        firing_ticks(1);
    }
}

TEST_F(WeaponStep, MinesOncePerPressAfterTheGrace)
{
    ship->gear.mines = 5;
    ship->weapon = WEAPON_MINE;
    hold(KEY_SPACE);
    fly();
    EXPECT_EQ(shots<mine>().size(), 1u);
    // Twenty ticks outlast the grace, so here it is the key still being down that holds back a
    // second mine.
    fly(20);
    EXPECT_EQ(shots<mine>().size(), 1u);
    hold(KEY_SPACE, false);
    fly();
    hold(KEY_SPACE);
    fly();
    EXPECT_EQ(shots<mine>().size(), 2u);
}

TEST_F(WeaponStep, LaserFromAShipMovingRightTravelsAt7PixelsPerTick)
{
    // Headings divide the circle into 256, with 0 up and 64 to the right.
    ship->heading = 64;
    ship->vx = 3 * PIXEL;
    ship->x = 100 * PIXEL;
    ship->y = 50 * PIXEL;
    hold(KEY_SPACE);
    player_weapon_step(*game_world, ship, held);
    std::vector<laser *> fired = shots<laser>();
    ASSERT_EQ(fired.size(), 1u);
    // The shot adds its own 4 pixels per tick to the ship's 3.
    EXPECT_EQ(fired[0]->vx, 7 * PIXEL);
    EXPECT_EQ(fired[0]->vy, 0);
    EXPECT_EQ(fired[0]->x, 108 * PIXEL);   // 8 pixels ahead
    EXPECT_EQ(fired[0]->y, 50 * PIXEL);
    EXPECT_EQ(fired[0]->owner, ship);
    EXPECT_EQ(fired[0]->angle, 64);
}

TEST_F(WeaponStep, MissilesAndTorpedoesStartAtRestAndMinesStayWithTheShip)
{
    arm_everything();
    ship->heading = 64;
    ship->vx = 3 * PIXEL;
    // The extra half pixel shows that launch positions lose their fraction: the mine lands at 100
    // rather than 100.5, and the missile at 108 rather than 100.5 + 8 = 108.5.
    ship->x = 100 * PIXEL + PIXEL / 2;
    ship->y = 50 * PIXEL;
    hold(KEY_SPACE);
    const int weapons[] = {WEAPON_MISSILE, WEAPON_TORPEDO, WEAPON_MINE};
    for (int w : weapons) {
        ship->weapon = w;
        // Fire stays down through all three launches with no release between them, so the wait
        // left by one launch is cleared before the next.
        ship->fire_delay = 0;
        player_weapon_step(*game_world, ship, held);
    }
    // This stops the test before the loop below can index past the end of the list.
    ASSERT_EQ(game_world->projectile_list->count, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(game_world->projectile_list->items[i]->vx, 0);
        EXPECT_EQ(game_world->projectile_list->items[i]->vy, 0);
    }
    ASSERT_EQ(shots<mine>().size(), 1u);
    EXPECT_EQ(shots<mine>()[0]->x, 100 * PIXEL);
    EXPECT_EQ(shots<mine>()[0]->owner, nullptr);
    EXPECT_EQ(shots<missile>()[0]->x, 108 * PIXEL);
    EXPECT_EQ(shots<torpedo>()[0]->x, 108 * PIXEL);
}

TEST_F(WeaponStep, ShotsFlyAlongTheRoundedHeadingFromTheExactMuzzle)
{
    // Heading 3 rounds to 0: the shot flies straight up, but the muzzle
    // lies along heading 3, a little right of the ship's centre. Half a
    // pixel in, that carries the muzzle into the next pixel column.
    ship->heading = 3;
    ship->x = PIXEL / 2;
    ship->y = 100 * PIXEL;
    hold(KEY_SPACE);
    player_weapon_step(*game_world, ship, held);
    std::vector<laser *> fired = shots<laser>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->vx, 0);
    EXPECT_EQ(fired[0]->vy, -4 * PIXEL);
    // Eight pixels along heading 3 is about 0.59 to the right, and 0.5 + 0.59 = 1.09 falls in
    // pixel column 1. Upwards it is about 7.98, so y comes to 92.02, cut to 92.
    EXPECT_EQ(fired[0]->x, PIXEL);
    EXPECT_EQ(fired[0]->y, 92 * PIXEL);
    EXPECT_EQ(fired[0]->image, rotation_image(art.projectile_images[WEAPON_LASER], 0));

    // Heading 4 lies exactly between two directions and rounds up to 8.
    laser up_right(*game_world, 4, 0, 0, ship);
    // Four pixels per tick is 64 * 65536 in world units, which is where the 64 comes from: the
    // sine's full scale is 65536.
    EXPECT_EQ(up_right.vx, 64 * heading_sin(8));
    EXPECT_GT(up_right.vx, 0);
}

struct selection_case {
    const char *name;
    std::vector<int> keys;
    // The first two are flags, -1 when fitted, and the rest are counts of rounds.
    int proton, cannon, missiles, torpedoes, mines;
    int start, expected;
};

TEST_F(WeaponStep, SelectionKeysPickOnlyWeaponsTheShipCarries)
{
    // The refused cases are set up to tell "no change" from a wrong choice. Key 3 without the
    // cannon starts on the proton gun, so a fallback to the laser would show, and key 4 without
    // missiles has torpedoes aboard, so another weapon's rounds must not count.
    const selection_case cases[] = {
        {"1 always", {KEY_1}, 0, 0, 0, 0, 0, WEAPON_MATTER_CANNON, WEAPON_LASER},
        {"2 with the gun", {KEY_2}, -1, 0, 0, 0, 0, WEAPON_LASER, WEAPON_PROTON_GUN},
        {"2 without it", {KEY_2}, 0, 0, 0, 0, 0, WEAPON_LASER, WEAPON_LASER},
        {"3 with the cannon", {KEY_3}, 0, -1, 0, 0, 0, WEAPON_LASER, WEAPON_MATTER_CANNON},
        {"3 without it", {KEY_3}, -1, 0, 0, 0, 0, WEAPON_PROTON_GUN, WEAPON_PROTON_GUN},
        {"4 with missiles", {KEY_4}, 0, 0, 1, 0, 0, WEAPON_LASER, WEAPON_MISSILE},
        {"4 without", {KEY_4}, 0, 0, 0, 3, 0, WEAPON_LASER, WEAPON_LASER},
        {"5 with torpedoes", {KEY_5}, 0, 0, 0, 2, 0, WEAPON_LASER, WEAPON_TORPEDO},
        {"6 with mines", {KEY_6}, 0, 0, 0, 0, 9, WEAPON_LASER, WEAPON_MINE},
        {"6 without", {KEY_6}, 0, 0, 0, 0, 0, WEAPON_LASER, WEAPON_LASER},
        {"the lower key wins", {KEY_3, KEY_5}, 0, -1, 0, 1, 0, WEAPON_LASER, WEAPON_MATTER_CANNON},
        {"a missing lower key still decides", {KEY_2, KEY_3}, 0, -1, 0, 0, 0, WEAPON_LASER,
         WEAPON_LASER},
    };
    for (const selection_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Keys held for the case before would otherwise still be down, and a lower one would
        // decide this case too.
        input_feed_release_all();
        for (int k : c.keys)
            hold(k);
        ship->gear.has_proton_gun = c.proton;
        ship->gear.has_matter_cannon = c.cannon;
        ship->gear.missiles = c.missiles;
        ship->gear.torpedoes = c.torpedoes;
        ship->gear.mines = c.mines;
        ship->weapon = c.start;
        game_world->events.clear();
        player_weapon_step(*game_world, ship, held);
        EXPECT_EQ(ship->weapon, c.expected);
        // The panel is told only when the weapon really changes; choosing the one already selected
        // emits nothing.
        EXPECT_EQ(event_emitted(EVENT_PANEL), c.expected != c.start);
        EXPECT_EQ(game_world->projectile_list->count, 0);
    }
}

TEST_F(WeaponStep, TheLastRoundSwitchesBackToTheLaser)
{
    ship->gear.torpedoes = 1;
    ship->weapon = WEAPON_TORPEDO;
    hold(KEY_SPACE);
    player_weapon_step(*game_world, ship, held);
    EXPECT_EQ(ship->gear.torpedoes, 0);
    EXPECT_EQ(ship->weapon, WEAPON_LASER);
    EXPECT_TRUE(event_emitted(EVENT_PANEL));
    // The laser is selected now, so fire left down could launch it during the step that tests key
    // 5.
    hold(KEY_SPACE, false);
    hold(KEY_5);
    player_weapon_step(*game_world, ship, held);
    EXPECT_EQ(ship->weapon, WEAPON_LASER);
    EXPECT_EQ(shots<torpedo>().size(), 1u);

    ship->gear.missiles = 2;
    ship->weapon = WEAPON_MISSILE;
    hold(KEY_5, false);
    // The step before saw fire up, so this is a fresh press. One missile of two remains
    // afterwards, and the weapon stays selected.
    hold(KEY_SPACE);
    player_weapon_step(*game_world, ship, held);
    EXPECT_EQ(ship->gear.missiles, 1);
    EXPECT_EQ(ship->weapon, WEAPON_MISSILE);
}

struct sound_case {
    const char *name;
    int weapon;
    // Missile and torpedo share one sample and differ only in frequency, so both fields are needed
    // to tell the weapons apart.
    int object, frequency;
};

TEST_F(WeaponStep, EachWeaponPlaysItsOwnSound)
{
    const sound_case cases[] = {
        {"laser", WEAPON_LASER, DAT_LASER_SOUND, 600},
        {"proton gun", WEAPON_PROTON_GUN, DAT_PROTON_SOUND, 1000},
        {"matter cannon", WEAPON_MATTER_CANNON, DAT_CANNON_SOUND, 1000},
        {"missile", WEAPON_MISSILE, DAT_LAUNCH_SOUND, 1000},
        {"torpedo", WEAPON_TORPEDO, DAT_LAUNCH_SOUND, 800},
        {"mine", WEAPON_MINE, DAT_MINE_SOUND, 1600},
    };
    hold(KEY_SPACE);
    for (const sound_case &c : cases) {
        SCOPED_TRACE(c.name);
        arm_everything();
        ship->weapon = c.weapon;
        ship->fire_delay = 0;
        // A running grace would keep the mine from being laid although its sound would still play.
        ship->mine_grace = 0;
        heard.clear();
        player_weapon_step(*game_world, ship, held);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].object, c.object);
        EXPECT_EQ(heard[0].volume, 255);
        EXPECT_EQ(heard[0].pan, 128);
        EXPECT_EQ(heard[0].frequency, c.frequency);
    }
}

TEST_F(WeaponStep, FiftyProjectilesInFlightRefuseMinesOnEveryTick)
{
    // Lasers live 48 ticks and this test flies 15, so none of the 49 expires and makes room under
    // the limit.
    for (int i = 0; i < 49; i++)
        list_add_at(game_world->projectile_list, new laser(*game_world, 0, 0, 0, nullptr), i * PIXEL, 0);
    ship->gear.mines = 3;
    ship->weapon = WEAPON_MINE;
    hold(KEY_SPACE);
    fly();   // the 50th: still allowed
    ASSERT_EQ(game_world->projectile_list->count, 50);
    EXPECT_EQ(game_world->message, nullptr);
    hold(KEY_SPACE, false);
    // Nine ticks outlast the grace of the mine just laid, leaving the limit as the only reason to
    // refuse the next one.
    fly(9);
    hold(KEY_SPACE);

    heard.clear();
    for (int t = 0; t < 5; t++) {
        game_world->message = nullptr;   // the loop clears it after every pass
        fly();
        ASSERT_NE(game_world->message, nullptr);
        EXPECT_STREQ(game_world->message, "Too many mines!");
    }
    EXPECT_EQ(game_world->projectile_list->count, 50);
    EXPECT_EQ(ship->gear.mines, 2);
    // A refused mine sets no delay, so a held key tries again on the next tick. That is why five
    // ticks give five messages and five sounds.
    EXPECT_EQ(ship->fire_delay, 0);
    EXPECT_EQ(heard_count(DAT_MINE_SOUND), 5);
}

TEST_F(WeaponStep, PressingAgainWithinTheGraceOnlySounds)
{
    ship->gear.mines = 5;
    ship->weapon = WEAPON_MINE;
    hold(KEY_SPACE);
    fly();                      // tick 0 lays the first mine
    const item *first = ship->last_mine;
    ASSERT_NE(first, nullptr);
    hold(KEY_SPACE, false);
    fly();                      // tick 1: the release is seen
    hold(KEY_SPACE);
    // The first mine's own sound is dropped, so the six counted below belong to ticks 2 to 7
    // alone.
    heard.clear();
    fly(6);                     // ticks 2..7: the grace still runs
    EXPECT_EQ(shots<mine>().size(), 1u);
    EXPECT_EQ(heard_count(DAT_MINE_SOUND), 6);
    EXPECT_EQ(ship->gear.mines, 4);
    EXPECT_EQ(game_world->message, nullptr);
    fly();                      // tick 8: over, the next mine is laid
    EXPECT_EQ(shots<mine>().size(), 2u);
    EXPECT_NE(ship->last_mine, first);
    // The grace reads 7 at the end of the tick that lays a mine. Falling by one a tick, it reaches
    // 0 on tick 7 after a mine on tick 0, and tick 8 is free.
    EXPECT_EQ(ship->mine_grace, 7);
}

}  // namespace
