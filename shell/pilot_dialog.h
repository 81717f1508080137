// The pilot selection dialog shown before every game: four preset pilots
// and the rule scripts (".BRN") of the current directory.
#pragma once
#include <allegro.h>
#include "pilots/gene.h"
#include "pilots/script_parser.h"

enum {
    SCRIPT_LIST_MAX = 128,     // names listed at most
    SCRIPT_NAME_SIZE = 14,     // a list entry: 13 characters and the NUL
    SCRIPT_FILE_SIZE = 256     // a whole file name as the directory reports it
};

// The script files found when the dialog opens. Names are shown in upper
// case without their extension and sorted; a name longer than an entry is
// shown shortened, but the file is always opened by its real, whole name.
struct script_file_list {
    int count;
    char names[SCRIPT_LIST_MAX][SCRIPT_NAME_SIZE];
    char files[SCRIPT_LIST_MAX][SCRIPT_FILE_SIZE];
};

// The list that add_script_name fills and the dialog's list shows.
extern script_file_list *script_files;

// Nonzero when the pool has been filled with the chosen pilot's genes;
// 0 after Esc or when the chosen script cannot be read or parsed (its
// alert has then been shown).
int choose_pilot(gene_pool *pool);

// The four presets "Novice", "Pilot", "Master" and "Guru", numbered 0..3.
const char *preset_pilot_name(int preset);
// Fills the pool from a preset held in the data file; the pool's name is
// left empty.
int load_preset_pilot(gene_pool *pool, int preset);
// Fills the pool from a script file, with the dialog's alerts on failure.
int load_pilot_file(gene_pool *pool, const char *file);

// Where the dialog's alerts go: an Allegro alert in the game (nullptr
// restores it); tests collect the lines instead. line1 may be null.
typedef void (*pilot_alert_handler)(const char *line1, const char *line2, const char *line3,
                                    const char *button);
void set_pilot_alert_handler(pilot_alert_handler handler);

// How the dialog shows a script that cannot be parsed (pilots/script_parser.h):
// an alert "Error at line N:", the text, one button "OK"; nothing for the
// silent failure.
void show_script_alert(const script_error &error);

// What the last dialog chose, for anyone recording a game: a preset 0..3,
// or -1 for a script file, whose whole name is the second.
int chosen_pilot_preset();
const char *chosen_pilot_file();

// Adds every ".BRN" file (the extension in any case) of the directory to
// the list; hidden files, directories and devices are left out. A name
// that is not valid UTF-8 is listed with "?" for the bytes it cannot show.
void list_script_files(script_file_list *list, const char *directory);
// Adds one file to the list (param, or script_files when null) if it is a
// script; attrib holds Allegro's FA_ flags (FA_DIREC: not a script).
int add_script_name(const char *path, int attrib, void *param);

// Allegro dialog procedures and the list's text source.
const char *script_list_getter(int entry, int *size);
int script_list_proc(int msg, DIALOG *d, int c);
int preset_button_proc(int msg, DIALOG *d, int c);
