// What the world tells the layers above: the sounds a step makes, the dying
// ship's palette flash and tune, the end of the game, a change the status
// panel must show, and what happened in it: hits, kills, treasure taken and
// trades. The world only
// appends; after each step the game loop hands the events to the cockpit
// in the order they were emitted and clears the queue, so the rules never
// wait on a speaker or a screen.
#pragma once
#include <vector>

#include "world/item.h"

class bullet;

enum event_kind { EVENT_SOUND, EVENT_FLASH, EVENT_TUNE, EVENT_GAME_OVER,
                  EVENT_HIT, EVENT_KILL, EVENT_PICK_UP, EVENT_TRADE, EVENT_PANEL };

// The weapon of a hit or kill that came from bumping into a ship or planet.
enum { BY_BUMP = -1 };

enum trade_kind { TRADE_BUY_CARGO, TRADE_SELL_CARGO, TRADE_REPAIR };

// The objects a hit, kill, pick-up or trade names are only compared, never
// dereferenced: a destroyed ship and a spent shot are gone by the time the
// layers above read the queue.
struct world_event {
    event_kind kind;
    int object = -1;       // sound, tune: the data file number of the sample or tune
    int volume = 0;        // sound: 0..255
    int pan = 0;           // sound: 0 left .. 255 right
    int frequency = 0;     // sound: 1000 plays the sample as recorded
    const item *by = nullptr;     // hit, kill: the shot's owner (null for a mine, the world's
                                  // departed_ship once its ship is gone), or what was bumped into;
                                  // pick-up, trade: the ship that took or traded
    const item *whom = nullptr;   // hit, kill: the ship hit or destroyed
    const item *shot = nullptr;   // hit, kill: the shot; null for a bump
    int weapon = BY_BUMP;  // hit, kill: the shot's weapon number
    int amount = 0;        // hit: the damage done; pick-up, trade: cargo in percent;
                           // a repair: the damage repaired
    int money = 0;         // pick-up: the money found; trade: the price paid or earned
    trade_kind trade = TRADE_BUY_CARGO;
};

// Each appends to w.events.
void emit_sound(world &w, int object, int volume, int pan, int frequency);
// A sound made at source, as heard from the player's ship: quieter by half
// the whole-pixel distance (|dx| + |dy|), panned by dx. Nothing is emitted
// when it is too far away to be heard (volume 0 or less) or there is no
// player's ship.
void emit_sound_at(world &w, const item *source, int object, int frequency);
void emit_flash(world &w);
void emit_tune(world &w, int object);
void emit_game_over(world &w);
// A shot (null: a bump into `by`) did `damage` to a ship; a kill follows
// the hit that destroyed a ship that was still flying.
void emit_hit(world &w, const item *whom, const item *by, const bullet *shot, int damage);
void emit_kill(world &w, const item *whom, const item *by, const bullet *shot);
void emit_pick_up(world &w, const item *taker, int money, int cargo);
void emit_trade(world &w, const item *trader, trade_kind trade, int amount, int money);
// The player's ship changed what its status panel shows (money, cargo,
// damage, shields, weapons, ammunition).
void emit_panel_change(world &w);
