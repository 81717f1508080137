/*
 * Turns what happens in a step into world_event records at the end of w.events, so the queue keeps
 * the order of the calls. Sounds with a source first get volume and pan from their offset to the
 * player's ship; hits and kills share one builder. Fields a kind does not use keep their defaults.
 */
#include "world/events.h"

#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/world.h"

namespace {

int positional_volume_pan(const world &w, const item *source, int *volume, int *pan)
{
    if (!w.player)
        return 0;
    int dx = wrap_diff(source->x, w.player->x) >> PIXEL_SHIFT;
    int dy = wrap_diff(source->y, w.player->y) >> PIXEL_SHIFT;
    int adx = dx < 0 ? -dx : dx;
    int ady = dy < 0 ? -dy : dy;
    int v = 255 - (adx + ady) / 2;
    // Both outputs stay unset on a 0 return, so the caller must test the result before using them.
    // Silence starts at adx + ady = 510.
    if (v <= 0)
        return 0;
    // Centre is 128: dx = 100, dy = -60 gives volume 175 and pan 228; beyond -128 or 127 pixels
    // pan stays at its limit.
    int p = dx + 128;
    *volume = v;
    *pan = p < 0 ? 0 : (p > 255 ? 255 : p);
    return 1;
}

}

void emit_sound(world &w, int object, int volume, int pan, int frequency)
{
    // The values follow the field order of world_event; reordering its fields would misplace them.
    w.events.push_back({EVENT_SOUND, object, volume, pan, frequency});
}

void emit_sound_at(world &w, const item *source, int object, int frequency)
{
    int volume, pan;
    if (positional_volume_pan(w, source, &volume, &pan))
        emit_sound(w, object, volume, pan, frequency);
}

void emit_flash(world &w) { w.events.push_back({EVENT_FLASH}); }

void emit_tune(world &w, int object) { w.events.push_back({EVENT_TUNE, object}); }

void emit_game_over(world &w) { w.events.push_back({EVENT_GAME_OVER}); }

namespace {

world_event contact_event(event_kind kind, const item *whom, const item *by, const bullet *shot)
{
    world_event e{kind};
    e.whom = whom;
    e.by = by;
    e.shot = shot;
    // Copied now, because the shot may be gone when the queue is read.
    e.weapon = shot ? shot->weapon : BY_BUMP;
    return e;
}

}

void emit_hit(world &w, const item *whom, const item *by, const bullet *shot, int damage)
{
    world_event e = contact_event(EVENT_HIT, whom, by, shot);
    e.amount = damage;
    w.events.push_back(e);
}

void emit_kill(world &w, const item *whom, const item *by, const bullet *shot)
{
    w.events.push_back(contact_event(EVENT_KILL, whom, by, shot));
}

void emit_pick_up(world &w, const item *taker, int money, int cargo)
{
    world_event e{EVENT_PICK_UP};
    e.by = taker;
    e.money = money;
    e.amount = cargo;
    w.events.push_back(e);
}

void emit_trade(world &w, const item *trader, trade_kind trade, int amount, int money)
{
    world_event e{EVENT_TRADE};
    e.by = trader;
    e.trade = trade;
    e.amount = amount;
    e.money = money;
    w.events.push_back(e);
}

void emit_panel_change(world &w) { w.events.push_back({EVENT_PANEL}); }
