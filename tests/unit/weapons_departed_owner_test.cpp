// Owners and the last mine are compared, never followed. When what they
// name is destroyed they must stop naming it, or a new object placed at the
// same address would be mistaken for it.
#include <gtest/gtest.h>

#include "pilots/alien.h"
#include "pilots/gene.h"
#include "shell/game_loop.h"
#include "tests/unit/player_fixture.h"
#include "world/projectiles.h"
#include "world/world.h"

class DepartedOwner : public flight_world {
protected:
    // As a list removes an object: told to leave the world, then freed.
    void remove(item *object)
    {
        object->leave(*game_world);
        delete object;
    }
};

TEST_F(DepartedOwner, ADestroyedEnemyHandsItsShotsToNoOneInParticular)
{
    gene_pool pool;
    alien *enemy = new alien(*game_world, &pool);
    bullet *own = new laser(*game_world, 0, 0, 0, enemy);
    bullet *players = new laser(*game_world, 0, 0, 0, ship);
    list_add_at(game_world->projectile_list, own, 0, 0);
    list_add_at(game_world->projectile_list, players, PIXEL, 0);

    remove(enemy);

    EXPECT_EQ(own->owner, &game_world->departed_ship);
    EXPECT_EQ(players->owner, ship);
}

// The shots of each owner are counted so that a ship with none in flight
// skips the sweep: a count that lost track would leave a shot naming the
// dead ship.
TEST_F(DepartedOwner, AShipWhoseEarlierShotsAreGoneStillHandsOverTheLaterOnes)
{
    gene_pool pool;
    alien *enemy = new alien(*game_world, &pool);
    remove(new laser(*game_world, 0, 0, 0, enemy));
    bullet *gone = new laser(*game_world, 0, 0, 0, enemy), *flying = new laser(*game_world, 0, 0, 0, enemy);
    list_add_at(game_world->projectile_list, flying, 0, 0);
    remove(gone);

    remove(enemy);

    EXPECT_EQ(flying->owner, &game_world->departed_ship);
}

TEST_F(DepartedOwner, AMineThatIsGoneIsNoLongerTheLastOne)
{
    bullet *laid = new mine(*game_world, 0);
    bullet *other = new mine(*game_world, 0);
    ship->last_mine = laid;

    remove(other);
    EXPECT_EQ(ship->last_mine, laid);
    remove(laid);
    EXPECT_EQ(ship->last_mine, nullptr);
}
