// Playing the world without a window or a timer: for replays, the pilot
// arena, soak runs and benchmarks.
//
// Allegro runs under its "none" system driver; the data file is loaded and
// the picture sets are prepared exactly as at start-up (so the generator
// stands where the game's does before its first title screen); memory
// bitmaps stand in for the screen and `back_buffer`; input is fed. Passes are
// the game's own game_pass, so everything a pass does is done, drawing
// included, but nothing waits: no timer, no retrace, no palette shown.
//
// Usage:
//
//     if (!headless_start(nullptr))        // Allegro, voidrake.dat, sprites
//         return 1;                        //   (the reason is on stderr)
//     headless_use_preset(3);              // "Guru"; or headless_use_script
//     if (!headless_begin_game())          // game_setup with that pilot
//         return 1;
//     headless_hold(KEY_UP, true);         // held from the next pass on
//     headless_type(KEY_C << 8 | 'c');     // typed during the next pass
//     while (headless_pass(4)) { ... }     // one pass of 4 ticks (0 to 32)
//     headless_end_game();                 // game_cleanup
//     headless_stop();
//
// A pass with 33 or more ticks is the game's too-slow stop, as in the game.
// Modal loops inside a pass (pause, shipyard, the too-slow stop) refresh the
// input many times; by default those refreshes find a way out (everything
// let go, then Space held and typed, alternately), so a soak that presses P
// or docks never hangs. headless_set_modal_input scripts those refreshes
// (the shipyard's keys, say); headless_set_input_hook takes over every one.
// headless_world_pass runs just the world's part of a pass, undrawn.
#pragma once
#include <cstddef>
#include <cstdint>

// Brings up Allegro without a window, loads the data file (nullptr: the
// VOIDRAKE_DAT environment variable, else voidrake.dat beside the running
// executable), vets it as start-up does and prepares the picture sets
// without a word of progress. Nonzero on success; on
// failure a message is on stderr and nothing needs undoing. What a test
// binary has brought up already (Allegro, the data, the sprites) is used as
// it is and left in place by headless_stop.
int headless_start(const char *data_path);
void headless_stop();

// The pilot of the next game: a preset 0..3 ("Novice", "Pilot", "Master",
// "Guru"), or a script text parsed by the game's parser (the text is copied;
// a parse error is printed on stderr and the game cannot begin). Every
// headless_start sets it back to the default, preset 0.
void headless_use_preset(int preset);
void headless_use_script(const char *text, std::size_t length);
// Or a pool filled by the caller's own function (the arena mixes scripts);
// it returns nonzero when the pool is filled, as the game's pilot choice.
struct gene_pool;
void headless_use_chooser(int (*fill)(gene_pool *pool));

// game_setup with the pilot above and fed input (everything released).
// Returns 0 when the pilot could not be used; nothing has been created then.
int headless_begin_game();
// One pass with that many ticks; nonzero while the game goes on (Esc held
// on a tick, or the player's final explosion finished, end it, as does a
// pass of more than 32 ticks).
int headless_pass(int ticks);
// The world's part of a pass only: the input refreshed, world_step(ticks),
// the world's events handed on (and so the queue emptied, also of steps the
// caller ran itself) and one enemy added when the list holds 15 or fewer,
// but nothing drawn,
// no commands, no end-of-game check, no flash shown. For the arena and the
// benchmarks, which need the world as the game runs it and nothing else.
void headless_world_pass(int ticks);
// Ends the game whatever its state: game_cleanup, input back to released.
void headless_end_game();

// Input for the passes to come. Held keys and joystick controls stay as set
// until changed; typed values (readkey form: scancode << 8 | character) are
// delivered at the start of the next pass, one of them read per pass.
void headless_hold(int scancode, bool down);
void headless_hold_joy(int control, bool down);   // a joy_control
void headless_type(int readkey_value);
void headless_release_all();

// Takes over every input refresh: called with pass_start nonzero for the
// refresh at the start of a pass and 0 for those of a modal loop inside it.
// The hook sets the fed state itself (input_feed_key, input_feed_joy,
// input_feed_typed of shell/input.h); the held state above is then not
// applied. nullptr restores the default behaviour.
void headless_set_input_hook(void (*hook)(int pass_start));

// Input for the refreshes of modal loops only (pause, shipyard, too-slow
// stop), with their number within the pass (0 for the first). The hook sets
// the fed state itself and returns nonzero, or returns 0 to leave that
// refresh to the default way out. The pass-start refreshes keep the held
// state above. nullptr: the default way out for all of them.
void headless_set_modal_input(int (*hook)(int nested_in_pass));

// The controls the last headless_world_pass read (nothing held before the
// first), for a tool that steps the world itself between passes.
struct controls;
const controls &headless_last_controls();

// Refreshes of modal loops in the current game so far, and ticks simulated.
long headless_nested_refreshes();
long headless_ticks();

// Whether the driver has been started (the screen stand-ins exist).
int headless_running();
// The memory bitmap the passes show their pictures on, in place of
// `screen`, which headless play leaves alone; nullptr when not started.
struct BITMAP;
BITMAP *headless_display();
