// voidrake-replay FILE [--verify] [--dump]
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
// --make plays a key script (below) headless and records the game into
// FILE, as the game does with VOIDRAKE_RECORD: this is how the golden
// replays of the tests are made without a player. A key script has one
// command a line ('#' starts a comment):
//     pilot NAME            a preset ("Novice" ... "Guru") or a script file
//     start HEX             the generator at the game's start (default: as
//                           the game leaves it after start-up)
//     pass TICKS COUNT KEY...   COUNT passes of TICKS ticks, the keys held
//     type TEXT             characters typed, one read per pass
//     fly TICKS LIMIT WHERE KEY...   steer for the nearest planet with a
//                           shipyard (WHERE: any, cheap: cargo sells for 1,
//                           dear: for more) until docking range (at most
//                           LIMIT passes), the keys held besides
//     ram TICKS LIMIT       full thrust at the nearest planet, over and over
//     hunt TICKS COUNT KEY...   COUNT passes steering for the nearest enemy,
//                           the keys held besides (SPACE fires)
//     dock KEY...           Enter held for one pass; in the shipyard the
//                           keys are typed one by one (UP DOWN B S ESC ...)
// Keys: A-Z, 0-9, UP DOWN LEFT RIGHT SPACE ENTER ESC.
#include <allegro.h>
#include <sys/stat.h>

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
#include "shell/state_hash.h"
#include "shell/stop_requests.h"
#include "tools/command_line.h"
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
    "       voidrake-replay --make KEYS FILE\n"
    "Plays a recorded game headless and prints the world's hashes.\n"
    "  --verify  status 0 when every stored hash matches, 1 when one does not\n"
    "  --dump    every hashed value at the end\n"
    "  --make    records the game a key script plays\n";

int usage()
{
    return bad_usage("voidrake-replay", usage_text, nullptr);
}

// ---- Key scripts -----------------------------------------------------------

struct key_name {
    const char *name;
    int scancode;
    int character;
};

const key_name named_keys[] = {
    {"UP", KEY_UP, 0},         {"DOWN", KEY_DOWN, 0},     {"LEFT", KEY_LEFT, 0},
    {"RIGHT", KEY_RIGHT, 0},   {"SPACE", KEY_SPACE, ' '}, {"ENTER", KEY_ENTER, '\r'},
    {"ESC", KEY_ESC, 27},
};

// The scancode and readkey value of a key name; 0 for an unknown one.
int key_of(const std::string &name, int *readkey_value)
{
    for (const key_name &k : named_keys)
        if (name == k.name) {
            *readkey_value = k.scancode << 8 | k.character;
            return k.scancode;
        }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        int scancode = KEY_A + (name[0] - 'A');
        *readkey_value = scancode << 8 | (name[0] - 'A' + 'a');
        return scancode;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        int scancode = KEY_0 + (name[0] - '0');
        *readkey_value = scancode << 8 | name[0];
        return scancode;
    }
    return 0;
}

int scancode_of_letter(char c)
{
    if (c >= 'a' && c <= 'z')
        return KEY_A + (c - 'a');
    if (c >= '0' && c <= '9')
        return KEY_0 + (c - '0');
    return c == ' ' ? KEY_SPACE : 0;
}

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

// Heading of the direction (dx, dy) in angle units, 0 up, clockwise.
int heading_towards(world_pos dx, world_pos dy)
{
    return fixtoi(fixatan2(itofix(dx >> PIXEL_SHIFT), itofix(-(dy >> PIXEL_SHIFT)))) & 255;
}

enum planet_wish { ANY_OBJECT, ANY_SHIPYARD, CHEAP_CARGO, DEAR_CARGO };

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
bool play_command(std::istringstream &words, const std::string &command, int line)
{
    std::vector<std::string> args;
    for (std::string w; words >> w;)
        args.push_back(w);
    auto number = [&](std::size_t i) {
        if (i >= args.size())
            throw key_script_error{line, command + ": a number is missing"};
        return std::atoi(args[i].c_str());
    };
    auto keys_from = [&](std::size_t first) {
        std::vector<int> keys;
        for (std::size_t i = first; i < args.size(); i++) {
            int typed = 0;
            int k = key_of(args[i], &typed);
            if (!k)
                throw key_script_error{line, "unknown key " + args[i]};
            keys.push_back(k);
        }
        return keys;
    };
    if (command == "pass") {
        int ticks = number(0), count = number(1);
        std::vector<int> keys = keys_from(2);
        for (int i = 0; i < count; i++) {
            hold_only(keys);
            if (!headless_pass(ticks))
                return false;
        }
    } else if (command == "hunt") {
        int ticks = number(0), count = number(1);
        std::vector<int> keys = keys_from(2);
        for (int i = 0; i < count; i++) {
            hold_only(keys);
            if (!destroyed(*game_world->player) && game_world->enemy_list->count)
                steer_for(nearest_in(game_world->enemy_list, ANY_OBJECT), false);
            if (!headless_pass(ticks))
                return false;
        }
    } else if (command == "type") {
        for (const std::string &word : args)
            for (char c : word)
                headless_type(scancode_of_letter(c) << 8 | c);
    } else if (command == "fly" || command == "ram") {
        int ticks = number(0), limit = number(1);
        bool ram = command == "ram";
        planet_wish wish = ANY_OBJECT;
        if (!ram) {
            const std::string where = args.size() > 2 ? args[2] : "";
            wish = where == "any" ? ANY_SHIPYARD : where == "cheap" ? CHEAP_CARGO
                 : where == "dear" ? DEAR_CARGO : ANY_OBJECT;
            if (wish == ANY_OBJECT)
                throw key_script_error{line, "fly: say any, cheap or dear"};
        }
        std::vector<int> keys = keys_from(ram ? 2 : 3);
        for (int i = 0; i < limit; i++) {
            if (!ram && in_docking_range(wish))
                break;
            hold_only(keys);
            if (!destroyed(*game_world->player))
                steer_for(nearest_in(game_world->planet_list, wish), ram);
            if (!headless_pass(ticks))
                return false;
        }
        if (!ram && !in_docking_range(wish))
            throw key_script_error{line, "fly: no such shipyard reached"};
    } else if (command == "dock") {
        yard_keys.clear();
        for (std::size_t i = 0; i < args.size(); i++) {
            int typed = 0;
            if (!key_of(args[i], &typed))
                throw key_script_error{line, "unknown key " + args[i]};
            yard_keys.push_back(typed);
        }
        hold_only({KEY_ENTER});
        headless_set_modal_input(shipyard_input);
        bool going_on = headless_pass(1);
        headless_set_modal_input(nullptr);
        headless_release_all();
        return going_on;
    } else {
        throw key_script_error{line, "unknown command " + command};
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
    // Only a plain file: a named pipe would wait for a writer for ever.
    struct stat info;
    std::ifstream in;
    if (stat(keys_path, &info) == 0 && S_ISREG(info.st_mode))
        in.open(keys_path);
    if (!in.is_open()) {
        std::fprintf(stderr, "voidrake-replay: cannot open %s\n", printable_name(keys_path).c_str());
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find('#')));
    if (!headless_start(nullptr))
        return 2;

    // The pilot and the start come before the first pass.
    std::string script_text, script_name;
    int preset = 0;
    std::size_t first_play = 0;
    for (; first_play < lines.size(); first_play++) {
        std::istringstream words(lines[first_play]);
        std::string command, arg;
        if (!(words >> command))
            continue;
        if (command == "pilot" && (words >> arg)) {
            preset = pilot_number(arg);
            if (preset < 0) {
                if (read_script_file(arg.c_str(), &script_text) != SCRIPT_FILE_READ) {
                    std::fprintf(stderr, "voidrake-replay: %s: cannot be read as a pilot script\n", printable_name(arg).c_str());
                    return 2;
                }
                script_name = arg;
            }
        } else if (command == "start" && (words >> arg)) {
            program_random.state = std::strtoull(arg.c_str(), nullptr, 16);
        } else {
            break;
        }
    }
    if (preset >= 0)
        headless_use_preset(preset);
    else
        headless_use_script(script_text.data(), script_text.size());
    if (!recording_open(out_path)) {
        std::fprintf(stderr, "voidrake-replay: cannot write %s\n", printable_name(out_path).c_str());
        return 2;
    }
    recording_begin_game(preset, script_name.c_str(), script_text.data(), script_text.size());
    if (!headless_begin_game())
        return 2;
    int status = 0;
    try {
        for (std::size_t i = first_play; i < lines.size(); i++) {
            std::istringstream words(lines[i]);
            std::string command;
            if ((words >> command) && !play_command(words, command, static_cast<int>(i + 1)))
                break;
        }
    } catch (const key_script_error &e) {
        std::fprintf(stderr, "%s:%d: %s\n", printable_name(keys_path).c_str(), e.line, e.text.c_str());
        status = 1;
    }
    // A game that ended by itself has written its end; otherwise it ends here.
    recording_finish();
    std::printf("%s: %ld ticks, damage %d, kills %d, money %d, cargo %d, mines %d\n", printable_name(out_path).c_str(),
                headless_ticks(), game_world->player->damage, game_world->player->kills, game_world->player->gear.money, game_world->player->gear.cargo,
                game_world->player->gear.mines);
    headless_end_game();
    headless_stop();
    return status;
}

}  // namespace

int main(int argc, char **argv)
{
    int answered = answer_help_or_version(argc, argv, "voidrake-replay", usage_text);
    if (answered >= 0)
        return answered;
    // A stop signal ends a playback at its next pass, with what it has
    // printed or recorded so far flushed.
    catch_stop_signals();
    const char *file = nullptr;
    int verify = 0, dump = 0, make = 0;
    std::vector<const char *> operands;
    option_end end;
    for (int i = 1; i < argc; i++) {
        if (end.ends_here(argv[i]))
            continue;
        if (!end.is_option(argv[i]))
            operands.push_back(argv[i]);
        else if (!std::strcmp(argv[i], "--verify"))
            verify = -1;
        else if (!std::strcmp(argv[i], "--dump"))
            dump = -1;
        else if (!std::strcmp(argv[i], "--make"))
            make = -1;
        else
            return usage();
    }
    if (make) {
        if (verify || dump || operands.size() != 2)
            return usage();
        return make_recording(operands[0], operands[1]);
    }
    if (operands.size() == 1)
        file = operands[0];
    if (!file)
        return usage();

    replay_record record;
    std::string error;
    if (!read_replay(file, &record, &error)) {
        std::fprintf(stderr, "voidrake-replay: %s: %s\n", printable_name(file).c_str(), error.c_str());
        return 2;
    }
    if (verify && !record.has_end) {
        std::fprintf(stderr, "voidrake-replay: %s: the recording has no end hash to verify\n",
                     printable_name(file).c_str());
        return 2;
    }
    if (!headless_start(nullptr))
        return 2;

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
