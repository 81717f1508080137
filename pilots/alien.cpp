#include "pilots/alien.h"

#include "core/game_data.h"
#include "core/random.h"
#include "pilots/enemy_design.h"
#include "pilots/rule_eval.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/sprites.h"
#include "world/treasure.h"
#include "world/weapons.h"
#include "world/world.h"

namespace {

// Repairs cost 1000 for 10 % and are bought only while 10 is left over.
constexpr int REPAIR_STEP = 10;
constexpr int REPAIR_PRICE = 1000;
constexpr int REPAIR_RESERVE = 1010;
// Trading 10 % of the hold: bought for 1 at a buying planet, sold for 100.
constexpr int CARGO_STEP = 10;
constexpr int CARGO_BUY_PRICE = 1;
constexpr int CARGO_SELL_PRICE_PER_PERCENT = 10;
constexpr int HIT_DELAY_TICKS = 12;

// The heading's unit vector scaled to the ship's speed, in world units per
// tick. Multiplied, not shifted: the sine may be negative.
world_pos flight_vx(int heading, int speed_shift) { return heading_sin(heading) * (1 << speed_shift); }
world_pos flight_vy(int heading, int speed_shift) { return -heading_cos(heading) * (1 << speed_shift); }

void add_effect(world &w, item *effect, world_pos x, world_pos y) { list_add_at(w.effect_list, effect, x, y); }

void add_hit_explosion(world &w, world_pos x, world_pos y)
{
    add_effect(w, new explosion(art.explosion_frames, 0), x, y);
}

}  // namespace

alien::alien(world &w, const gene_pool *p) : pool(p)
{
    kind = KIND_SHIP;
    gene_slot chosen = next_gene(pool, w.gene_cursor);
    design_slot = chosen.slot & (ENEMY_DESIGNS - 1);
    pilot_gene = chosen.pilot;
    design = art.enemy_designs[design_slot].table;
    radar_colour = art.enemy_designs[design_slot].radar_colour;
    if (design) {
        image = rotation_image(design, 0);
        take_size_of(image);
        radius = image_radius(image);
    }
    if (pilot_gene) {
        speed_shift = pilot_gene->speed + 4;
        turn_step = pilot_gene->turn_speed + 1;
        shields = pilot_gene->shields;
    }
    heading = game_random(w.random) & 255;
    frame = fresh_sensor_frame();
    frame.v1 = 0;
    frame.v2 = 0;
}

item *alien::clone() const
{
    alien *copy = new alien(*this);
    copy->trace = nullptr;
    copy->sensed = nullptr;
    return copy;
}

void alien::leave(world &w) { disown_shots(w, this); }

enemy_command pilot_command(alien &ship)
{
    ship.frame.money = ship.money;
    ship.frame.cargo = ship.cargo;
    ship.frame.damage = ship.damage;
    enemy_command c{{0, 0, 0, 0}};
    if (ship.pilot_gene)
        evaluate_gene(*ship.pilot_gene, ship.frame, c.votes, ship.trace);
    return c;
}

// Flattened: the pilot's command and the flight by it are one function
// again, as every enemy takes them on every tick.
__attribute__((flatten)) int alien::update(world &w)
{
    if (destroyed(*this)) {
        if (cargo || money) {
            list_add_at(w.treasure_list, new treasure(cargo, money), x, y);
            money = 0;
            cargo = 0;
        }
        return -1;
    }
    if (hit_delay)
        hit_delay--;
    fly(w, pilot_command(*this));
    return 0;
}

void alien::fly(world &w, const enemy_command &command)
{
    const action_totals &votes = command.votes;
    ship_actions did;

    // Left must beat both others strictly; a tie between left and right
    // above forwards turns right, a tie between right and forwards flies on.
    if (votes.left > votes.right && votes.left > votes.forwards) {
        heading -= turn_step;
        did.turn = TURN_LEFT;
    } else if (votes.right > votes.forwards) {
        heading += turn_step;
        did.turn = TURN_RIGHT;
    }
    heading &= 255;

    // The rules may only allow a shot; it goes off only at a ship that is
    // already dead ahead and close.
    if (fire_cooldown) {
        fire_cooldown--;
    } else if (votes.fire > 0 && frame.ship_dir == 0 && frame.ship_gap <= ENEMY_FIRE_RANGE && pilot_gene) {
        fire_cooldown = enemy_launch(w, this, pilot_gene->weapon, flight_vx(heading, speed_shift),
                                     flight_vy(heading, speed_shift));
        did.shot = fire_cooldown ? -1 : 0;
    }

    if (frame.planet_gap <= ENEMY_TRADE_RANGE) {
        while (damage >= REPAIR_STEP && money > REPAIR_RESERVE) {
            damage -= REPAIR_STEP;
            money -= REPAIR_PRICE;
            did.repairs++;
        }
        if (did.repairs)
            emit_trade(w, this, TRADE_REPAIR, did.repairs * REPAIR_STEP, did.repairs * REPAIR_PRICE);
        if (frame.buy_flag) {
            while (cargo <= 100 - CARGO_STEP && money > 0) {
                cargo += CARGO_STEP;
                money -= CARGO_BUY_PRICE;
                did.bought++;
            }
            if (did.bought) {
                add_effect(w, new yippee("BUY"), x, y);
                emit_trade(w, this, TRADE_BUY_CARGO, did.bought * CARGO_STEP,
                           did.bought * CARGO_BUY_PRICE);
            }
        } else if (frame.sell_flag && cargo > 0) {
            did.sold = cargo * CARGO_SELL_PRICE_PER_PERCENT;
            money += did.sold;
            add_effect(w, new yippee("SELL"), x, y);
            emit_trade(w, this, TRADE_SELL_CARGO, cargo, did.sold);
            cargo = 0;
        }
    }

    if (trace)
        trace->did = did;

    x = wrap_add(x, flight_vx(heading, speed_shift));
    y = wrap_add(y, flight_vy(heading, speed_shift));
    if (design)
        image = rotation_image(design, heading);
}

void alien::collide(world &w, item &touched)
{
    item *other = &touched;
    switch (other->kind) {
    case KIND_PLANET:
        if (!destroyed(*this)) {
            emit_hit(w, this, other, nullptr, DESTROYED_DAMAGE - damage);
            emit_kill(w, this, other, nullptr);
        }
        damage = DESTROYED_DAMAGE;
        add_hit_explosion(w, x, y);
        emit_sound_at(w, this, DAT_EXPLOSION_SOUND, 1000);
        break;
    case KIND_PROJECTILE: {
        bullet *shot = static_cast<bullet *>(other);
        // A shot that has hit something waits only to be removed.
        if (shot->owner == this || shot->life <= 0)
            return;
        bool was_flying = !destroyed(*this);
        // (shields + 2) / 2, written so that the largest shields value
        // cannot overflow.
        int harm = shot->damage / (shields / 2 + 1);
        damage += harm;
        emit_hit(w, this, shot->owner, shot, harm);
        // Only the hit that destroys the ship scores: further shots that
        // reach the wreck before it is removed are not extra kills.
        if (was_flying && destroyed(*this)) {
            emit_kill(w, this, shot->owner, shot);
            if (w.player && (shot->owner == w.player || shot->owner == nullptr))
                w.player->kills++;
        }
        shot->life = 0;
        if (hit_delay && !destroyed(*this))
            return;
        add_hit_explosion(w, shot->x, shot->y);
        hit_delay = HIT_DELAY_TICKS;
        if (destroyed(*this))
            emit_sound_at(w, this, DAT_EXPLOSION_SOUND, 1000);
        else
            emit_sound_at(w, this, DAT_MINE_SOUND, 350);
        break;
    }
    case KIND_TREASURE: {
        treasure *found = static_cast<treasure *>(other);
        if (found->life <= 0)   // taken already in this step
            break;
        emit_pick_up(w, this, found->money, found->cargo);
        money += found->money;
        cargo += found->cargo;
        if (cargo > 100)
            cargo = 100;
        found->life = 0;
        break;
    }
    default:
        break;
    }
}
