#include "shell/display.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/display_settings.h"
#include "shell/scaled_screen.h"

namespace {

int open_mode() { return set_gfx_mode(GFX_AUTODETECT, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) == 0 ? -1 : 0; }

int open_planned(const display_plan &plan)
{
    int card = plan.display == DISPLAY_WINDOW ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    if (set_gfx_mode(card, plan.width, plan.height, 0, 0) != 0)
        return 0;
    if (plan.width == SCREEN_WIDTH && plan.height == SCREEN_HEIGHT)
        return -1;
    scaled_view view;
    view.display = screen;
    view.scale = plan.scale;
    view.left = plan.left;
    view.top = plan.top;
    if (scaled_screen_start(view, SCREEN_WIDTH, SCREEN_HEIGHT))
        return -1;
    // Leaves the mode just set, so the caller's fallback starts from text mode.
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    return 0;
}

void report_unopened(const display_plan &plan)
{
    std::fprintf(stderr, "voidrake: could not open a %s of %dx%d (%s); using the 640x480 mode\n",
                 plan.display == DISPLAY_WINDOW ? "window" : "full screen", plan.width, plan.height,
                 allegro_error);
}

}

int open_display()
{
    display_settings settings = read_display_settings();
    int desktop_w = 0, desktop_h = 0;
    // A failed query becomes 0 x 0, which the planning takes as unknown.
    if (settings.display != DISPLAY_MODE && get_desktop_resolution(&desktop_w, &desktop_h) != 0)
        desktop_w = desktop_h = 0;
    std::string notes;
    display_plan plan = plan_display(settings, desktop_w, desktop_h, &notes);
    std::fputs(notes.c_str(), stderr);
    set_window_title("voidrake");
    if (plan.display == DISPLAY_MODE)
        return open_mode();
    if (open_planned(plan))
        return -1;
    // Comes before the second attempt, which could overwrite allegro_error.
    report_unopened(plan);
    return open_mode();
}

void close_display() { scaled_screen_stop(); }

namespace {
BITMAP *screen_stand_in = nullptr;
}

BITMAP *game_screen() { return screen_stand_in ? screen_stand_in : screen; }

void show_game_on(BITMAP *stand_in) { screen_stand_in = stand_in; }
