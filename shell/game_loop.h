// One game: set-up, the passes of the loop, the end screen and clean-up.
#pragma once
#include <atomic>

#include "core/random.h"
#include "world/controls.h"
#include "world/game_state.h"
#include "world/world.h"

struct gene_pool;

// The game on screen: its world from game_setup to game_cleanup, null
// between games. Only the shell and the tools and tests above it name it;
// the layers below are handed the world.
extern world *game_world;

// The generator and the counters while no game holds them: the title's
// flames and the end screen draw from them, a game's world takes them at its
// start and hands them back when its loop ends, so the next game goes on
// from where the last one left the sequence.
extern random_generator program_random;
extern carried_counters program_counters;
// The state that decides how the next game plays: the running world's while
// it holds the generator, else the program's. Restoring sets the program's,
// and the running world's too while it holds them.
carried_state carried_state_now();
void restore_carried_state(const carried_state &state);
// Hands the generator and the counters back from the running world (once).
void hand_back_carried_state();

// Esc was held on the last tick the ship flew: the loop ends at the next
// pass. The shell's, from the controls; the world never sees it.
extern int quit_requested;

// Shared with the 50 Hz timer thread.
extern std::atomic<int> pending_ticks;
extern std::atomic<int> frozen;


enum { MAX_TICKS_PER_PASS = 32, GAME_TICKS_PER_SECOND = 50 };

// Who fills the gene pool before a game: the pilot dialog in the game, a
// preset in tests and headless tools. Returns nonzero when the pool is filled.
extern int (*pilot_chooser)(gene_pool *pool);

// Watches the game for a recording (shell/replay.h): told the ticks of
// every pass before the pass does anything. nullptr: not watched.
extern void (*pass_watcher)(int n);

void play_game();
void redraw_all();

// The 50 Hz timer handler: counts ticks unless frozen.
void game_tick();

// The parts of a game that need no timer, so that tests and headless tools
// can run passes themselves. game_setup chooses the pilot and populates the
// world; it returns 0 (having created nothing) when the pilot choice was
// cancelled. game_cleanup destroys everything a game created.
int game_setup();
void game_cleanup();

// The running world's step with the player's controls, and the quit they
// ask for; game_pass and headless play step the world only through it.
void step_game_world(const controls &c, int n);

// One pass of the loop with n elapsed ticks (the real loop takes them from
// the timer). Returns nonzero while the game goes on.
int game_pass(int n);

// Whether a pass with no elapsed tick, run now, would change the world or
// the picture, or act on an input: the live loop runs one only then.
int pass_without_tick_changes_something();

// The end-of-game screen with the kills and the money: drawn, faded in
// from the flash's white, and left with a key or a joystick button.
void end_of_game_screen();
