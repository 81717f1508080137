/*
 * Turns the two configuration texts into a display_settings, and that together with the desktop's
 * size into a display_plan. Nothing here opens a display; the plan only says what to ask for. A
 * scale of 0 stands for auto until planning, where it becomes a whole factor from 1 to 4. Bad
 * values and scales that do not fit are never fatal: each falls back to something usable and adds
 * a line to the caller's string, which read_display_settings alone prints itself.
 */
#include "shell/display_settings.h"

#include <allegro.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

const char SECTION[] = "voidrake";

// Room a window leaves on the desktop for its frame and the desktop's
// own panels.
enum { FRAME_ROOM_W = 32, FRAME_ROOM_H = 80 };

struct named_display {
    const char *name;
    display_kind kind;
};

const named_display displays[] = {
    {"mode", DISPLAY_MODE},
    {"window", DISPLAY_WINDOW},
    {"desktop", DISPLAY_DESKTOP},
};

// The value comes from the player's file and may be any length; cutting it at 64 characters keeps
// the choices, the fallback and the newline inside the buffer.
void complain(std::string *complaints, const char *key, const char *value, const char *choices,
              const char *fallback)
{
    char line[256];
    std::snprintf(line, sizeof line, "voidrake: unknown %s = \"%.64s\" in [%s] (choose %s); using %s\n", key,
                  value, SECTION, choices, fallback);
    *complaints += line;
}

// Formats as printf does. Text beyond 159 characters would be cut, its newline included, so keep
// the messages short.
void note(std::string *notes, const char *format, ...)
{
    char line[160];
    va_list values;
    va_start(values, format);
    std::vsnprintf(line, sizeof line, format, values);
    va_end(values);
    *notes += line;
}

// The largest whole factor that fits room_w x room_h, at least 1.
int fitting_scale(int room_w, int room_h)
{
    // The tighter direction decides: 1920x1080 gives 3 across and 2 down, so 2. Room smaller than
    // the picture, even negative room, still gives 1.
    int scale = std::min(room_w / SCREEN_WIDTH, room_h / SCREEN_HEIGHT);
    return std::max(1, std::min(scale, static_cast<int>(LARGEST_SCALE)));
}

bool fits(int scale, int w, int h) { return SCREEN_WIDTH * scale <= w && SCREEN_HEIGHT * scale <= h; }

// A window of a scale too large for the desktop, its frame included, is
// lowered to the largest that fits and the player told, as the desktop
// display does; on a desktop of unknown size it is opened as asked.
display_plan window_plan(int scale, int desktop_w, int desktop_h, std::string *notes)
{
    display_plan plan;
    plan.display = DISPLAY_WINDOW;
    // 0 marks a desktop of unknown size. A known one gives at least 1, so the tests below can use
    // it as a flag.
    int largest = desktop_w > 0 ? fitting_scale(desktop_w - FRAME_ROOM_W, desktop_h - FRAME_ROOM_H) : 0;
    if (scale == 0) {
        scale = largest ? largest : 1;
    } else if (largest && scale > largest) {
        note(notes, "voidrake: a window of scale %d does not fit the %dx%d desktop; using %d\n", scale, desktop_w,
             desktop_h, largest);
        scale = largest;
    }
    plan.scale = scale;
    plan.width = SCREEN_WIDTH * scale;
    plan.height = SCREEN_HEIGHT * scale;
    return plan;
}

display_plan desktop_plan(int scale, int desktop_w, int desktop_h, std::string *notes)
{
    // Needed because fitting_scale never goes below 1: on a smaller desktop the margins below
    // would come out negative.
    if (!fits(1, desktop_w, desktop_h)) {
        note(notes, "voidrake: the desktop's size (%dx%d) cannot hold the picture; using the 640x480 mode\n",
             desktop_w, desktop_h);
        return display_plan();
    }
    int largest = fitting_scale(desktop_w, desktop_h);
    if (scale > largest)
        note(notes, "voidrake: scale %d does not fit the %dx%d desktop; using %d\n", scale, desktop_w, desktop_h,
             largest);
    display_plan plan;
    plan.display = DISPLAY_DESKTOP;
    plan.scale = scale == 0 || scale > largest ? largest : scale;
    plan.width = desktop_w;
    plan.height = desktop_h;
    // The bars are split evenly: on 1920x1080 at scale 2 the picture is 1280x960, so left is 320
    // and top is 60.
    plan.left = (desktop_w - SCREEN_WIDTH * plan.scale) / 2;
    plan.top = (desktop_h - SCREEN_HEIGHT * plan.scale) / 2;
    return plan;
}

}

display_settings parse_display_settings(const char *display, const char *scale, std::string *complaints)
{
    display_settings settings;
    if (display) {
        const named_display *found = nullptr;
        for (const named_display &d : displays)
            if (ustricmp(display, d.name) == 0)
                found = &d;
        if (found)
            settings.display = found->kind;
        else
            complain(complaints, "display", display, "mode, window or desktop", "mode");
    }
    // A scale not set and "auto" in any case both leave the default 0 without a complaint.
    if (scale && ustricmp(scale, "auto") != 0) {
        // The length test turns away texts such as "12" or "2x", whose first character alone would
        // pass.
        if (std::strlen(scale) == 1 && scale[0] >= '1' && scale[0] <= '0' + LARGEST_SCALE)
            settings.scale = scale[0] - '0';
        else
            complain(complaints, "scale", scale, "auto, 1, 2, 3 or 4", "auto");
    }
    return settings;
}

display_settings read_display_settings()
{
    std::string complaints;
    display_settings settings = parse_display_settings(get_config_string(SECTION, "display", nullptr),
                                                       get_config_string(SECTION, "scale", nullptr), &complaints);
    std::fputs(complaints.c_str(), stderr);
    return settings;
}

display_plan plan_display(const display_settings &settings, int desktop_w, int desktop_h, std::string *notes)
{
    switch (settings.display) {
    case DISPLAY_WINDOW:
        return window_plan(settings.scale, desktop_w, desktop_h, notes);
    case DISPLAY_DESKTOP:
        return desktop_plan(settings.scale, desktop_w, desktop_h, notes);
    case DISPLAY_MODE:
        break;
    }
    return display_plan();
}
