#include "cockpit/dialog_drawing.h"

#include <string>

#include "core/game_data.h"

namespace {
enum { SCROLL_BAR_W = 12 };
}

void draw_dialog_backdrop(BITMAP *shown)
{
    blit(data_bitmap(DAT_BACKDROP), shown, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

// Allegro frames the list's selected entry with a dotted line that runs
// through the top and bottom rows of its letters, which made the name hard
// to read; the entry's bar is filled again and the name written on it,
// whole. Allegro writes an entry 10 pixels in and 2 down from the list's
// corner, one text line per entry, in a bar that leaves room for the
// 12-pixel scroll bar of a list longer than its window. The list's focus
// still shows in the dotted frame round all of it.
void draw_selected_list_entry(BITMAP *shown, const DIALOG *list, const char *name, int entries)
{
    int line = text_height(font);
    int rows = (list->h - 4) / line;
    int row = list->d1 - list->d2;
    if (row < 0 || row >= rows)
        return;
    int top = list->y + 2 + row * line;
    int right = list->x + list->w - 3 - (entries > rows ? SCROLL_BAR_W : 0);
    rectfill(shown, list->x + 2, top, right, top + line - 1, list->fg);
    // A name longer than the bar loses its last characters, as Allegro's
    // own entries do, rather than running past the list's frame.
    int left = list->x + 10;
    std::string fitted = name;
    while (!fitted.empty() && text_length(font, fitted.c_str()) > right + 1 - left) {
        std::size_t last = fitted.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(fitted[last]) & 0xc0) == 0x80)
            last--;
        fitted.erase(last);
    }
    textout_ex(shown, font, fitted.c_str(), left, top, list->bg, -1);
}

// The face is never filled: the name is written over the backdrop, and the
// frame of a button without the focus takes the backdrop's colour.
void draw_preset_button(BITMAP *shown, const DIALOG *d)
{
    textout_centre_ex(shown, data_font(DAT_BIG_FONT), static_cast<const char *>(d->dp), d->x + d->w / 2,
                      d->y + 8, d->fg, -1);
    int frame_colour = (d->flags & D_GOTFOCUS) ? d->fg : getpixel(shown, d->x - 1, d->y - 1);
    rect(shown, d->x, d->y, d->x + d->w, d->y + d->h, frame_colour);
}
