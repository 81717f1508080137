// The pilot dialog's own looks, drawn over Allegro's dialog objects (the
// dialog's flow and keys: shell/pilot_dialog.h).
#pragma once
#include <allegro.h>

// The backdrop behind the dialog, over all of shown.
void draw_dialog_backdrop(BITMAP *shown);
// The selected entry of a list object, whose d1 is the selection and d2 the
// first entry in view: its bar filled again and its name written on it.
// Nothing is drawn when the entry is scrolled out of view.
void draw_selected_list_entry(BITMAP *shown, const DIALOG *list, const char *name, int entries);
// A preset button: its name over the backdrop, framed when it has the focus.
void draw_preset_button(BITMAP *shown, const DIALOG *button);
