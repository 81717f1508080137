// All player input passes through here: held keys, typed characters and
// joystick 0. The game reads a snapshot that input_refresh() takes, so all
// ticks of one pass see the same keys. Tests, soaks and replays switch the
// module to a fed source and decide themselves what is held and typed.
#pragma once
#include <allegro.h>

#include "world/controls.h"

enum joy_control { JOY_LEFT, JOY_RIGHT, JOY_UP, JOY_DOWN, JOY_BUTTON0, JOY_BUTTON1, JOY_CONTROLS };

struct input_frame {
    unsigned char held[KEY_MAX];
    unsigned char joy[JOY_CONTROLS];
};

// Takes a new snapshot: polls the joystick and copies key[] (live), or asks
// the feeder for the next state (fed). Call it at the start of each pass and
// on every turn of a loop that waits for keys.
void input_refresh();

// On the main flow: a press of the window's close button becomes a short
// press of Esc. input_refresh() does this itself, after ending the game if
// a stop signal has come (shell/stop_requests.h).
void input_answer_close_request();

// Waiting without a look every millisecond. input_listen(), once the
// keyboard is installed, has every key event wake a waiting input_wait();
// input_wake() wakes it too, from any thread or a signal handler (the game
// and title timers call it on each tick, the stop requests on theirs).
// input_wait() rests until woken, 20 ms at most (5 with a joystick, which
// only polling can read). Fed input, or none listened to: rest(1), as the
// headless tools' loops expect.
void input_listen();
void input_wake();
void input_wait();

// Whether input_refresh() would now find something new: other keys or
// joystick controls than the last snapshot shows, a typed character, a stop
// signal or the close button. Takes no snapshot and tells no watcher, so a
// loop that idles may ask as often as it likes. Fed input always has news:
// only its feeder knows what comes next.
bool input_news();

bool key_held(int scancode);
bool joy_held(joy_control control);
bool typed_ready();          // keypressed()
int typed_read();            // readkey(): scancode in the high byte, character in the low byte
void typed_clear();          // clear_keybuf()

const input_frame &input_current();

// The ship's controls in the current snapshot: arrows or joystick to turn
// and thrust, Space or button 0 to fire, 1 to 6 to choose a weapon, Esc to
// quit.
controls read_controls();

// Fed input. While a feeder is installed, the keyboard and joystick are not
// read at all; input_refresh() calls the feeder, which may change the fed
// state with the calls below. Passing nullptr returns to live input.
void input_feed(void (*feeder)());
bool input_is_fed();
void input_feed_key(int scancode, bool down);
void input_feed_joy(joy_control control, bool down);
void input_feed_frame(const input_frame &frame);   // every key and control as the frame holds them
void input_feed_typed(int readkey_value);
void input_feed_release_all();   // releases every key and control, empties the typed queue

// Watching the input as the game takes it, for recording a game: refreshed
// is told every snapshot just taken (live or fed), typed every value that
// typed_read hands out. nullptr for either: not watched.
void input_watch(void (*refreshed)(const input_frame &frame), void (*typed)(int readkey_value));

// For replays: while fed, typed values can also come from a source that is
// asked at the moment the game reads, after the fed queue is empty; it
// answers with take 0 whether a value is ready (nonzero) and with take 1
// hands it out. So a value read just after a typed_clear() is not lost, as
// it would be from the queue. nullptr: no source.
void input_feed_typed_source(int (*source)(int take));
