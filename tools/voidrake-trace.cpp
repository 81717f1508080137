// voidrake-trace: why a ship flies as it does. Flies the arena's headless
// game and follows one enemy ship: for every tick on which it evaluates its
// gene, one line with the sensors its rules read, the rules that fired, the
// four totals, what the ship then did, V1 and V2, and what happened to it.
//
//   voidrake-trace [options] PILOT
//
// PILOT is a preset ("Novice", "Pilot", "Master", "Guru") or a rule script
// file; all sixteen gene slots fly it, as in a game. The player's ship sits
// still at the world's origin, a target that is repaired after every tick.
//
//   --slot N         the gene slot followed (default 0); when its ship is
//                    destroyed the trace follows the next ship of that slot
//   --ticks N        ticks flown (default 500)
//   --seed S         the generator at the start (default 1)
//   --from T --to T  only the lines of ticks T to T (counted from 0)
//   --invisible      the player's ship is hidden from the pilots (cloak)
//   --invulnerable   the player's ship takes no damage
//   --json           one JSON object per line instead of the table: first
//                    the run ({"pilot":...}), then a line per evaluation
//                    ({"tick":...,"sensors":...}) and one per ship lost
//                    ({"tick":...,"destroyed":{...}}); the run's line is
//                    there even when no tick falls in the window
//   --record FILE    the game also recorded into FILE, for voidrake-replay
//                    --verify and --watch
//
// When the followed ship is destroyed the trace says by what: a shot (its
// weapon, and whether the player's ship, the ship of a slot or a ship since
// destroyed fired it), a mine, a planet or a bump into a ship.
//
// Exit status 0; 2 for bad arguments or a script that cannot be read or
// used (with the checker's message); 1 when the game cannot be started.
#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/printable_name.h"
#include "core/random.h"
#include "pilots/alien.h"
#include "pilots/gene.h"
#include "pilots/rule_eval.h"
#include "pilots/rule_trace.h"
#include "pilots/script_parser.h"
#include "shell/arena_world.h"
#include "shell/autopilot.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/pilot_dialog.h"
#include "shell/replay.h"
#include "shell/stop_requests.h"
#include "tools/command_line.h"
#include "tools/pilot_options.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/weapon_table.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {

using json = nlohmann::ordered_json;   // keys in the order they are documented

struct trace_options {
    std::string pilot;
    int preset = -1;
    std::string script;
    int slot = 0;
    long ticks = 500;
    std::uint64_t seed = 1;
    long from = 0;
    long to = -1;        // -1: the last tick
    int invisible = 0;
    int invulnerable = 0;
    int json = 0;
    std::string record;   // empty: not recorded
};

trace_options options;
gene_pool pilot_pool;    // the pilot as parsed once; each game copies it

const char usage_text[] =
    "usage: voidrake-trace [--slot N] [--ticks N] [--seed S] [--from T] [--to T]\n"
    "                      [--invisible] [--invulnerable] [--json] [--record FILE]\n"
    "                      PILOT   (Novice, Pilot, Master, Guru or a script file)\n"
    "Follows one enemy ship in a headless arena: what each evaluation of its rules read and fired.\n";

int usage(const std::string &problem)
{
    return bad_usage("voidrake-trace", usage_text, problem.c_str());
}

int parse_options(int argc, char **argv)
{
    bool to_given = false;
    option_end end;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        long long v = 0;
        if (end.ends_here(argv[i]))
            continue;
        const bool operand = !end.is_option(argv[i]);
        auto value = [&](long long low, long long high) { return option_number(argc, argv, i, low, high, v); };
        if (operand) {
            if (!options.pilot.empty())
                return usage("one pilot only: " + printable_name(options.pilot) + " and " + printable_name(a));
            options.pilot = a;
        } else if (a == "--slot") {
            if (!value(0, GENE_SLOTS - 1))
                return usage("--slot needs a gene slot from 0 to 15");
            options.slot = static_cast<int>(v);
        } else if (a == "--ticks") {
            if (!value(1, 1000000000))
                return usage("--ticks needs a number of ticks from 1");
            options.ticks = static_cast<long>(v);
        } else if (a == "--seed") {
            if (!value(0, INT64_MAX))
                return usage("--seed needs a number from 0");
            options.seed = static_cast<std::uint64_t>(v);
        } else if (a == "--from") {
            if (!value(0, 1000000000))
                return usage("--from needs a tick from 0");
            options.from = static_cast<long>(v);
        } else if (a == "--to") {
            if (!value(0, 1000000000))
                return usage("--to needs a tick from 0");
            options.to = static_cast<long>(v);
            to_given = true;
        } else if (a == "--invisible") {
            options.invisible = -1;
        } else if (a == "--invulnerable") {
            options.invulnerable = -1;
        } else if (a == "--json") {
            options.json = -1;
        } else if (a == "--record") {
            if (!option_text(argc, argv, i, options.record) || options.record.empty())
                return usage("--record needs a file");
        } else {
            return usage("unknown option " + printable_name(a));
        }
    }
    if (options.pilot.empty())
        return usage("name the pilot to trace");
    if (to_given && options.to < options.from)
        return usage("--to comes before --from");
    options.preset = preset_named(options.pilot);
    if (options.preset < 0 && !read_script_file(options.pilot, options.script))
        return usage(printable_name(options.pilot) + " is neither a preset nor a readable file");
    return 0;
}

// The checker's words for a faulty script: FILE:LINE: message.
int parse_pilot()
{
    if (options.preset >= 0)
        return load_preset_pilot(&pilot_pool, options.preset);
    script_error error;
    int ok = parse_script(&pilot_pool, options.script.data(), options.script.size(), &error);
    if (!ok)
        std::fprintf(stderr, "%s:%d: %s\n", options.pilot.c_str(), error.line, error.text);
    return ok;
}

int copy_pilot(gene_pool *pool)
{
    for (int k = 0; k < GENE_SLOTS; k++)
        pool->slots[k] = std::make_unique<gene>(*pilot_pool.slots[k]);
    pool->script_genes = pilot_pool.script_genes;
    return -1;
}

int gene_of_slot(int slot) { return slot % pilot_pool.script_genes; }

// ---- Following one ship ---------------------------------------------------------

alien *enemy(int i) { return static_cast<alien *>(game_world->enemy_list->items[i]); }

// The ship of the slot among those not in `older`, nullptr when none.
alien *new_ship_of_slot(const std::vector<const item *> &older)
{
    for (int i = 0; i < game_world->enemy_list->count; i++) {
        alien *a = enemy(i);
        bool seen_before = false;
        for (const item *o : older)
            seen_before = seen_before || o == a;
        if (!seen_before && a->design_slot == options.slot)
            return a;
    }
    return nullptr;
}

// What reached the ship in a step before its rules ran: the world's hits on
// it and the treasure it took.
struct reached {
    int hits = 0, damage = 0;
    int money = 0, cargo = 0;
};

reached reached_in_step(const alien *ship)
{
    reached r;
    for (const world_event &e : game_world->events) {
        if (e.kind == EVENT_HIT && e.whom == ship) {
            r.hits++;
            r.damage += e.amount;
        } else if (e.kind == EVENT_PICK_UP && e.by == ship) {
            r.money += e.money;
            r.cargo += e.amount;
        }
    }
    return r;
}

struct traced_line {
    long tick;
    const alien *ship;
    const rule_trace *trace;
    std::vector<std::string> events;
};

const char *turn_word(int turn)
{
    return turn == TURN_LEFT ? "left" : turn == TURN_RIGHT ? "right" : "straight";
}

// What happened to the ship this tick: hits and treasure reached it before
// its rules ran (they show in the frame's copies), the rest it did itself.
std::vector<std::string> events_of(const rule_trace &t, const reached &got)
{
    std::vector<std::string> events;
    auto add = [&events](const char *format, int value) {
        char text[48];
        std::snprintf(text, sizeof text, format, value);
        events.push_back(text);
    };
    if (got.hits)
        add("hit +%d%%", got.damage);
    if (got.money)
        add("treasure $%d", got.money);
    if (got.cargo)
        add("treasure %d%% cargo", got.cargo);
    if (t.did.shot)
        events.push_back("fired");
    if (t.did.repairs)
        add("repaired %d%%", t.did.repairs * 10);
    if (t.did.bought)
        add("bought %d%% cargo", t.did.bought * 10);
    if (t.did.sold)
        add("sold for $%d", t.did.sold);
    return events;
}

// ---- What destroyed the ship ---------------------------------------------------------

const char *const weapon_words[WEAPON_COUNT] = {"laser", "proton gun", "matter cannon",
                                                "missile", "torpedo", "mine"};

// Who fired a shot or was bumped into, as the trace names it.
struct party {
    std::string text;   // "the player's ship", "the ship of slot 3", "a ship since destroyed"
    std::string key;    // "player", "slot 3", "departed"
};

party party_of(const item *who)
{
    if (who && who == game_world->player)
        return {"the player's ship", "player"};
    for (int i = 0; i < game_world->enemy_list->count; i++)
        if (game_world->enemy_list->items[i] == who) {
            std::string slot = "slot " + std::to_string(enemy(i)->design_slot);
            return {"the ship of " + slot, slot};
        }
    return {"a ship since destroyed", "departed"};
}

bool is_planet(const item *what)
{
    for (int i = 0; i < game_world->planet_list->count; i++)
        if (game_world->planet_list->items[i] == what)
            return true;
    return false;
}

// The kill of a ship, in words and as JSON. Only compared, never
// dereferenced: what the event names may be gone already.
struct loss {
    std::string text = "destroyed";
    json cause = {{"kind", "unknown"}};
};

loss loss_of(const world_event &kill)
{
    loss l;
    const bool shot = kill.shot != nullptr;
    const char *weapon = kill.weapon >= 0 && kill.weapon < WEAPON_COUNT ? weapon_words[kill.weapon] : "shot";
    if (shot && kill.weapon == WEAPON_MINE && !kill.by) {
        l.text = "destroyed by a mine";
        l.cause = {{"kind", "mine"}};
    } else if (shot) {
        party from = party_of(kill.by);
        l.text = std::string("destroyed by a ") + weapon + " shot from " + from.text;
        l.cause = {{"kind", "shot"}, {"weapon", weapon}, {"from", from.key}};
    } else if (is_planet(kill.by)) {
        l.text = "destroyed on a planet";
        l.cause = {{"kind", "planet"}};
    } else if (kill.by) {
        party into = party_of(kill.by);
        l.text = "destroyed by a bump into " + into.text;
        l.cause = {{"kind", "bump"}, {"into", into.key}};
    }
    return l;
}

// The kill of the ship in this step's events, if any.
bool killed_in_step(const alien *ship, loss &found)
{
    for (const world_event &e : game_world->events)
        if (e.kind == EVENT_KILL && e.whom == ship) {
            found = loss_of(e);
            return true;
        }
    return false;
}

// ---- Printing ------------------------------------------------------------------------

std::uint32_t used_sensors;
std::vector<int> used_list;

int column_width(int sensor)
{
    int w = static_cast<int>(std::string(sensor_name(sensor)).size());
    return w < 5 ? 5 : w;
}

int whole_pixels(world_pos p) { return static_cast<int>(static_cast<std::uint32_t>(p) >> PIXEL_SHIFT); }

void print_header()
{
    if (options.json) {
        json run = {{"pilot", printable_name(options.pilot)},
                    {"slot", options.slot},
                    {"gene", gene_of_slot(options.slot)},
                    {"genes", pilot_pool.script_genes},
                    {"seed", options.seed},
                    {"ticks", options.ticks},
                    {"from", options.from},
                    {"to", options.to < 0 ? json(nullptr) : json(options.to)},
                    {"invisible", options.invisible != 0},
                    {"invulnerable", options.invulnerable != 0}};
        std::printf("%s\n", run.dump().c_str());
        return;
    }
    std::printf("# %s, slot %d (gene %d of %d), seed %llu, %ld ticks%s%s\n", printable_name(options.pilot).c_str(),
                options.slot, gene_of_slot(options.slot), pilot_pool.script_genes,
                static_cast<unsigned long long>(options.seed), options.ticks,
                options.invisible ? ", player invisible" : "",
                options.invulnerable ? ", player invulnerable" : "");
    std::printf("# sensors: as the rules read them before the evaluation; fired: the rules (from 0) "
                "whose conditions held;\n# totals, turn and shot after it; V1 and V2 after it\n");
    std::printf("%6s %4s %4s %4s %3s", "tick", "gene", "x", "y", "hdg");
    for (int s : used_list)
        std::printf(" %*s", column_width(s), sensor_name(s));
    std::printf("  %-20s %6s %6s %6s %6s  %-8s %4s %6s %6s  %s\n", "fired", "left", "right",
                "fwds", "fire", "turn", "shot", "V1", "V2", "events");
}

std::string fired_list(const rule_trace &t)
{
    std::string text;
    for (int i = 0; i < t.fired_count; i++)
        text += (i ? "," : "") + std::to_string(t.fired[i]);
    return text.empty() ? "-" : text;
}

// printf into a growing line.
template <typename... Values>
void append(std::string &line, const char *format, Values... values)
{
    char part[256];
    std::snprintf(part, sizeof part, format, values...);
    line += part;
}

void print_text(const traced_line &line)
{
    const rule_trace &t = *line.trace;
    const alien &a = *line.ship;
    std::string text;
    append(text, "%6ld %4d %4d %4d %3d", line.tick, gene_of_slot(a.design_slot), whole_pixels(a.x),
           whole_pixels(a.y), a.heading);
    for (int s : used_list)
        append(text, " %*d", column_width(s), read_sensor(t.before, s));
    append(text, "  %-20s %6d %6d %6d %6d  %-8s %4s %6d %6d", fired_list(t).c_str(), t.totals.left,
           t.totals.right, t.totals.forwards, t.totals.fire, turn_word(t.did.turn),
           t.did.shot ? "yes" : "-", a.frame.v1, a.frame.v2);
    for (std::size_t i = 0; i < line.events.size(); i++)
        text += (i ? ", " : "  ") + line.events[i];
    std::printf("%s\n", text.c_str());
}

void print_json(const traced_line &line)
{
    const rule_trace &t = *line.trace;
    const alien &a = *line.ship;
    json sensors = json::array();
    for (int s = 0; s < SENSOR_COUNT; s++)
        sensors.push_back(read_sensor(t.before, s));
    json out = {{"tick", line.tick},
                {"slot", a.design_slot},
                {"gene", gene_of_slot(a.design_slot)},
                {"x", whole_pixels(a.x)},
                {"y", whole_pixels(a.y)},
                {"heading", a.heading},
                {"sensors", sensors},
                {"fired", std::vector<int>(t.fired, t.fired + t.fired_count)},
                {"totals", {t.totals.left, t.totals.right, t.totals.forwards, t.totals.fire}},
                {"v1", a.frame.v1},
                {"v2", a.frame.v2},
                {"turn", turn_word(t.did.turn)},
                {"fire", t.did.shot != 0},
                {"events", line.events}};
    std::printf("%s\n", out.dump().c_str());
}

bool printed(long tick)
{
    return tick >= options.from && (options.to < 0 || tick <= options.to);
}

void print_line(const traced_line &line)
{
    if (!printed(line.tick))
        return;
    if (options.json)
        print_json(line);
    else
        print_text(line);
}

void print_loss(long tick, const loss &l)
{
    if (!printed(tick))
        return;
    if (options.json) {
        json out = {{"tick", tick}, {"slot", options.slot}, {"destroyed", l.cause}};
        std::printf("%s\n", out.dump().c_str());
    } else {
        std::printf("# tick %ld: the ship of slot %d was %s; following the next ship of slot %d\n", tick,
                    options.slot, l.text.c_str(), options.slot);
    }
}

// ---- The run ------------------------------------------------------------------------

// The recording's first lines: an arena of the one pilot, the player's ship
// sitting still.
bool begin_recording(const world &w)
{
    if (!recording_open(options.record.c_str())) {
        std::fprintf(stderr, "voidrake-trace: cannot write %s\n", printable_name(options.record).c_str());
        return false;
    }
    replay_arena arena;
    arena.present = true;
    arena.behaviour = PLAYER_SIT;
    arena.invisible = options.invisible != 0;
    arena.invulnerable = options.invulnerable != 0;
    recording_begin_arena(arena, {{options.preset, options.pilot, options.script}}, w);
    return true;
}

// The arena's game, its player's ship sitting still, in a world of its own
// that the game's pointer names while it plays, for the lookups above.
int run_trace()
{
    world w;
    w.random.state = options.seed;
    gene_pool pool;
    copy_pilot(&pool);
    if (!options.record.empty() && !begin_recording(w))
        return 0;
    arena_world_begin(w, pool, options.invisible, options.invulnerable);
    game_world = &w;

    rule_trace trace;
    alien *followed = new_ship_of_slot({});
    long lost_at = -1;
    loss lost;
    if (followed)
        followed->trace = &trace;
    controls flight;   // nothing held
    for (long tick = 0; tick < options.ticks; tick++) {
        end_if_signalled();   // with the lines so far flushed
        long evaluations = trace.evaluations;
        if (!options.record.empty())
            recording_arena_tick();
        world_step(w, flight, 1);
        // The kill is told in the step that hit the ship; the wreck may
        // leave its list a step later.
        if (followed)
            killed_in_step(followed, lost);
        if (followed && !list_holds(w.enemy_list, followed)) {
            print_loss(tick, lost);
            lost = loss();
            followed = nullptr;
            lost_at = tick;
        } else if (followed && trace.evaluations != evaluations) {
            traced_line line{tick, followed, &trace, events_of(trace, reached_in_step(followed))};
            if (lost_at >= 0) {
                line.events.insert(line.events.begin(),
                                   "replaces the ship destroyed at tick " + std::to_string(lost_at));
                lost_at = -1;
            }
            print_line(line);
        }
        std::vector<const item *> before_top_up(w.enemy_list->items,
                                                w.enemy_list->items + w.enemy_list->count);
        flight = arena_world_tick_rest(w, pool, PLAYER_SIT, tick + 1);   // repaired, the top-up
        if (!followed && (followed = new_ship_of_slot(before_top_up)))
            followed->trace = &trace;
    }
    if (followed)
        followed->trace = nullptr;
    if (!options.record.empty())
        recording_finish();
    game_world = nullptr;
    return -1;
}

}  // namespace

int main(int argc, char **argv)
{
    check_output_at_exit("voidrake-trace");
    int answered = answer_help_or_version(argc, argv, "voidrake-trace", usage_text);
    if (answered >= 0)
        return answered;
    if (int status = parse_options(argc, argv))
        return status;
    catch_stop_signals();
    if (!headless_start(nullptr))
        return 1;
    check_output_at_exit("voidrake-trace");   // before Allegro's exit handler
    // The presets are in the data file, so the pilot is read once it is loaded.
    if (!parse_pilot()) {
        headless_stop();
        return 2;
    }
    used_sensors = sensors_used(*pilot_pool.slots[options.slot]);
    for (int s = 0; s < SENSOR_COUNT; s++)
        if (used_sensors & (1u << s))
            used_list.push_back(s);
    print_header();
    int ok = run_trace();
    headless_stop();
    return ok ? 0 : 1;
}
END_OF_MAIN()
