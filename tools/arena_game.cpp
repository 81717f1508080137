#include "tools/arena_game.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "core/printable_name.h"
#include "cockpit/star_field.h"
#include "core/random.h"
#include "pilots/alien.h"
#include "pilots/script_parser.h"
#include "shell/arena_world.h"
#include "shell/pilot_dialog.h"
#include "shell/replay.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/sprites.h"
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

bool parse_pilot(const pilot_source &pilot, gene_pool &pool, std::string *failure)
{
    if (pilot.preset >= 0)
        return load_preset_pilot(&pool, pilot.preset) != 0;
    script_error error;
    int ok = parse_script(&pool, pilot.text.data(), pilot.text.size(), &error);
    if (!ok && failure)
        *failure = printable_name(pilot.name) + ":" + std::to_string(error.line) + ": " + error.text;
    return ok != 0;
}

long preset_shields_cap()
{
    long cap = 0;
    for (int preset = 0; preset < 4; preset++) {
        gene_pool pool;
        if (!load_preset_pilot(&pool, preset))
            return -1;
        for (int k = 0; k < GENE_SLOTS; k++)
            cap = std::max(cap, static_cast<long>(pool.slots[k]->shields));
    }
    return cap;
}

bool cap_shields(gene_pool &pool, long cap)
{
    bool capped = false;
    for (int k = 0; k < GENE_SLOTS; k++) {
        gene &g = *pool.slots[k];
        if (g.shields > cap) {
            g.shields = static_cast<std::int32_t>(cap);
            capped = true;
        }
    }
    return capped;
}

std::vector<std::unique_ptr<gene_pool>> parse_pilots(const char *tool,
                                                     const std::vector<pilot_source> &pilots)
{
    std::vector<std::unique_ptr<gene_pool>> pools;
    for (const pilot_source &p : pilots) {
        auto pool = std::make_unique<gene_pool>();
        script_error error;
        int ok = p.preset >= 0 ? load_preset_pilot(pool.get(), p.preset)
                               : parse_script(pool.get(), p.text.data(), p.text.size(), &error);
        if (!ok) {
            if (p.preset < 0)
                std::fprintf(stderr, "%s: error at line %d: %s\n", tool, error.line, error.text);
            std::fprintf(stderr, "%s: %s: the script cannot be used\n", tool, printable_name(p.name).c_str());
            pools.clear();
            break;
        }
        pools.push_back(std::move(pool));
    }
    return pools;
}

namespace {


struct ship_seen {
    const alien *ship;
    int slot;
    long born;
};

struct shot_seen {
    const bullet *shot;
    int owner_slot;   // -1: not an enemy's
};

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

// One arena being played: its world, its pilots and what it has seen. It
// shares nothing writable with any other, so arenas run in threads at once.
class arena_game {
public:
    arena_game(const arena_setup &setup, arena_result &result, arena_watcher *watcher)
        : setup_(setup), r(result), watching(watcher)
    {
        for (int k = 0; k < GENE_SLOTS; k++)
            pool.slots[k] = std::make_unique<gene>(*setup.slot_pool[k]->slots[k]);
        pool.script_genes = GENE_SLOTS;
    }

    // As a game begins: the generator at the seed and the carried counters
    // as at program start, the background stars drawn, 32 planets and 16
    // enemies placed away from the player's ship at the origin.
    // False when the recording asked for cannot be written.
    bool begin(std::uint64_t seed)
    {
        w.random.state = seed;
        if (setup_.record && !begin_recording(*setup_.record))
            return false;
        arena_world_begin(w, pool, setup_.invisible, setup_.invulnerable);
        if (watching)
            watching->player = w.player;
        return true;
    }

    void play(void (*progress)(long tick))
    {
        count_births(0);
        take_snapshot(0);
        controls flight;   // nothing held on the first tick
        for (long tick = 0; tick < setup_.ticks; tick++) {
            ticks_done = tick;
            if (setup_.record)
                recording_arena_tick();
            // The step without the enemy top-up, so that lost ships are seen
            // before new ones can take their memory.
            world_step(w, flight, 1);
            count_step(tick);
            forget_lost_ships();
            flight = arena_world_tick_rest(w, pool, setup_.behaviour, tick + 1);
            count_births(-1);
            take_snapshot(tick + 1);
            if (progress && (tick + 1) % 1000 == 0)
                progress(tick + 1);
        }
        count_survivors(setup_.ticks);
        if (setup_.record)
            recording_finish();
    }

private:
    const arena_setup &setup_;
    arena_result &r;
    arena_watcher *watching;
    gene_pool pool;   // slot k holds gene k of its pilot's pool
    world w;
    // The ships and shots as they were before a step. A shot keeps the slot
    // of the ship that fired it after that ship is gone.
    std::vector<ship_seen> ships;
    std::vector<shot_seen> shots;
    // The next snapshot is built beside the last, which it reads, in
    // buffers kept from tick to tick.
    std::vector<ship_seen> ships_now;
    std::vector<shot_seen> shots_now;
    long ticks_done = 0;   // before the step being counted

    // The recording's first lines, with the generator as the seed has set it.
    bool begin_recording(const arena_recording &recording)
    {
        if (!recording_open(recording.path.c_str())) {
            std::fprintf(stderr, "cannot write the recording %s\n", printable_name(recording.path).c_str());
            return false;
        }
        replay_arena arena;
        arena.present = true;
        arena.behaviour = setup_.behaviour;
        arena.invisible = setup_.invisible;
        arena.invulnerable = setup_.invulnerable;
        std::copy(std::begin(recording.slot_pilot), std::end(recording.slot_pilot), arena.slot_pilot);
        std::vector<replay_pilot> pilots;
        for (const pilot_source &p : recording.pilots)
            pilots.push_back({p.preset, p.name, p.text});
        recording_begin_arena(arena, pilots, w);
        return true;
    }

    // The slot of a ship seen before the step; -1 for anything else (the
    // player's ship, a planet, a ship since gone).
    int slot_of_ship(const item *ship) const
    {
        const ship_seen *s = find_seen(ships, [ship](const ship_seen &seen) { return seen.ship == ship; });
        return s ? s->slot : -1;
    }

    int slot_of_shot(const item *shot) const
    {
        const shot_seen *s = find_seen(shots, [shot](const shot_seen &seen) { return seen.shot == shot; });
        return s ? s->owner_slot : -1;
    }

    void take_snapshot(long tick)
    {
        ships_now.clear();
        for (int i = 0; i < w.enemy_list->count; i++) {
            const alien *a = static_cast<const alien *>(w.enemy_list->items[i]);
            const ship_seen *before = find_seen(ships, [a](const ship_seen &s) { return s.ship == a; }, i);
            ships_now.push_back({a, a->design_slot, before ? before->born : tick});
        }
        ships.swap(ships_now);
        shots_now.clear();
        for (int i = 0; i < w.projectile_list->count; i++) {
            const bullet *b = static_cast<const bullet *>(w.projectile_list->items[i]);
            const shot_seen *before = find_seen(shots, [b](const shot_seen &s) { return s.shot == b; }, i);
            shots_now.push_back({b, before ? before->owner_slot : slot_of_ship(b->owner)});
        }
        shots.swap(shots_now);
    }

    // A hit on anything counts for the slot that fired the shot; on the
    // player's ship it is harm, and a bump into an enemy there is that
    // enemy's ram.
    void count_hit(const world_event &e)
    {
        if (!e.shot) {
            int slot = slot_of_ship(e.by);
            if (watching)
                watching->hit_or_kill(ticks_done, e, slot, slot_of_ship(e.whom));
            if (e.whom == w.player && slot >= 0)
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
        if (e.whom == w.player) {
            t.player_hits++;
            t.harm += e.amount;
        }
    }

    void count_event(const world_event &e)
    {
        if (e.kind == EVENT_HIT) {
            count_hit(e);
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
            if (e.by == w.player)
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

    // What one step did: the shots that are new by their owner's slot, the
    // rest by the world's events, which the step leaves in the queue.
    void count_step(long tick)
    {
        for (int i = 0; i < w.projectile_list->count; i++) {
            const bullet *b = static_cast<const bullet *>(w.projectile_list->items[i]);
            if (!find_seen(shots, [b](const shot_seen &s) { return s.shot == b; }, i)) {
                int slot = slot_of_ship(b->owner);
                if (slot >= 0)
                    r.slots[slot].shots++;
            }
        }
        for (const world_event &e : w.events)
            count_event(e);
        for (std::size_t i = 0; i < ships.size(); i++)
            if (!in_list(w.enemy_list, ships[i].ship, i))
                r.slots[ships[i].slot].lifetime += tick + 1 - ships[i].born;
    }

    // Lifetime of the ships still flying at the end.
    void count_survivors(long ticks)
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
            if (in_list(w.enemy_list, ships[i].ship, i))
                ships[kept++] = ships[i];
        ships.resize(kept);
    }

    // Counts the ships not in the snapshot; with all 0 it counts every ship.
    void count_births(int after_a_step)
    {
        for (int i = 0; i < w.enemy_list->count; i++) {
            const alien *a = static_cast<const alien *>(w.enemy_list->items[i]);
            if (!after_a_step || !find_seen(ships, [a](const ship_seen &s) { return s.ship == a; }, i))
                r.slots[a->design_slot].ships++;
        }
    }
};

}  // namespace

int run_arena(const arena_setup &setup, std::uint64_t seed, arena_result &r,
              void (*progress)(long tick), arena_watcher *watcher)
{
    for (const gene_pool *pool : setup.slot_pool)
        if (!pool)
            return 0;
    arena_game game(setup, r, watcher);
    if (!game.begin(seed))
        return 0;
    game.play(progress);
    return -1;
}
