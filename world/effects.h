// Explosions and pop-up texts: passive objects of the effect list.
#pragma once
#include "world/item.h"

class explosion : public item {
public:
    int final = 0;          // the player's last explosion: ends the game
    int frame_number = 0;
    BITMAP **frames = nullptr;

    explosion(BITMAP **frames, int final);
    int update(world &w) override;
};

class yippee : public item {
public:
    int life = 64;

    explicit yippee(const char *format, ...) __attribute__((format(printf, 2, 3)));
    ~yippee() override;
    int update(world &w) override;
};
