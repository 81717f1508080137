#include "world/treasure.h"

#include "world/sprites.h"

treasure::treasure(int c, int m) : cargo(c), money(m)
{
    kind = KIND_TREASURE;
    radius = art.treasure_radius;
    images = art.treasure_images;
    image = images ? rotation_image(images, 0) : nullptr;
    take_size_of(image);
}

// One angle unit per tick: each of the 32 pictures shows for 8 ticks.
int treasure::update(world &)
{
    if (images)
        image = rotation_image(images, spin);
    spin++;
    life--;
    return life <= 0;
}
