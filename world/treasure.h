// Treasure: the spinning token a destroyed enemy leaves behind.
#pragma once
#include "world/item.h"
#include "world/rotation_table.h"

class treasure : public item {
public:
    int life = 1000;
    int spin = 0;
    int cargo = 0;
    int money = 0;
    rotation_table *images = nullptr;

    treasure(int cargo, int money);
    ITEM_CLONE(treasure)
    int update(world &w) override;
};
