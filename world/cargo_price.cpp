/*
 * Maps planet types 0 and 2 to price 1, 1 and 4 to 100, others to 0.
 */
#include "world/cargo_price.h"
#include "world/planet.h"

int cargo_price(int planet_type)
{
    switch (planet_type) {
    case 0: case 2: return 1;
    case 1: case 4: return 100;
    default: return 0;
    }
}

int cargo_price(const planet *where) { return cargo_price(where->planet_type); }
