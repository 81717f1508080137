#include "shell/startup.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cockpit/music.h"
#include "cockpit/sound_effects.h"
#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "pilots/script_parser.h"
#include "shell/background_rounds.h"
#include "shell/datafile_check.h"
#include "shell/datafile_path.h"
#include "shell/datafile_scan.h"
#include "shell/display.h"
#include "shell/game_loop.h"
#include "shell/input.h"
#include "shell/palette_fade.h"
#include "shell/pictures.h"
#include "shell/pilot_dialog.h"
#include "shell/quiet_stderr.h"
#include "shell/stop_requests.h"
#include "shell/title_screen.h"
#include "world/sprites.h"


namespace {

// Start-up's progress, shown on the console while the pictures are made.
void say(const char *text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

const char sound_error[] = "Error setting up sound hardware (check sound.cfg settings)\n";
const char data_file_error[] = "Fatal error loading voidrake.dat!\n";
const char graphics_error[] = "Error setting graphics mode\n";
const char back_buffer_error[] = "Error creating the back buffer (out of memory)\n";
const char no_sound_note[] = "voidrake: no sound device could be opened; playing without sound\n";
const char no_display_error[] =
    "voidrake: Allegro could not start: no X display could be opened (is DISPLAY set?)\n";

// Allegro's exit handler, registered by allegro_init, puts the machine back.
// The message goes to standard error and is shown too, in a window under X:
// a player who started the game from a menu sees no console.
[[noreturn]] void stop_with(const char *message)
{
    std::fputs(message, stderr);
    allegro_message("%s", message);
    std::exit(1);
}

void console(const char *text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void start_allegro()
{
    catch_stop_signals();
    use_sleeping_background_rounds();
    // Without an X display allegro_init fails with no system driver and no
    // message, and install_timer would then crash: say why here and stop.
    if (allegro_init() != 0) {
        std::fputs(no_display_error, stderr);
        std::exit(1);
    }
    catch_stop_signals();
    // What the game prints is only news: a reader that has gone away (a
    // closed pipe) must not end the game, so a write to it just fails.
    signal(SIGPIPE, SIG_IGN);
    watch_the_display();
    install_keyboard();
    input_listen();
    install_timer();
}

// Allegro's MIDI synthesizer looks for patches.dat beside the program under
// the name get_executable_name gives, which reads every byte of the path as
// Latin-1: installed in a directory named with a non-ASCII letter under a
// UTF-8 locale, it looked in a directory that does not exist and the tunes
// went silent. An installed game keeps the patch set beside its data file,
// where Allegro does not look at all. In both cases, when the player's
// configuration names no patch set, the one beside the data file is named
// for it. (Under LANG=C Allegro's own search finds the file beside the
// executable, and a configured name would not be: it tests the name as given
// but opens it converted.)
void name_the_patches_beside_the_data_file()
{
    if (get_config_string("sound", "patches", nullptr))
        return;
    std::string executable = executable_path();
    std::string data_file = data_file_for(executable);
    std::vector<char> allegro_name(LONGEST_FILE_NAME + 2, '\0');
    get_executable_name(allegro_name.data(), static_cast<int>(allegro_name.size()));
    if (data_file.empty() ||
        (executable == allegro_name.data() && data_file == data_file_beside(executable)))
        return;
    std::string patches = path_beside(data_file, "patches.dat");
    struct stat info;
    if (patches.find_first_of("\r\n") != std::string::npos ||
        stat(native_file_name(patches).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    // Kept for the life of the program, as the configuration it overrides.
    static std::string settings;
    settings = "[sound]\npatches = " + patches + "\n";
    override_config_data(settings.c_str(), static_cast<int>(settings.size()));
}

void start_sound()
{
    name_the_patches_beside_the_data_file();
    // Without a sound device every driver Allegro tries writes its own lines
    // of complaint (ALSA alone a dozen and more) before the silent driver is
    // taken. They are held back, and the player reads one line instead;
    // with a device anything said is passed on.
    quiet_standard_error quiet;
    // With our MIDI patch set beside the executable but no digital device,
    // Allegro's software synthesizer finds no voices and the whole install
    // fails, where without the patches it would succeed silently. The game
    // plays without music, so only a failure of digital sound is fatal.
    prepare_sound_mixer();
    bool started = install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0 ||
                   install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    bool silent = started && digi_driver && digi_driver->id == DIGI_NONE;
    if (silent) {
        quiet.drop();
        std::fputs(no_sound_note, stderr);
    } else {
        quiet.pass_on();
    }
    if (!started)
        stop_with(sound_error);
    // Tunes are only worth starting through a real MIDI driver.
    music_ready = midi_driver && midi_driver->id != MIDI_NONE ? -1 : 0;
}

void start_joystick()
{
    // Allegro on Linux reports success with no joystick at all: only the
    // count tells whether one is there.
    if (install_joystick(JOY_TYPE_AUTODETECT) == 0 && num_joysticks > 0)
        console("\nJoystick detected");
    else
        console("\nJoystick not present");
}

void load_game_data()
{
    std::string executable = executable_path();
    std::string path = data_file_for(executable);
    if (path.empty()) {
        std::fprintf(stderr, "voidrake.dat: %s\n", data_file_path_fault(executable).c_str());
        stop_with(data_file_error);
    }
    // The name as the file system has it: under LANG=C Allegro's text of a
    // non-ASCII name is not its bytes.
    std::printf("\nLoading %s\n", native_file_name(path).c_str());
    std::fflush(stdout);
    // Allegro's loader crashes on a damaged file instead of failing: it is
    // handed only what the walk has found whole.
    std::string damage;
    art.data = load_whole_datafile(path.c_str(), damage);
    if (!art.data) {
        std::fprintf(stderr, "voidrake.dat: %s\n", damage.c_str());
        stop_with(data_file_error);
    }
    // A file that parses but lacks an object, or holds the wrong kind at a
    // number, is as unusable as a missing one: the game would crash later.
    std::string fault = data_file_fault(art.data);
    if (!fault.empty()) {
        std::fprintf(stderr, "voidrake.dat: %s\n", fault.c_str());
        unload_datafile(art.data);
        art.data = nullptr;
        stop_with(data_file_error);
    }
}

void enter_graphics_mode()
{
    // The console's text fades to black where a text mode has a palette of
    // the game's. Under X it has none (the console is another program's
    // window, which Allegro's palette never reaches): the fade would change
    // nothing shown and only hold the title back by a third of a second.
    if (gfx_driver)
        fade_out_answering_stops(6);
    if (!open_display()) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        stop_with(graphics_error);
    }
    back_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!back_buffer) {
        close_display();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        stop_with(back_buffer_error);
    }
}

// The progress of the picture preparation is where start-up hears a signal.
void say_or_stop(const char *text)
{
    say(text);
    end_if_signalled();
}

void start_up()
{
    start_allegro();
    start_sound();
    start_joystick();
    end_if_signalled();
    load_game_data();
    end_if_signalled();
    prepare_sprites(program_random, say_or_stop);
    enter_graphics_mode();
}

void shut_down()
{
    destroy_bitmap(back_buffer);
    back_buffer = nullptr;
    release_sprites();
    close_display();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    end_if_signalled();   // a game told to stop says no farewell
    // On the console, where the game was started from: allegro_message
    // would open a window under X and wait for a click before the end.
    console(static_cast<const char *>(data_object(DAT_FAREWELL_TEXT)));
    unload_datafile(art.data);
    art.data = nullptr;
    allegro_exit();
}

}

int run_voidrake()
{
    start_up();
    while (title_screen())
        play_game();
    shut_down();
    return 0;
}

void start_game_sound() { start_sound(); }
