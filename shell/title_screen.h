// The title screen with its flames.
#pragma once
#include <allegro.h>
#include <atomic>

// Nonzero when a game is to be played, 0 when the program is to end.
int title_screen();

// Set by the 70 Hz title timer, cleared by the title screen. Shared with
// the timer thread.
extern std::atomic<int> title_tick;
void title_timer();

enum { FLAME_SPOTS = 64, FLAME_HALF_WIDTH = 24 };

// The flame band along the bottom of the title: a heat buffer whose bottom
// row is fed by wandering sources and whose rows scroll up and cool.
struct title_flames {
    BITMAP *bitmap = nullptr;   // owned heat buffer, heats 0..254; null when it could not be made
    BITMAP *target = nullptr;   // where each frame is shown (the screen)
    int spots[FLAME_SPOTS] = {};
    int active = 0;             // how many sources burn
    int countdown = 0;          // frames until the next source is lit
    int width = 0;
    int height = 0;
};

void title_flames_create(title_flames *flames, BITMAP *target, int width, int height);
// Advances one frame and shows it at the bottom of the target.
void title_flames_step(title_flames *flames);
void title_flames_destroy(title_flames *flames);

// What the keys held now ask for. Keys are states, not presses: a key still
// held from the end screen counts at once. Esc is tested first.
enum title_choice { TITLE_WAITING, TITLE_QUIT, TITLE_PLAY };
title_choice read_title_keys();   // takes a new input snapshot first

// The parts of one frame, each usable on a memory bitmap.
void flames_scroll_and_cool(BITMAP *heat);
void flames_add_source(BITMAP *heat, int spot);
int flames_move_source(int spot, int random_value, int width);
void flames_light(title_flames *flames);
