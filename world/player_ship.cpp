#include "world/player_ship.h"

#include <cstdint>
#include "core/game_data.h"
#include "world/controls.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/object_list.h"
#include "world/projectiles.h"
#include "world/sprites.h"
#include "world/treasure.h"
#include "world/weapons.h"
#include "world/world.h"

const loadout start_loadout = {1000, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

enum { BUMP_HIT_DELAY = 24, SHOT_HIT_DELAY = 12, TURN_STEP = 4 };

// v * k in wrapping arithmetic: a set-back of four ticks of motion must not
// overflow even at absurd speeds.
world_pos times(world_pos v, int k)
{
    return static_cast<world_pos>(static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(k));
}

// An arithmetic shift right of a drag, free of overflow for any velocity.
world_pos minus_drag(world_pos v) { return wrap_diff(v, v >> 8); }

std::int64_t abs64(world_pos v) { return v < 0 ? -static_cast<std::int64_t>(v) : v; }

void add_explosion_at(world &w, world_pos x, world_pos y, int final)
{
    list_add_at(w.effect_list, new explosion(art.explosion_frames, final ? -1 : 0), x, y);
}

}

playership::playership(const loadout &start, rotation_table *thrust, rotation_table *afterburner,
                       rotation_table *idle)
{
    gear = start;
    thrust_images = thrust;
    afterburner_images = afterburner;
    idle_images = idle;

    image = rotation_image(idle_images, 0);
    take_size_of(image);
    radius = image_radius(image);

    weapon = WEAPON_LASER;
    radar_colour = 240;
    fire_delay = 0;
    last_mine = nullptr;
    mine_grace = 0;
    kills = 0;
}

namespace {

void turn(playership *ship, const controls &c)
{
    if (c.turn_left)
        ship->heading = (ship->heading - TURN_STEP) & 255;
    if (c.turn_right)
        ship->heading = (ship->heading + TURN_STEP) & 255;
}

void run_engine_sound(world &w, const playership *ship)
{
    if (w.carried.engine_sound_countdown <= 0) {
        emit_sound(w, DAT_ENGINE_SOUND, 32, 128, ship->gear.has_afterburner ? 1500 : 1100);
        w.carried.engine_sound_countdown = ENGINE_SOUND_REPEAT;
    } else {
        w.carried.engine_sound_countdown -= 1;
    }
}

// 1/16 pixel per tick per tick, or 1/4 with the afterburner, which also
// brings its own drag: top speeds are about 16 and 32 pixels per tick.
void thrust(world &w, playership *ship)
{
    int s = heading_sin(ship->heading);
    int c = heading_cos(ship->heading);
    if (ship->gear.has_afterburner) {
        ship->image = rotation_image(ship->afterburner_images, ship->heading);
        ship->vx = wrap_add(ship->vx, 4 * s);
        ship->vy = wrap_add(ship->vy, -4 * c);
        ship->vx = minus_drag(ship->vx);
        ship->vy = minus_drag(ship->vy);
    } else {
        ship->image = rotation_image(ship->thrust_images, ship->heading);
        ship->vx = wrap_add(ship->vx, s);
        ship->vy = wrap_add(ship->vy, -c);
    }
    run_engine_sound(w, ship);
}

}

void playership::fly(world &w, const controls &c)
{
    turn(this, c);
    if (c.thrust) {
        thrust(w, this);
    } else {
        w.carried.engine_sound_countdown = 0;   // the next thrust sounds at once
        image = rotation_image(idle_images, heading);
    }
    vx = minus_drag(vx);
    vy = minus_drag(vy);
    x = wrap_add(x, vx);
    y = wrap_add(y, vy);
    player_weapon_step(w, this, c);
    if (hit_delay)
        hit_delay -= 1;
    // The mine just laid stays harmless to this ship while the grace runs;
    // touching it puts the grace back to 8.
    if (mine_grace)
        mine_grace -= 1;
    else
        last_mine = nullptr;
}

namespace {

// Planets and enemy ships stop the ship: it is set back by four ticks of
// its own motion and rebounds at an eighth of its speed. The other object
// is not affected: an enemy that rams the player takes nothing from it.
void bounce(world &w, playership *ship, const item *other)
{
    int shift = other->kind == KIND_PLANET ? 18 : 19;
    std::int64_t speed = abs64(ship->vx) + abs64(ship->vy);
    int harm = static_cast<int>((speed >> shift) / (ship->gear.shields + 1));
    ship->damage += harm;
    emit_hit(w, ship, other, nullptr, harm);

    ship->x = wrap_add(ship->x, times(ship->vx, -4));
    ship->y = wrap_add(ship->y, times(ship->vy, -4));
    ship->vx = static_cast<world_pos>((-static_cast<std::int64_t>(ship->vx)) >> 3);
    ship->vy = static_cast<world_pos>((-static_cast<std::int64_t>(ship->vy)) >> 3);

    // A bump that destroys the ship always shows, even during the delay.
    if (ship->hit_delay && !destroyed(*ship))
        return;
    add_explosion_at(w, ship->x, ship->y, destroyed(*ship));
    ship->hit_delay = BUMP_HIT_DELAY;
    emit_sound(w, DAT_EXPLOSION_SOUND, 255, 128, other->kind == KIND_PLANET ? 1000 : 2000);
}

void take_hit(world &w, playership *ship, bullet *shot)
{
    int harm = shot->damage / (ship->gear.shields + 1);
    ship->damage += harm;
    emit_hit(w, ship, shot->owner, shot, harm);
    shot->life = 0;
    if (ship->hit_delay && !destroyed(*ship))
        return;
    add_explosion_at(w, shot->x, shot->y, destroyed(*ship));
    emit_sound(w, DAT_EXPLOSION_SOUND, 255, 128, 1000);
    ship->hit_delay = SHOT_HIT_DELAY;
}

void pick_up(world &w, playership *ship, treasure *found)
{
    ship->gear.money += found->money;
    ship->gear.cargo += found->cargo;
    if (ship->gear.cargo > 100)
        ship->gear.cargo = 100;
    emit_pick_up(w, ship, found->money, found->cargo);
    list_add_at(w.effect_list, new yippee("$%d", found->money), found->x, found->y);
    found->life = 0;
    emit_sound(w, DAT_TREASURE_SOUND, 255, 128, 800);
}

}

void playership::collide(world &w, item &touched)
{
    item *other = &touched;
    bool destroyed_before = destroyed(*this);
    if (!w.invulnerable) {
        const bullet *shot = nullptr;
        if (other->kind == KIND_SHIP || other->kind == KIND_PLANET) {
            bounce(w, this, other);
        } else if (other->kind == KIND_PROJECTILE) {
            // The shot's owner and the last mine are only compared: either
            // may already be gone.
            bullet *hit_by = static_cast<bullet *>(other);
            if (hit_by->owner == this || hit_by->life <= 0)   // a used-up shot only waits to go
                return;
            if (hit_by == last_mine) {
                mine_grace = 8;   // harmless while touched, and 8 ticks after
                return;
            }
            take_hit(w, this, hit_by);
            shot = hit_by;
        }
        if (destroyed(*this) && !destroyed_before) {
            emit_kill(w, this, shot ? shot->owner : other, shot);
            emit_tune(w, DAT_DEATH_TUNE);
        }
    }
    if (other->kind == KIND_TREASURE) {
        treasure *found = static_cast<treasure *>(other);
        if (found->life <= 0)   // taken already in this step
            return;
        pick_up(w, this, found);
    }
    if (destroyed(*this)) {
        damage = DESTROYED_DAMAGE;
        emit_flash(w);
    }
    emit_panel_change(w);
}
