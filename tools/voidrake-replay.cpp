// voidrake-replay FILE [--verify] [--dump]
// voidrake-replay --watch FILE [--speed X] [--start SECONDS] [--paused] [--quit-at-end]
// voidrake-replay --make KEYS FILE
//
// Plays a recorded game back without a window, as fast as the machine
// allows, and prints the world's state hash every 100 ticks and at the end:
//     tick 100 3f0c...
//     end 2417 9a1b...
// --verify compares them with the hashes stored in the recording and exits
// with status 1 at the first difference (status 0: all match). --dump
// writes every value the end hash takes to standard error, for finding
// where two builds part. Status 2: the file or the data file is unusable.
//
// --watch shows the recording in the game's window with a timeline, the
// stored hashes checked as they are passed (shell/replay_viewer.h).
//
// --make plays a key script (tools/key_script.h) headless and records the
// game into FILE, as the game does with VOIDRAKE_RECORD: this is how the
// golden replays of the tests are made without a player. A script with a
// fault is refused with its line before anything is written.
#include <allegro.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/printable_name.h"
#include "core/random.h"
#include "pilots/script_file.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/pilot_dialog.h"
#include "shell/replay.h"
#include "shell/replay_viewer.h"
#include "shell/state_hash.h"
#include "shell/stop_requests.h"
#include "tools/command_line.h"
#include "tools/key_script.h"
#include "world/cargo_price.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/shipyard_rules.h"
#include "world/world.h"

namespace {

struct verification {
    const replay_record *record;
    int verify;
    int dump;
    std::size_t next = 0;
    int mismatches = 0;
    int compared = 0;
};

void compare(verification &v, const char *what, const replay_checkpoint &got,
             const replay_checkpoint *want)
{
    if (!v.verify)
        return;
    v.compared++;
    if (!want) {
        std::printf("MISMATCH %s %ld: the recording holds no hash here\n", what, got.tick);
        v.mismatches++;
    } else if (want->tick != got.tick || want->hash != got.hash) {
        std::printf("MISMATCH %s: recorded %ld %s, played %ld %s\n", what, want->tick,
                    state_hash_text(want->hash).c_str(), got.tick,
                    state_hash_text(got.hash).c_str());
        v.mismatches++;
    }
}

void on_checkpoint(const replay_checkpoint &c, int end, void *data)
{
    verification &v = *static_cast<verification *>(data);
    std::printf("%s %ld %s\n", end ? "end" : "tick", c.tick, state_hash_text(c.hash).c_str());
    if (end) {
        if (v.dump)
            dump_world_state(stderr);
        compare(v, "end", c, v.record->has_end ? &v.record->end : nullptr);
        for (; v.next < v.record->checkpoints.size(); v.next++)
            compare(v, "missing tick", {v.record->checkpoints[v.next].tick, 0},
                    &v.record->checkpoints[v.next]);
    } else {
        const replay_checkpoint *want =
            v.next < v.record->checkpoints.size() ? &v.record->checkpoints[v.next++] : nullptr;
        compare(v, "tick", c, want);
    }
}

const char usage_text[] =
    "usage: voidrake-replay FILE [--verify] [--dump]\n"
    "       voidrake-replay --watch FILE [--speed X] [--start SECONDS] [--paused] [--quit-at-end]\n"
    "       voidrake-replay --make KEYS FILE\n"
    "Plays a recorded game headless and prints the world's hashes.\n"
    "  --verify  status 0 when every stored hash matches, 1 when one does not\n"
    "  --dump    every hashed value at the end\n"
    "  --watch   shows the game in its window with a timeline; Space pauses,\n"
    "            . steps, Up/Down change the speed, M is the most, Left/Right\n"
    "            and PgDn/PgUp seek 10 s and 60 s, Home/End, N/P the next and\n"
    "            previous marker, S the sound, F1/Tab the pilot inspector, Esc quits\n"
    "  --speed X        0.25 to 16, or max (default 1)\n"
    "  --start SECONDS  where the watching starts\n"
    "  --paused         starts paused\n"
    "  --quit-at-end    quits on reaching the last tick\n"
    "  --make    records the game a key script plays\n";

// 0.25 to 16, or "max" (0).
bool parse_speed(const char *text, double *speed)
{
    if (!std::strcmp(text, "max")) {
        *speed = 0;
        return true;
    }
    char *end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || *end || !(value >= 0.25 && value <= 16))
        return false;
    *speed = value;
    return true;
}

// Whole or fractional seconds, not negative, as ticks.
bool parse_start_seconds(const char *text, long *ticks)
{
    char *end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || *end || !(value >= 0 && value <= 1e7))
        return false;
    *ticks = static_cast<long>(value * GAME_TICKS_PER_SECOND);
    return true;
}

int usage()
{
    return bad_usage("voidrake-replay", usage_text, nullptr);
}

// ---- Key scripts -----------------------------------------------------------

std::deque<int> yard_keys;   // typed in the shipyard, one per refresh

// The shipyard first waits for Enter to be let go and then empties the
// typed queue: its keys are typed from its second refresh on.
int shipyard_input(int nested_in_pass)
{
    input_feed_release_all();
    if (nested_in_pass == 0 || yard_keys.empty())
        return nested_in_pass == 0 ? -1 : 0;
    input_feed_typed(yard_keys.front());
    yard_keys.pop_front();
    return -1;
}

// Heading of the direction (dx, dy) in angle units, 0 up, clockwise. The
// offsets in whole pixels are made fixed-point by multiplying: a left shift
// of a negative number is undefined.
int heading_towards(world_pos dx, world_pos dy)
{
    fixed x = static_cast<fixed>(dx >> PIXEL_SHIFT) * 65536;
    fixed y = -static_cast<fixed>(dy >> PIXEL_SHIFT) * 65536;
    return fixtoi(fixatan2(x, y)) & 255;
}

enum planet_wish { ANY_OBJECT, ANY_SHIPYARD, CHEAP_CARGO, DEAR_CARGO };

planet_wish wish_of(key_command::wish where)
{
    return where == key_command::CHEAP_CARGO ? CHEAP_CARGO
         : where == key_command::DEAR_CARGO ? DEAR_CARGO : ANY_SHIPYARD;
}

bool planet_fits(const item *p, planet_wish wish)
{
    if (wish == ANY_OBJECT)
        return true;
    int price = cargo_price(static_cast<const planet *>(p));
    return wish == ANY_SHIPYARD ? price != 0 : wish == CHEAP_CARGO ? price == 1 : price > 1;
}

const item *nearest_in(const object_list *list, planet_wish wish)
{
    const item *best = nullptr;
    long long best_distance = 0;
    for (int i = 0; i < list->count; i++) {
        const item *p = list->items[i];
        if (!planet_fits(p, wish))
            continue;
        long long dx = wrap_diff(p->x, game_world->player->x) >> PIXEL_SHIFT;
        long long dy = wrap_diff(p->y, game_world->player->y) >> PIXEL_SHIFT;
        long long d = dx * dx + dy * dy;
        if (!best || d < best_distance) {
            best = p;
            best_distance = d;
        }
    }
    return best;
}

bool in_docking_range(planet_wish wish)
{
    const docking at = dock_at(*game_world->player, *game_world->planet_list);
    return at.price && planet_fits(at.where, wish);
}

// Holds the keys that turn the ship towards the target and thrust while it
// faces it and is slower than the distance allows (full thrust: always).
void steer_for(const item *target, bool full_thrust)
{
    world_pos dx = wrap_diff(target->x, game_world->player->x);
    world_pos dy = wrap_diff(target->y, game_world->player->y);
    int turn = ((heading_towards(dx, dy) - game_world->player->heading + 128) & 255) - 128;
    headless_hold(KEY_LEFT, turn < -3);
    headless_hold(KEY_RIGHT, turn > 3);
    long long distance = (std::llabs(dx) + std::llabs(dy)) >> PIXEL_SHIFT;
    long long speed = (std::llabs(game_world->player->vx) + std::llabs(game_world->player->vy)) >> (PIXEL_SHIFT - 4);
    long long allowed = distance < 48 ? 4 : distance / 2;   // sixteenths of a pixel per tick
    headless_hold(KEY_UP, std::abs(turn) < 20 && (full_thrust || speed < allowed));
}

struct key_script_error {
    int line;
    std::string text;
};

// Typed characters still waiting are kept.
void hold_only(const std::vector<int> &keys)
{
    for (int k = 1; k < KEY_MAX; k++)
        headless_hold(k, false);
    for (int k : keys)
        headless_hold(k, true);
}

// Plays one command; false when the game has ended.
bool play_command(const key_command &c)
{
    switch (c.what) {
    case key_command::PASS:
        for (long long i = 0; i < c.count; i++) {
            hold_only(c.keys);
            if (!headless_pass(c.ticks))
                return false;
        }
        break;
    case key_command::HUNT:
        for (long long i = 0; i < c.count; i++) {
            hold_only(c.keys);
            if (!destroyed(*game_world->player) && game_world->enemy_list->count)
                steer_for(nearest_in(game_world->enemy_list, ANY_OBJECT), false);
            if (!headless_pass(c.ticks))
                return false;
        }
        break;
    case key_command::TYPE:
        for (int typed : c.keys)
            headless_type(typed);
        break;
    case key_command::FLY:
    case key_command::RAM: {
        bool ram = c.what == key_command::RAM;
        planet_wish wish = ram ? ANY_OBJECT : wish_of(c.where);
        for (long long i = 0; i < c.count; i++) {
            if (!ram && in_docking_range(wish))
                break;
            hold_only(c.keys);
            if (!destroyed(*game_world->player))
                steer_for(nearest_in(game_world->planet_list, wish), ram);
            if (!headless_pass(c.ticks))
                return false;
        }
        if (!ram && !in_docking_range(wish))
            throw key_script_error{c.line, "fly: no such shipyard reached"};
        break;
    }
    case key_command::DOCK: {
        yard_keys.assign(c.keys.begin(), c.keys.end());
        hold_only({KEY_ENTER});
        headless_set_modal_input(shipyard_input);
        bool going_on = headless_pass(1);
        headless_set_modal_input(nullptr);
        headless_release_all();
        return going_on;
    }
    }
    return true;
}

int pilot_number(const std::string &name)
{
    for (int p = 0; p < 4; p++)
        if (name == preset_pilot_name(p))
            return p;
    return -1;
}

int make_recording(const char *keys_path, const char *out_path)
{
    std::string text;
    if (read_script_file(keys_path, &text) != SCRIPT_FILE_READ) {
        std::fprintf(stderr, "voidrake-replay: cannot open %s\n", printable_name(keys_path).c_str());
        return 2;
    }
    key_script script;
    std::string fault = read_key_script(text, &script);
    if (!fault.empty()) {
        std::fprintf(stderr, "voidrake-replay: %s: %s\n", printable_name(keys_path).c_str(), fault.c_str());
        return 2;
    }
    if (!headless_start(nullptr))
        return 2;
    check_output_at_exit("voidrake-replay");   // before Allegro's exit handler
    std::string script_text, script_name;
    int preset = script.pilot.empty() ? 0 : pilot_number(script.pilot);
    if (preset < 0) {
        if (read_script_file(script.pilot.c_str(), &script_text) != SCRIPT_FILE_READ) {
            std::fprintf(stderr, "voidrake-replay: %s: cannot be read as a pilot script\n",
                         printable_name(script.pilot).c_str());
            return 2;
        }
        script_name = script.pilot;
    }
    if (script.has_start)
        program_random.state = script.start;
    if (preset >= 0)
        headless_use_preset(preset);
    else
        headless_use_script(script_text.data(), script_text.size());
    if (!recording_open(out_path)) {
        std::fprintf(stderr, "voidrake-replay: cannot write %s: %s\n", printable_name(out_path).c_str(),
                     std::strerror(errno));
        return 2;
    }
    if (recording_path() != out_path)
        std::fprintf(stderr, "voidrake-replay: a game is recording into %s; this one is recorded into %s\n",
                     printable_name(out_path).c_str(), printable_name(recording_path()).c_str());
    recording_begin_game(preset, script_name.c_str(), script_text.data(), script_text.size());
    if (!headless_begin_game())
        return 2;
    int status = 0;
    try {
        for (const key_command &c : script.commands)
            if (!play_command(c))
                break;
    } catch (const key_script_error &e) {
        std::fprintf(stderr, "%s:%d: %s\n", printable_name(keys_path).c_str(), e.line, e.text.c_str());
        status = 1;
    }
    // A game that ended by itself has written its end; otherwise it ends here.
    recording_finish();
    if (!recording_fault().empty()) {
        std::fprintf(stderr, "voidrake-replay: %s\n", recording_fault().c_str());
        status = 2;
    } else {
        std::printf("%s: %ld ticks, damage %d, kills %d, money %d, cargo %d, mines %d\n",
                    printable_name(recording_path()).c_str(), headless_ticks(), game_world->player->damage,
                    game_world->player->kills, game_world->player->gear.money, game_world->player->gear.cargo, game_world->player->gear.mines);
    }
    headless_end_game();
    headless_stop();
    return status;
}

}  // namespace

int main(int argc, char **argv)
{
    check_output_at_exit("voidrake-replay");
    int answered = answer_help_or_version(argc, argv, "voidrake-replay", usage_text);
    if (answered >= 0)
        return answered;
    // A stop signal ends a playback at its next pass, with what it has
    // printed or recorded so far flushed.
    catch_stop_signals();
    const char *file = nullptr;
    int verify = 0, dump = 0, make = 0, watch = 0, watch_only = 0;
    watch_options watching;
    std::vector<const char *> operands;
    option_end end;
    for (int i = 1; i < argc; i++) {
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (end.ends_here(argv[i])) {
            continue;
        } else if (!end.is_option(argv[i])) {
            operands.push_back(argv[i]);
        } else if (!std::strcmp(argv[i], "--verify")) {
            verify = -1;
        } else if (!std::strcmp(argv[i], "--dump")) {
            dump = -1;
        } else if (!std::strcmp(argv[i], "--make")) {
            make = -1;
        } else if (!std::strcmp(argv[i], "--watch")) {
            watch = -1;
        } else if (!std::strcmp(argv[i], "--paused")) {
            watching.paused = true;
            watch_only = -1;
        } else if (!std::strcmp(argv[i], "--quit-at-end")) {
            watching.quit_at_end = true;
            watch_only = -1;
        } else if (!std::strcmp(argv[i], "--speed")) {
            if (!value || !parse_speed(value, &watching.speed))
                return bad_usage("voidrake-replay", usage_text, "--speed is 0.25 to 16, or max");
            watch_only = -1;
            i++;
        } else if (!std::strcmp(argv[i], "--start")) {
            if (!value || !parse_start_seconds(value, &watching.start_tick))
                return bad_usage("voidrake-replay", usage_text, "--start is a number of seconds");
            watch_only = -1;
            i++;
        } else {
            return usage();
        }
    }
    if (make) {
        if (verify || dump || watch || watch_only || operands.size() != 2)
            return usage();
        return make_recording(operands[0], operands[1]);
    }
    if (operands.size() == 1)
        file = operands[0];
    if (!file || (watch && (verify || dump)))
        return usage();
    if (watch_only && !watch)
        return bad_usage("voidrake-replay", usage_text, "--speed, --start, --paused and --quit-at-end go with --watch");

    replay_record record;
    std::string error;
    if (!read_replay(file, &record, &error)) {
        std::fprintf(stderr, "voidrake-replay: %s: %s\n", printable_name(file).c_str(), error.c_str());
        return 2;
    }
    if ((verify || watch) && !record.has_end) {
        std::fprintf(stderr, "voidrake-replay: %s: the recording has no end hash to verify\n",
                     printable_name(file).c_str());
        return 2;
    }
    if (watch)
        return watch_replay(record, watching);
    if (!headless_start(nullptr))
        return 2;
    check_output_at_exit("voidrake-replay");   // before Allegro's exit handler

    verification v{&record, verify, dump};
    int played = play_replay(record, on_checkpoint, &v, &error);
    if (!played)
        std::printf("FAILED: %s\n", error.c_str());
    headless_stop();
    if (verify) {
        if (v.mismatches || !played) {
            std::printf("verify: %d of %d hashes differ\n", v.mismatches, v.compared);
            return 1;
        }
        std::printf("verify: all %d hashes match\n", v.compared);
    }
    return played ? 0 : 1;
}
END_OF_MAIN()
