#include "world/item.h"

void item::take_size_of(BITMAP *picture)
{
    if (!picture)
        return;
    half_w = (picture->w / 2) << PIXEL_SHIFT;
    half_h = (picture->h / 2) << PIXEL_SHIFT;
}
