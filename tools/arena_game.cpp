#include "tools/arena_game.h"

#include <sstream>

#include "core/printable_name.h"
#include "core/random.h"
#include "pilots/alien.h"
#include "pilots/script_parser.h"
#include "shell/headless.h"
#include "shell/pilot_dialog.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/world.h"
#include "world/world_step.h"

const tally_field tally_fields[14] = {
    {"ships", &slot_tally::ships},
    {"lost", &slot_tally::lost},
    {"lost_to_shots", &slot_tally::lost_to_shots},
    {"lost_to_planets", &slot_tally::lost_to_planets},
    {"shots", &slot_tally::shots},
    {"hits", &slot_tally::hits},
    {"treasure", &slot_tally::treasure},
    {"trade_income", &slot_tally::trade_income},
    {"repairs", &slot_tally::repairs},
    {"lifetime", &slot_tally::lifetime},
    {"player_hits", &slot_tally::player_hits},
    {"harm", &slot_tally::harm},
    {"kills", &slot_tally::kills},
    {"rams", &slot_tally::rams},
};

void add_tally(slot_tally &to, const slot_tally &from)
{
    for (const tally_field &f : tally_fields)
        to.*f.count += from.*f.count;
}

void add_result(arena_result &to, const arena_result &from)
{
    for (int k = 0; k < GENE_SLOTS; k++)
        add_tally(to.slots[k], from.slots[k]);
}

std::string serialise(const arena_result &r)
{
    std::ostringstream out;
    out << "result";
    for (const slot_tally &t : r.slots) {
        for (const tally_field &f : tally_fields)
            out << ' ' << t.*f.count;
    }
    return out.str();
}

bool deserialise(const std::string &line, arena_result &r)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "result")
        return false;
    for (slot_tally &t : r.slots) {
        for (const tally_field &f : tally_fields)
            if (!(in >> t.*f.count))
                return false;
    }
    std::string more;
    return !(in >> more);
}

namespace {

const char *parsing_tool = "";

void print_script_error(int line, const char *text, int)
{
    std::fprintf(stderr, "%s: error at line %d: %s\n", parsing_tool, line, text);
}

int failed_line = 0;
std::string failed_text;

void keep_script_error(int line, const char *text, int)
{
    failed_line = line;
    failed_text = text;
}

}  // namespace

bool parse_pilot(const pilot_source &pilot, gene_pool &pool, std::string *failure)
{
    if (pilot.preset >= 0)
        return load_preset_pilot(&pool, pilot.preset) != 0;
    failed_line = 0;
    failed_text.clear();
    set_script_error_handler(keep_script_error);
    int ok = parse_script(&pool, pilot.text.data(), pilot.text.size());
    set_script_error_handler(nullptr);
    if (!ok && failure)
        *failure = printable_name(pilot.name) + ":" + std::to_string(failed_line) + ": " + failed_text;
    return ok != 0;
}

std::vector<std::unique_ptr<gene_pool>> parse_pilots(const char *tool,
                                                     const std::vector<pilot_source> &pilots)
{
    std::vector<std::unique_ptr<gene_pool>> pools;
    parsing_tool = tool;
    set_script_error_handler(print_script_error);
    for (const pilot_source &p : pilots) {
        auto pool = std::make_unique<gene_pool>();
        int ok = p.preset >= 0 ? load_preset_pilot(pool.get(), p.preset)
                               : parse_script(pool.get(), p.text.data(), p.text.size());
        if (!ok) {
            std::fprintf(stderr, "%s: %s: the script cannot be used\n", tool, printable_name(p.name).c_str());
            pools.clear();
            break;
        }
        pools.push_back(std::move(pool));
    }
    set_script_error_handler(nullptr);
    return pools;
}

namespace {

// The setup of the arena being played, for the pilot chooser, which takes
// no argument.
const arena_setup *playing = nullptr;
arena_watcher *watching = nullptr;

int deal_slots(gene_pool *pool)
{
    for (int k = 0; k < GENE_SLOTS; k++)
        pool->slots[k] = std::make_unique<gene>(*playing->slot_pool[k]->slots[k]);
    pool->script_genes = GENE_SLOTS;
    return -1;
}

struct ship_seen {
    const alien *ship;
    int slot;
    long born;
};

struct shot_seen {
    const bullet *shot;
    int owner_slot;   // -1: not an enemy's
};

// The ships and shots as they were before a step. A shot keeps the slot of
// the ship that fired it after that ship is gone.
std::vector<ship_seen> ships;
std::vector<shot_seen> shots;
long ticks_done = 0;   // of the arena being played, before the step being counted

// The lists keep their order from one step to the next but for a few
// moves, so a search that starts where its object stood before is over at
// once: every tick looks up every ship and shot.
template <typename T, typename F>
const T *find_seen(const std::vector<T> &seen, F same, std::size_t hint = 0)
{
    std::size_t n = seen.size();
    for (std::size_t k = 0, i = n ? hint % n : 0; k < n; k++, i = i + 1 < n ? i + 1 : 0)
        if (same(seen[i]))
            return &seen[i];
    return nullptr;
}

bool in_list(const object_list *list, const item *object, std::size_t hint)
{
    std::size_t n = static_cast<std::size_t>(list->count);
    for (std::size_t k = 0, i = n ? hint % n : 0; k < n; k++, i = i + 1 < n ? i + 1 : 0)
        if (list->items[i] == object)
            return true;
    return false;
}

// The slot of a ship seen before the step; -1 for anything else (the
// player's ship, a planet, a ship since gone).
int slot_of_ship(const item *ship)
{
    const ship_seen *s = find_seen(ships, [ship](const ship_seen &seen) { return seen.ship == ship; });
    return s ? s->slot : -1;
}

int slot_of_shot(const item *shot)
{
    const shot_seen *s = find_seen(shots, [shot](const shot_seen &seen) { return seen.shot == shot; });
    return s ? s->owner_slot : -1;
}

// The next snapshot is built beside the last, which it reads, in buffers
// kept from tick to tick.
std::vector<ship_seen> ships_now;
std::vector<shot_seen> shots_now;

void take_snapshot(long tick)
{
    ships_now.clear();
    for (int i = 0; i < enemy_list->count; i++) {
        const alien *a = static_cast<const alien *>(enemy_list->items[i]);
        const ship_seen *before = find_seen(ships, [a](const ship_seen &s) { return s.ship == a; }, i);
        ships_now.push_back({a, a->design_slot, before ? before->born : tick});
    }
    ships.swap(ships_now);
    shots_now.clear();
    for (int i = 0; i < projectile_list->count; i++) {
        const bullet *b = static_cast<const bullet *>(projectile_list->items[i]);
        const shot_seen *before = find_seen(shots, [b](const shot_seen &s) { return s.shot == b; }, i);
        shots_now.push_back({b, before ? before->owner_slot : slot_of_ship(b->owner)});
    }
    shots.swap(shots_now);
}

// A hit on anything counts for the slot that fired the shot; on the player's
// ship it is harm, and a bump into an enemy there is that enemy's ram.
void count_hit(arena_result &r, const world_event &e)
{
    if (!e.shot) {
        int slot = slot_of_ship(e.by);
        if (watching)
            watching->hit_or_kill(ticks_done, e, slot, slot_of_ship(e.whom));
        if (e.whom == player && slot >= 0)
            r.slots[slot].rams += e.amount;
        return;
    }
    int slot = slot_of_shot(e.shot);
    if (watching)
        watching->hit_or_kill(ticks_done, e, slot, slot_of_ship(e.whom));
    if (slot < 0)
        return;
    slot_tally &t = r.slots[slot];
    t.hits++;
    if (e.whom == player) {
        t.player_hits++;
        t.harm += e.amount;
    }
}

void count_event(arena_result &r, const world_event &e)
{
    if (e.kind == EVENT_HIT) {
        count_hit(r, e);
        return;
    }
    int slot = slot_of_ship(e.kind == EVENT_KILL ? e.whom : e.by);
    if (watching && e.kind == EVENT_KILL)
        watching->hit_or_kill(ticks_done, e, e.shot ? slot_of_shot(e.shot) : slot_of_ship(e.by),
                              slot);
    if (slot < 0)
        return;
    slot_tally &t = r.slots[slot];
    switch (e.kind) {
    case EVENT_KILL:
        t.lost++;
        if (e.shot)
            t.lost_to_shots++;
        else
            t.lost_to_planets++;
        if (e.by == player)
            t.kills++;
        break;
    case EVENT_PICK_UP: t.treasure++; break;
    case EVENT_TRADE:
        if (e.trade == TRADE_SELL_CARGO)
            t.trade_income += e.money;
        else if (e.trade == TRADE_REPAIR)
            t.repairs += e.amount / 10;   // repairs are sold by the 10 %
        break;
    default: break;
    }
}

// What one step did: the shots that are new by their owner's slot, the rest
// by the world's events, which the step leaves in the queue.
void count_step(arena_result &r, long tick)
{
    for (int i = 0; i < projectile_list->count; i++) {
        const bullet *b = static_cast<const bullet *>(projectile_list->items[i]);
        if (!find_seen(shots, [b](const shot_seen &s) { return s.shot == b; }, i)) {
            int slot = slot_of_ship(b->owner);
            if (slot >= 0)
                r.slots[slot].shots++;
        }
    }
    for (const world_event &e : world_events)
        count_event(r, e);
    for (std::size_t i = 0; i < ships.size(); i++)
        if (!in_list(enemy_list, ships[i].ship, i))
            r.slots[ships[i].slot].lifetime += tick + 1 - ships[i].born;
}

// Lifetime of the ships still flying at the end.
void count_survivors(arena_result &r, long ticks)
{
    for (const ship_seen &s : ships)
        r.slots[s.slot].lifetime += ticks - s.born;
}

// Lost ships leave the snapshot before the top-up, which may put a new
// ship in the same memory.
void forget_lost_ships()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ships.size(); i++)
        if (in_list(enemy_list, ships[i].ship, i))
            ships[kept++] = ships[i];
    ships.resize(kept);
}

// Counts the ships not in the snapshot; with all 0 it counts every ship.
void count_births(arena_result &r, int after_a_step)
{
    for (int i = 0; i < enemy_list->count; i++) {
        const alien *a = static_cast<const alien *>(enemy_list->items[i]);
        if (!after_a_step || !find_seen(ships, [a](const ship_seen &s) { return s.ship == a; }, i))
            r.slots[a->design_slot].ships++;
    }
}

}  // namespace

int run_arena(const arena_setup &setup, std::uint64_t seed, arena_result &r,
              void (*progress)(long tick), arena_watcher *watcher)
{
    playing = &setup;
    watching = watcher;
    set_random_state(seed);
    headless_use_chooser(deal_slots);
    if (!headless_begin_game())
        return 0;
    cloak = setup.invisible ? -1 : 0;
    invulnerable = setup.invulnerable ? -1 : 0;
    ships.clear();
    shots.clear();
    count_births(r, 0);
    take_snapshot(0);
    for (long tick = 0; tick < setup.ticks; tick++) {
        ticks_done = tick;
        // The step without the enemy top-up, so that lost ships are seen
        // before new ones can take their memory.
        world_step(1);
        count_step(r, tick);
        player->damage = 0;   // repaired: a target that stays in play
        forget_lost_ships();
        // The autopilot sees the world before the top-up; its controls take
        // the place of the keys the pass has just read.
        controls flight = autopilot_step(setup.behaviour, *player, tick + 1);
        headless_world_pass(0);   // the top-up, as a pass does it
        player_controls = flight;
        count_births(r, -1);
        take_snapshot(tick + 1);
        if (progress && (tick + 1) % 1000 == 0)
            progress(tick + 1);
    }
    count_survivors(r, setup.ticks);
    headless_release_all();
    headless_end_game();
    playing = nullptr;
    watching = nullptr;
    return -1;
}

