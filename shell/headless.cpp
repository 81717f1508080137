/*
 * Runs games without a visible display or a timer: drawing goes to two memory bitmaps, input comes
 * from state kept here, and the caller says how many ticks pass. The order is headless_start,
 * headless_begin_game, any number of passes, headless_end_game, headless_stop. headless_pass runs
 * the game loop's whole pass, headless_world_pass only the input, the world step and its events.
 * While a game runs, input refreshes are answered by feed_refresh, which tells the one that opens
 * a pass from those made by modal loops inside it. All state is file-wide, so there is one game at
 * a time.
 */
#include "shell/headless.h"

#include <allegro.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "cockpit/radar.h"
#include "cockpit/screen_update.h"
#include "cockpit/sound_effects.h"
#include "core/game_data.h"
#include "core/random.h"
#include "pilots/alien.h"
#include "pilots/gene.h"
#include "pilots/script_parser.h"
#include "shell/datafile_check.h"
#include "shell/datafile_path.h"
#include "shell/datafile_scan.h"
#include "shell/display.h"
#include "shell/game_loop.h"
#include "shell/input.h"
#include "shell/pictures.h"
#include "shell/pilot_dialog.h"
#include "world/controls.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/sprites.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {

bool started = false;
bool own_data = false;       // loaded here, so unloaded at the stop
bool own_sprites = false;
bool in_game = false;
BITMAP *memory_screen = nullptr;
BITMAP *memory_back_buffer = nullptr;
BITMAP *saved_back_buffer = nullptr;

int pilot_preset = 0;
bool pilot_is_script = false;
int (*pilot_filler)(gene_pool *) = nullptr;
std::string pilot_script;

input_frame held_state;            // what the next pass-start refresh shows
std::deque<int> typed_for_next_pass;
void (*input_hook)(int pass_start) = nullptr;
int (*modal_hook)(int nested_in_pass) = nullptr;
bool pass_starting = false;
int nested_in_pass = 0;
long nested_refreshes = 0;
long ticks_simulated = 0;
controls last_controls;            // read by the last headless_world_pass

std::string data_file_of_executable()
{
    // Under the "none" system driver Allegro cannot name the executable,
    // so ask the kernel.
    char buffer[PATH_MAX + 1];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return "voidrake.dat";
    std::string executable(buffer, static_cast<std::size_t>(length));
    std::string path = data_file_for(executable);
    return path.empty() ? path_beside(executable, "voidrake.dat") : path;
}

int load_data(const char *data_path)
{
    std::string path;
    if (data_path)
        path = data_path;
    else if (const char *from_environment = std::getenv("VOIDRAKE_DAT"))
        path = from_environment;
    else
        path = data_file_of_executable();
    std::string damage;
    art.data = load_whole_datafile(path.c_str(), damage);
    if (!art.data) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), damage.c_str());
        return 0;
    }
    // A file can be whole and still lack what the game needs, so the loaded objects get this
    // second check; on a fault they are unloaded and art.data is nulled, leaving a later start
    // free to load again.
    std::string fault = data_file_fault(art.data);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), fault.c_str());
        unload_datafile(art.data);
        art.data = nullptr;
        return 0;
    }
    return -1;
}


void print_pilot_alert(const char *line1, const char *line2, const char *line3, const char *)
{
    std::fprintf(stderr, "pilot: %s %s %s\n", line1 ? line1 : "", line2 ? line2 : "",
                 line3 ? line3 : "");
}

gene_pool *game_pool = nullptr;   // the running game's, for topping up enemies

// A chooser wins over a script, and a script over the preset. headless_use_chooser leaves the
// other two settings alone, so giving it nullptr returns to whichever was chosen before.
int fill_pool(gene_pool *pool)
{
    if (pilot_filler)
        return pilot_filler(pool);
    if (!pilot_is_script)
        return load_preset_pilot(pool, pilot_preset);
    script_error error;
    int parsed = parse_script(pool, pilot_script.data(), pilot_script.size(), &error);
    if (!parsed)
        std::fprintf(stderr, "pilot script: error at line %d: %s\n", error.line, error.text);
    return parsed;
}

// Stands in for pilot_chooser during game_setup and keeps the pool's address, which
// headless_world_pass needs for new enemies. The pool still belongs to the game loop.
int headless_pilot_choice(gene_pool *pool)
{
    int filled = fill_pool(pool);
    game_pool = filled ? pool : nullptr;
    return filled;
}

// A modal loop (pause, shipyard, too-slow stop) waits for keys to be let go
// and then for Space; alternating the two gets out of every one of them.
void find_the_way_out()
{
    // Odd counts only let go and even ones press Space too, so a loop waiting for either sees it
    // within two refreshes.
    input_feed_release_all();
    if (nested_refreshes % 2 == 0) {
        input_feed_key(KEY_SPACE, true);
        // Packed as readkey returns it: scancode in the high byte, character in the low one.
        input_feed_typed(KEY_SPACE << 8 | ' ');
    }
}

void feed_refresh()
{
    int pass_start = pass_starting ? -1 : 0;
    // Cleared at once, so only the first refresh of a pass counts as its start and later ones in
    // the same pass count as nested.
    pass_starting = false;
    if (pass_start)
        nested_in_pass = 0;
    else
        nested_refreshes++;
    // With a hook set, the held keys, the typed queue and the modal handling below are all
    // bypassed; the hook must feed everything.
    if (input_hook) {
        input_hook(pass_start);
        return;
    }
    if (!pass_start) {
        // The hook gets 0 at the first nested refresh of a pass, then 1, 2 and so on. Returning 0
        // leaves that refresh to the default way out.
        if (!modal_hook || !modal_hook(nested_in_pass))
            find_the_way_out();
        nested_in_pass++;
        return;
    }
    // Held keys stay down from pass to pass until changed, while typed ones are delivered once.
    input_feed_frame(held_state);
    while (!typed_for_next_pass.empty()) {
        input_feed_typed(typed_for_next_pass.front());
        typed_for_next_pass.pop_front();
    }
}

}  // namespace

int headless_start(const char *data_path)
{
    if (started)
        return -1;
    // A test binary may have brought up Allegro, the data file and the
    // sprites already; they are used as they are.
    if (!system_driver && install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "cannot start Allegro\n");
        return 0;
    }
    set_color_depth(8);
    if (!art.data) {
        if (!load_data(data_path))
            return 0;
        own_data = true;
    }
    if (!art.ship_idle_images) {
        prepare_sprites(program_random);
        own_sprites = true;
    }
    set_pilot_alert_handler(print_pilot_alert);
    headless_use_preset(0);   // each run starts from the default, whatever the last one chose

    memory_screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    memory_back_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear(memory_screen);
    clear(memory_back_buffer);
    // Kept so that headless_stop can give a program that had its own back buffer the same one
    // again.
    saved_back_buffer = back_buffer;
    back_buffer = memory_back_buffer;
    show_game_on(memory_screen);
    started = true;
    return -1;
}

void headless_stop()
{
    if (!started)
        return;
    // The game is ended first, while the bitmaps, sprites and data it was set up with still exist.
    if (in_game)
        headless_end_game();
    input_feed(nullptr);
    show_game_on(nullptr);
    back_buffer = saved_back_buffer;
    destroy_bitmap(memory_screen);
    destroy_bitmap(memory_back_buffer);
    memory_screen = memory_back_buffer = nullptr;
    if (own_sprites)
        release_sprites();
    if (own_data) {
        unload_datafile(art.data);
        art.data = nullptr;
    }
    own_sprites = own_data = false;
    set_pilot_alert_handler(nullptr);
    started = false;
}

int headless_running() { return started ? -1 : 0; }

BITMAP *headless_display() { return memory_screen; }

void headless_use_preset(int preset)
{
    pilot_filler = nullptr;
    pilot_is_script = false;
    pilot_preset = preset;
}

void headless_use_script(const char *text, std::size_t length)
{
    pilot_filler = nullptr;
    pilot_is_script = true;
    // The text is copied, so the caller's buffer need not outlive the call; it is parsed when a
    // game begins.
    pilot_script.assign(text, length);
}

void headless_use_chooser(int (*fill)(gene_pool *pool)) { pilot_filler = fill; }

int headless_begin_game()
{
    if (!started || in_game)
        return 0;
    // Keys held or typed before this call are dropped; feed a game's input after it has begun.
    headless_release_all();
    input_feed(feed_refresh);
    nested_refreshes = 0;
    ticks_simulated = 0;
    last_controls = controls{};
    // The chooser is swapped only for the set-up and put back even when that fails, so games
    // started elsewhere keep theirs.
    int (*saved_chooser)(gene_pool *) = pilot_chooser;
    pilot_chooser = headless_pilot_choice;
    int ready = game_setup();
    pilot_chooser = saved_chooser;
    if (!ready) {
        input_feed(nullptr);
        return 0;
    }
    in_game = true;
    return -1;
}

int headless_pass(int ticks)
{
    if (!in_game)
        return 0;
    pass_starting = true;
    int going_on = game_pass(ticks);
    // game_pass returns before any refresh when the game is already over or quit; a flag left set
    // would make a later refresh look like a pass start.
    pass_starting = false;
    // A pass of more than 32 ticks stops the game without stepping the world, so its ticks are not
    // counted.
    if (ticks > 0 && ticks <= MAX_TICKS_PER_PASS && going_on)
        ticks_simulated += ticks;
    return going_on;
}

// Draws nothing, handles no commands and does not say whether the game is over; the caller must
// look at the world for that. The 32-tick limit of game_pass does not apply here.
void headless_world_pass(int ticks)
{
    if (!in_game)
        return;
    pass_starting = true;
    input_refresh();
    last_controls = read_controls();
    pass_starting = false;
    if (ticks > 0) {
        step_game_world(last_controls, ticks);
        ticks_simulated += ticks;
    }
    // Also the events of steps a tool ran itself, which would otherwise pile up.
    play_world_events(*game_world);
    world &w = *game_world;
    // Same rule as game_pass: at most one new enemy per pass, while fewer than 16 are left.
    if (w.enemy_list->count <= 15)
        list_add_random(w, w.enemy_list, new alien(w, game_pool), w.player);
}

void headless_end_game()
{
    if (!in_game)
        return;
    // game_cleanup deletes the pool, so the borrowed pointer is dropped first.
    game_pool = nullptr;
    game_cleanup();
    in_game = false;
    input_feed(nullptr);
    headless_release_all();
}

void headless_hold(int scancode, bool down)
{
    // Codes outside 1 to KEY_MAX - 1 are ignored, which keeps the write inside the array.
    if (scancode > 0 && scancode < KEY_MAX)
        held_state.held[scancode] = down;
}

void headless_hold_joy(int control, bool down)
{
    if (control >= 0 && control < JOY_CONTROLS)
        held_state.joy[control] = down;
}

void headless_type(int readkey_value) { typed_for_next_pass.push_back(readkey_value); }

void headless_release_all()
{
    std::memset(&held_state, 0, sizeof held_state);
    typed_for_next_pass.clear();
}

void headless_set_input_hook(void (*hook)(int pass_start)) { input_hook = hook; }

void headless_set_modal_input(int (*hook)(int nested_in_pass)) { modal_hook = hook; }

long headless_nested_refreshes() { return nested_refreshes; }
const controls &headless_last_controls() { return last_controls; }
long headless_ticks() { return ticks_simulated; }
