#include "shell/input.h"

#include <semaphore.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>

#include "shell/stop_requests.h"
#include "world/weapon_table.h"

namespace {
input_frame current;
void (*active_feeder)() = nullptr;
std::deque<int> fed_typed;
void (*refresh_watcher)(const input_frame &) = nullptr;
void (*typed_watcher)(int) = nullptr;
int (*typed_source)(int take) = nullptr;

// Long enough for a game tick and a title frame to see the key, short
// enough to be over before the next screen reads it.
const std::chrono::milliseconds close_press_length{100};
std::chrono::steady_clock::time_point escape_held_until;

// Posted whenever the input may have changed or a timer has ticked: from
// Allegro's keyboard thread, the timer thread and a signal handler, so only
// sem_post is done there.
sem_t news_posted;
volatile bool news_ready = false;
enum { LONGEST_LOOK_MS = 20, JOYSTICK_LOOK_MS = 5 };

void on_key_event(int) { input_wake(); }
END_OF_FUNCTION(on_key_event)

void read_live(input_frame &frame)
{
    poll_joystick();
    for (int k = 0; k < KEY_MAX; k++)
        frame.held[k] = key[k] ? 1 : 0;   // a pressed key reads -1 in key[]
    if (std::chrono::steady_clock::now() < escape_held_until)
        frame.held[KEY_ESC] = 1;
    const JOYSTICK_INFO &j = joy[0];
    bool present = num_joysticks > 0;
    frame.joy[JOY_LEFT] = present && j.stick[0].axis[0].d1;
    frame.joy[JOY_RIGHT] = present && j.stick[0].axis[0].d2;
    frame.joy[JOY_UP] = present && j.stick[0].axis[1].d1;
    frame.joy[JOY_DOWN] = present && j.stick[0].axis[1].d2;
    frame.joy[JOY_BUTTON0] = present && j.button[0].b;
    frame.joy[JOY_BUTTON1] = present && j.button[1].b;
}

void snapshot_live() { read_live(current); }
}

void input_answer_close_request()
{
    if (!take_close_request() || active_feeder)
        return;
    // Typed for the screens that read characters, held for those that
    // read keys, as a player's press of Esc is both.
    simulate_keypress(KEY_ESC << 8 | 27);
    escape_held_until = std::chrono::steady_clock::now() + close_press_length;
}

void input_refresh()
{
    end_if_signalled();
    if (active_feeder) {
        active_feeder();
    } else {
        input_answer_close_request();
        snapshot_live();
    }
    // Told last, so that it gets the finished snapshot, simulated Esc included.
    if (refresh_watcher)
        refresh_watcher(current);
}

void input_listen()
{
    if (!news_ready) {
        sem_init(&news_posted, 0, 0);
        news_ready = true;
    }
    LOCK_FUNCTION(on_key_event);
    keyboard_lowlevel_callback = on_key_event;
}

void input_wake()
{
    if (news_ready)
        sem_post(&news_posted);
}

void input_wait()
{
    if (active_feeder || !news_ready) {
        rest(1);
        return;
    }
    // A joystick is only read by polling, so it is looked at more often.
    long ms = num_joysticks > 0 ? JOYSTICK_LOOK_MS : LONGEST_LOOK_MS;
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += ms * 1000000L;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    while (sem_clockwait(&news_posted, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
    }
    while (sem_trywait(&news_posted) == 0) {
    }
}

bool input_news()
{
    if (active_feeder || stop_or_close_pending() || keypressed())
        return true;
    input_frame now;
    read_live(now);
    return std::memcmp(&now, &current, sizeof now) != 0;
}

bool key_held(int scancode)
{
    return scancode > 0 && scancode < KEY_MAX && current.held[scancode];
}

bool joy_held(joy_control control) { return current.joy[control]; }

bool typed_ready()
{
    if (!active_feeder)
        return keypressed();
    return !fed_typed.empty() || (typed_source && typed_source(0));
}

namespace {
// Live, readkey waits for a key; fed, an empty queue and no ready source give 0 at once.
int next_typed()
{
    if (!active_feeder)
        return readkey();
    if (fed_typed.empty())
        return typed_source && typed_source(0) ? typed_source(1) : 0;
    int k = fed_typed.front();
    fed_typed.pop_front();
    return k;
}
}

int typed_read()
{
    int k = next_typed();
    // Also told the 0 of an empty fed read.
    if (typed_watcher)
        typed_watcher(k);
    return k;
}

void typed_clear()
{
    if (active_feeder)
        fed_typed.clear();
    else
        clear_keybuf();
}

const input_frame &input_current() { return current; }

void input_feed(void (*feeder)())
{
    active_feeder = feeder;
    // Runs on every switch, to a feeder or back to live, so no held key or queued value crosses
    // over. typed_source is left installed.
    input_feed_release_all();
}

bool input_is_fed() { return active_feeder != nullptr; }

void input_feed_key(int scancode, bool down)
{
    if (scancode > 0 && scancode < KEY_MAX)
        current.held[scancode] = down;
}

// The control is not range-checked, so it must be below JOY_CONTROLS.
void input_feed_joy(joy_control control, bool down) { current.joy[control] = down; }

// One loop over the frame rather than a call per key: the headless tools
// feed every key on every pass.
void input_feed_frame(const input_frame &frame)
{
    // Starts at 1, since 0 is no key; any nonzero value is stored as 1.
    for (int k = 1; k < KEY_MAX; k++)
        current.held[k] = frame.held[k] != 0;
    for (int c = 0; c < JOY_CONTROLS; c++)
        current.joy[c] = frame.joy[c] != 0;
}

void input_feed_typed(int readkey_value) { fed_typed.push_back(readkey_value); }

void input_feed_release_all()
{
    std::memset(&current, 0, sizeof current);
    fed_typed.clear();
}

void input_watch(void (*refreshed)(const input_frame &), void (*typed)(int))
{
    refresh_watcher = refreshed;
    typed_watcher = typed;
}

void input_feed_typed_source(int (*source)(int take)) { typed_source = source; }

controls read_controls()
{
    static const int weapon_keys[WEAPON_COUNT] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6};
    controls c;
    c.turn_left = key_held(KEY_LEFT) || joy_held(JOY_LEFT);
    c.turn_right = key_held(KEY_RIGHT) || joy_held(JOY_RIGHT);
    c.thrust = key_held(KEY_UP) || joy_held(JOY_UP);
    c.fire = key_held(KEY_SPACE) || joy_held(JOY_BUTTON0);
    c.quit = key_held(KEY_ESC);
    for (int w = 0; w < WEAPON_COUNT; w++)
        if (key_held(weapon_keys[w])) {
            c.weapon_chosen = w;
            break;
        }
    return c;
}
