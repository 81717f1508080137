// World units and the root of every world object.
//
// Positions are 32-bit integers with 2^20 units per pixel and wrap modulo
// 2^32, so the world is a 4096 x 4096 pixel torus. Differences are taken
// with wrapping subtraction and read as signed. Headings have 256 units per
// turn, 0 up, growing clockwise.
#pragma once
#include <allegro.h>
#include <cstdint>

typedef std::int32_t world_pos;

struct world;

enum { PIXEL_SHIFT = 20 };
constexpr world_pos PIXEL = 1 << PIXEL_SHIFT;
constexpr world_pos UNBOUNDED = 0x7fffffff;

// What an object is to the others.
enum item_kind { KIND_OTHER = 0, KIND_SHIP = 1, KIND_PLANET = 2, KIND_PROJECTILE = 3, KIND_TREASURE = 4 };

// Wrapping difference a - b read as signed.
inline world_pos wrap_diff(world_pos a, world_pos b)
{
    return static_cast<world_pos>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Wrapping sum, for moving positions without signed overflow.
inline world_pos wrap_add(world_pos a, world_pos b)
{
    return static_cast<world_pos>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline world_pos wrap_abs(world_pos d)
{
    return d < 0 ? static_cast<world_pos>(0u - static_cast<std::uint32_t>(d)) : d;
}

// The forward unit vector of a heading, in 16.16 fixed point.
inline int heading_sin(int heading) { return fixsin(itofix(heading & 255)); }
inline int heading_cos(int heading) { return fixcos(itofix(heading & 255)); }

class item {
public:
    BITMAP *image = nullptr;
    int radius = 0;
    world_pos x = 0, y = 0;
    world_pos half_w = 0, half_h = 0;
    world_pos vx = 0, vy = 0;
    int radar_colour = 0;
    int kind = KIND_OTHER;

    item() = default;
    item &operator=(const item &) = delete;
    virtual ~item() = default;

    // A copy of this object for a copy of its world, of its own class. The
    // pointers it keeps to other objects of the world still point into the
    // original: the world's copy puts them right (world/world.cpp).
    virtual item *clone() const;

    // Advances one tick; nonzero asks the owning list to remove the object.
    virtual int update(world &w);
    // This object touches other and reacts; other is never told.
    virtual void collide(world &, item &) {}
    // Called by the list that removes the object, just before it is freed,
    // for what the world keeps about it (a shot's count, the last mine).
    virtual void leave(world &) {}

    // Sets half_w and half_h from a picture's size.
    void take_size_of(BITMAP *picture);

protected:
    // Only clone copies an object; no object may belong to two worlds.
    item(const item &) = default;
};

// The clone of every class that adds nothing clone must take care of.
#define ITEM_CLONE(cls) \
    item *clone() const override { return new cls(*this); }

class spaceship : public item {
public:
    int heading = 0;
    int damage = 0;
    int hit_delay = 0;
};

// Damage above 99 destroys a ship; 100 is as far as the player's goes.
enum { DESTROYED_DAMAGE = 100 };
inline bool destroyed(const spaceship &ship) { return ship.damage >= DESTROYED_DAMAGE; }
