#include "world/planet.h"

#include "core/game_data.h"
#include "world/game_state.h"
#include "world/rotation_table.h"
#include "world/world.h"

// Never reset: a game makes 32 planets, so the next game's first planet is
// two types further on.

int planet_radar_colour(int planet_type)
{
    static const int colours[PLANET_TYPES] = {236, 217, 15, 15, 217};
    return planet_type >= 0 && planet_type < PLANET_TYPES ? colours[planet_type] : 0;
}

planet::planet(world &w)
{
    kind = KIND_PLANET;
    planet_type = w.carried.planet_type_counter;
    w.carried.planet_type_counter++;
    if (w.carried.planet_type_counter > PLANET_TYPES - 1)
        w.carried.planet_type_counter = 0;
    image = data_bitmap(DAT_PLANET_IMAGE + planet_type);
    radar_colour = planet_radar_colour(planet_type);
    take_size_of(image);
    radius = image ? image_radius(image) : 0;
}
