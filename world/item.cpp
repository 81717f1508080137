#include "world/item.h"

// Out of line, so that the lists call every object's own update directly
// instead of first checking for this one, which no stepped object uses.
int item::update(world &) { return 0; }

item *item::clone() const { return new item(*this); }

void item::take_size_of(BITMAP *picture)
{
    if (!picture)
        return;
    half_w = (picture->w / 2) << PIXEL_SHIFT;
    half_h = (picture->h / 2) << PIXEL_SHIFT;
}
