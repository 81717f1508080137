// Explosions and pop-up texts: passive objects of the effect list.
#pragma once
#include "world/item.h"

class explosion : public item {
public:
    int final = 0;          // the player's last explosion: ends the game
    int frame_number = 0;
    BITMAP **frames = nullptr;

    explosion(BITMAP **frames, int final);
    ITEM_CLONE(explosion)
    int update(world &w) override;
};

class yippee : public item {
public:
    int life = 64;

    explicit yippee(const char *format, ...) __attribute__((format(printf, 2, 3)));
    // A copy draws its own picture: each yippee frees the one it has.
    yippee(const yippee &other);
    ~yippee() override;
    ITEM_CLONE(yippee)
    int update(world &w) override;
};
