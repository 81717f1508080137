// How the game's 640x480 picture reaches the screen, chosen in the
// [voidrake] section of Allegro's configuration (allegro.cfg beside the
// executable, or ~/.allegrorc):
//
//     [voidrake]
//     display = mode | window | desktop
//     scale = auto | 1 | 2 | 3 | 4
//
// `mode` (the default) asks for a 640x480 graphics mode, whatever Allegro
// makes of that; `window` opens a window of the scaled size; `desktop` a
// full screen at the desktop's resolution, the picture scaled and centred.
// The scale is a whole factor, so the pixels stay sharp; `auto` (the
// default) takes the largest that fits. `mode` is never scaled.
#pragma once
#include <string>

#include "core/screen_geometry.h"

enum display_kind { DISPLAY_MODE, DISPLAY_WINDOW, DISPLAY_DESKTOP };

enum { LARGEST_SCALE = 4 };

struct display_settings {
    display_kind display = DISPLAY_MODE;
    int scale = 0;   // 0: auto
};

// The settings of the configuration in use. An unknown value is reported on
// standard error, one line each, and its default used.
display_settings read_display_settings();
// The same from the two texts (nullptr: not set); each unknown value adds a
// line to *complaints.
display_settings parse_display_settings(const char *display, const char *scale, std::string *complaints);

// What to ask Allegro for: a graphics driver and size, and where the scaled
// picture lands in it.
struct display_plan {
    display_kind display = DISPLAY_MODE;
    int width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
    int scale = 1;
    int left = 0, top = 0;
};

// The plan for a desktop of desktop_w x desktop_h (0 x 0: not known). A scale
// that cannot be kept adds a line to *notes.
display_plan plan_display(const display_settings &settings, int desktop_w, int desktop_h, std::string *notes);
