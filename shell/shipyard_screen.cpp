/*
 * Turns typed keys and joystick movements into one stream of scancodes and hands each to the
 * shipyard's rules. run_shipyard draws the screen, waits until the opening keys are up, then in
 * each pass takes a typed key, lets shipyard_joystick keep or replace it, and gives the result to
 * shipyard_key, whose 0 ends the loop. The joystick's wait flag, the selection and the message
 * live in run_shipyard and carry over between passes.
 */
#include "shell/shipyard_screen.h"

#include <allegro.h>

#include "cockpit/shipyard.h"
#include "cockpit/world_view.h"
#include "shell/display.h"
#include "shell/game_loop.h"
#include "shell/input.h"
#include "world/player_ship.h"
#include "world/shipyard_rules.h"
#include "world/world.h"

namespace {
enum { JOYSTICK_REST_MS = 20 };
}

joystick_reading shipyard_joystick(int *wait_flag, int scancode)
{
    static const struct {
        joy_control control;
        int scancode;
    } mapping[] = {
        {JOY_LEFT, KEY_LEFT}, {JOY_RIGHT, KEY_RIGHT}, {JOY_UP, KEY_UP},
        {JOY_DOWN, KEY_DOWN}, {JOY_BUTTON0, KEY_B}, {JOY_BUTTON1, KEY_ESC},
    };
    // A typed key still passes through here, so the keyboard works while the stick is held.
    if (*wait_flag) {
        for (const auto &m : mapping)
            if (joy_held(m.control))
                return {scancode, 0};
        *wait_flag = 0;
        return {scancode, -1};
    }
    // The first held control in table order wins and replaces a typed key: left and up together
    // give KEY_LEFT.
    for (const auto &m : mapping)
        if (joy_held(m.control)) {
            *wait_flag = -1;
            return {m.scancode, 0};
        }
    return {scancode, 0};
}

namespace {
// The key that opened the screen must not count as a command.
void wait_for_open_keys_released()
{
    do {
        input_refresh();
        input_wait();
    } while (key_held(KEY_SPACE) || key_held(KEY_ENTER));
    typed_clear();
}

// Acts on one key. Returns 0 when the key leaves the screen.
int shipyard_key(int scancode, int *selection, int price, const char **message)
{
    if (scancode == KEY_ESC || scancode == KEY_ENTER || scancode == KEY_SPACE)
        return 0;
    if (scancode == KEY_B || scancode == KEY_S) {
        *message = scancode == KEY_B ? shipyard_buy(*game_world, *game_world->player, *selection, price)
                                     : shipyard_sell(*game_world, *game_world->player, *selection, price);
        // Set after each buy or sell key, whatever message came back.
        panel_dirty = -1;
    } else {
        *selection = shipyard_move(*selection, scancode);
    }
    return -1;
}
}

void run_shipyard(int price)
{
    if (!game_world || !game_world->player)
        return;
    show_shipyard(game_screen(), game_world->player, price);
    wait_for_open_keys_released();

    int selection = 0;
    int joystick_wait = -1;   // a button still held from docking must not buy
    const char *message = nullptr;
    for (;;) {
        int scancode = 0;
        // The scancode sits in bits 8 to 15: 0x1C0D yields 0x1C.
        if (typed_ready())
            scancode = (typed_read() >> 8) & 0xFF;
        if (joystick_wait)
            rest(JOYSTICK_REST_MS);
        input_refresh();
        joystick_reading reading = shipyard_joystick(&joystick_wait, scancode);
        if (reading.cleared_wait)
            rest(JOYSTICK_REST_MS);
        scancode = reading.scancode;
        // Without a command nothing is redrawn, so the last message stays up.
        if (!scancode) {
            input_wait();
            continue;
        }
        if (!shipyard_key(scancode, &selection, price, &message))
            return;
        show_shipyard_panel(game_screen(), game_world->player, selection, price, message);
        message = nullptr;   // shown until the next key only
    }
}
