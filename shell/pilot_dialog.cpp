#include "shell/pilot_dialog.h"

#include <dirent.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "cockpit/dialog_drawing.h"
#include "core/game_data.h"
#include "core/printable_name.h"
#include "core/screen_geometry.h"
#include "pilots/script_file.h"
#include "pilots/script_parser.h"
#include "shell/input.h"

script_file_list *script_files = nullptr;

namespace {

// Reaches the pool's name while the dialog runs.
char *pool_name = nullptr;

// The last choice, kept whole: the pool's name field may be too short.
int last_preset = -1;
char last_file[SCRIPT_FILE_SIZE] = "";

const char *const preset_names[PRESET_PILOTS] = {"Novice", "Pilot", "Master", "Guru"};

char label_preset[] = "Preset level:";
char label_load[] = "Load AI from:";
char button_novice[] = "Novice";
char button_pilot[] = "Pilot";
char button_master[] = "Master";
char button_guru[] = "Guru";

enum { FIRST_PRESET_OBJECT = 2, SCRIPT_LIST_OBJECT = 6 };

// Static, so that the focus, the list's selection (d1) and its scroll
// position (d2) carry over from one game to the next.
DIALOG pilot_dialog[] = {
    {d_text_proc, 20, 8, 102, 32, 160, -1, 0, 0, 0, 0, label_preset, nullptr, nullptr},
    {d_text_proc, 184, 16, 64, 42, 160, -1, 0, 0, 0, 0, label_load, nullptr, nullptr},
    {preset_button_proc, 28, 40, 112, 32, 96, 0, '1', D_EXIT, 0, 0, button_novice, nullptr, nullptr},
    {preset_button_proc, 28, 80, 112, 32, 56, 0, '2', D_EXIT | D_GOTFOCUS, 0, 0, button_pilot, nullptr, nullptr},
    {preset_button_proc, 28, 120, 112, 32, 160, 0, '3', D_EXIT, 0, 0, button_master, nullptr, nullptr},
    {preset_button_proc, 28, 160, 112, 32, 24, 0, '4', D_EXIT, 0, 0, button_guru, nullptr, nullptr},
    {script_list_proc, 192, 76, 96, 99, 32, 0, 0, D_EXIT, 0, 0,
     reinterpret_cast<void *>(script_list_getter), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

void copy_text(char *to, std::size_t size, const char *from)
{
    std::size_t length = strnlen(from, size - 1);
    std::memmove(to, from, length);
    to[length] = '\0';
}

// Every alert of the dialog has one button, pressed by Enter.
void allegro_alert(const char *first, const char *second, const char *third, const char *button)
{
    alert(first, second, third, button, nullptr, 13, 0);
}

pilot_alert_handler alert_handler = allegro_alert;

void show_alert(const char *first, const char *second, const char *button, const char *third = nullptr)
{
    alert_handler(first, second, third, button);
}

// Names are taken as bytes: one that is not valid UTF-8 would send
// Allegro's own name functions reading its bytes as other characters.
const char *file_part(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// After the last dot of the file part, or its end when it has none.
const char *extension_part(const char *file)
{
    const char *dot = std::strrchr(file, '.');
    return dot ? dot + 1 : file + std::strlen(file);
}

bool has_script_extension(const char *path)
{
    const char *extension = extension_part(file_part(path));
    return std::tolower(static_cast<unsigned char>(extension[0])) == 'b' &&
           std::tolower(static_cast<unsigned char>(extension[1])) == 'r' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'n' && extension[3] == '\0';
}

// Only plain files (or links to them) can be scripts: a directory or a
// device that happens to be called "*.BRN" is not offered.
bool is_plain_file(const char *path, int attrib)
{
    if (attrib & FA_DIREC)
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The name as the list shows it: the file name without its extension, in
// upper case, in its printable form (so that every name is one line Allegro
// can draw); cut short with a "~" when it does not fit an entry.
void make_list_name(const char *path, char *shown, std::string &whole)
{
    const char *file = file_part(path);
    const char *extension = extension_part(file);
    std::size_t length = std::strlen(file);
    if (*extension)
        length = static_cast<std::size_t>(extension - file) - 1;
    whole.assign(file, length);
    for (char &c : whole)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string printable = printable_name(whole);
    if (printable.size() < SCRIPT_NAME_SIZE)
        copy_text(shown, SCRIPT_NAME_SIZE, printable.c_str());
    else
        copy_text(shown, SCRIPT_NAME_SIZE,
                  (printable.substr(0, printable_prefix(printable, SCRIPT_NAME_SIZE - 2)) + "~").c_str());
}

// The upper-case whole name of entry i, the order of the list.
std::string sort_key(const script_file_list *list, int i)
{
    char shown[SCRIPT_NAME_SIZE];
    std::string whole;
    make_list_name(list->files[i], shown, whole);
    return whole;
}

void insert_script(script_file_list *list, const char *path, const char *shown, const std::string &whole)
{
    int at = 0;
    while (at < list->count && std::strcmp(sort_key(list, at).c_str(), whole.c_str()) <= 0)
        at++;
    std::memmove(list->names[at + 1], list->names[at], sizeof list->names[0] * (list->count - at));
    std::memmove(list->files[at + 1], list->files[at], sizeof list->files[0] * (list->count - at));
    copy_text(list->names[at], SCRIPT_NAME_SIZE, shown);
    copy_text(list->files[at], SCRIPT_FILE_SIZE, path);
    list->count++;
}

// An alert line as wide as this leaves the alert's frame and margins inside
// the screen.
constexpr int ALERT_TEXT_WIDTH = SCREEN_WIDTH - 64;

// A file name as an alert shows it: its printable form, as the list shows
// names, cut short with a "~" where it would not fit the screen.
std::string alert_name(const char *file)
{
    std::string shown = printable_name(file);
    if (!font || text_length(font, shown.c_str()) <= ALERT_TEXT_WIDTH)
        return shown;
    std::size_t keep = shown.size();
    std::string cut;
    do {
        keep = printable_prefix(shown, keep - 1);
        cut = shown.substr(0, keep) + "~";
    } while (keep > 0 && text_length(font, cut.c_str()) > ALERT_TEXT_WIDTH);
    return cut;
}

// Reads the whole file; reports failure with its alert.
std::unique_ptr<char[]> read_script_or_alert(const char *file, long *length)
{
    std::unique_ptr<char[]> text;
    script_file_fault fault = read_script_file(file, &text, length);
    if (fault == SCRIPT_FILE_NO_MEMORY)
        show_alert(nullptr, "Out of memory", "OK");
    else if (fault != SCRIPT_FILE_READ)
        show_alert(script_file_error(fault), alert_name(file).c_str(), "Oh dear", script_file_reason(fault));
    return text;
}

}  // namespace

const char *preset_pilot_name(int preset)
{
    return preset >= 0 && preset < PRESET_PILOTS ? preset_names[preset] : "";
}

int load_preset_pilot(gene_pool *pool, int preset)
{
    if (preset < 0 || preset >= PRESET_PILOTS)
        return 0;
    pool->name[0] = '\0';
    int object = DAT_PRESET_SCRIPT + preset;
    script_error error;
    int parsed = parse_script(pool, static_cast<const char *>(data_object(object)),
                              static_cast<std::size_t>(data_size(object)), &error);
    if (!parsed)
        show_script_alert(error);
    return parsed;
}

int load_pilot_file(gene_pool *pool, const char *file)
{
    copy_text(pool->name, POOL_NAME_SIZE, file);
    long length = 0;
    std::unique_ptr<char[]> text = read_script_or_alert(file, &length);
    if (!text)
        return 0;
    script_error error;
    int parsed = parse_script(pool, text.get(), static_cast<std::size_t>(length), &error);
    if (!parsed)
        show_script_alert(error);
    return parsed;
}

void show_script_alert(const script_error &error)
{
    if (error.silent)
        return;
    char first_line[40];
    std::snprintf(first_line, sizeof first_line, "Error at line %d:", error.line);
    show_alert(first_line, error.text, "OK");
}

void set_pilot_alert_handler(pilot_alert_handler handler)
{
    alert_handler = handler ? handler : allegro_alert;
}

int chosen_pilot_preset() { return last_preset; }
const char *chosen_pilot_file() { return last_file; }

int add_script_name(const char *path, int attrib, void *param)
{
    script_file_list *list = param ? static_cast<script_file_list *>(param) : script_files;
    if (!list || list->count >= SCRIPT_LIST_MAX)
        return 0;
    if (!has_script_extension(path) || !is_plain_file(path, attrib))
        return 0;
    if (std::strlen(path) >= SCRIPT_FILE_SIZE)
        return 0;
    char shown[SCRIPT_NAME_SIZE];
    std::string whole;
    make_list_name(path, shown, whole);
    if (whole.empty() || whole == ".")
        return 0;
    insert_script(list, path, shown, whole);
    return 0;
}

void list_script_files(script_file_list *list, const char *directory)
{
    // The directory is read whole, by the bytes of its names, and the
    // extension compared without case: a pattern match would miss
    // "pilot.brn" on a case-sensitive file system, and Allegro's listing
    // skips names that are not valid UTF-8. Hidden files are left out.
    DIR *entries = opendir(directory);
    if (!entries)
        return;
    const bool here = std::strcmp(directory, ".") == 0;
    while (const dirent *entry = readdir(entries)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string path = here ? entry->d_name : std::string(directory) + "/" + entry->d_name;
        add_script_name(path.c_str(), 0, list);
    }
    closedir(entries);
}

const char *script_list_getter(int entry, int *size)
{
    if (entry < 0) {
        if (size)
            *size = script_files ? script_files->count : 0;
        return nullptr;
    }
    if (!script_files || entry >= script_files->count)
        return "";
    return script_files->names[entry];
}

// The selected name written again, whole, on its bar.
void rewrite_selected_name(const DIALOG *d)
{
    if (script_files && d->d1 >= 0 && d->d1 < script_files->count)
        draw_selected_list_entry(gui_get_screen(), d, script_files->names[d->d1], script_files->count);
}

int script_list_proc(int msg, DIALOG *d, int c)
{
    switch (msg) {
    case MSG_START:
        // The selection and scroll position of the last game stay as they
        // were, even if the new list is shorter.
        return D_O_K;
    case MSG_CHAR:
        // Enter closes an empty list too (Allegro's list ignores it): the
        // empty name chosen then gives "Error opening", as any file would
        // that cannot be opened.
        if (((c >> 8) == KEY_ENTER || (c >> 8) == KEY_ENTER_PAD) && (d->flags & D_EXIT) &&
            (!script_files || script_files->count == 0))
            return D_CLOSE | D_USED_CHAR;
        break;
    case MSG_END:
        if (script_files && d->d1 >= 0 && d->d1 < script_files->count) {
            copy_text(last_file, SCRIPT_FILE_SIZE, script_files->files[d->d1]);
        } else {
            last_file[0] = '\0';
        }
        if (pool_name)
            copy_text(pool_name, POOL_NAME_SIZE, last_file);
        break;
    case MSG_DRAW: {
        int drawn = d_list_proc(msg, d, c);
        rewrite_selected_name(d);
        return drawn;
    }
    default:
        break;
    }
    return d_list_proc(msg, d, c);
}

int preset_button_proc(int msg, DIALOG *d, int c)
{
    if (msg != MSG_DRAW)
        return d_button_proc(msg, d, c);
    draw_preset_button(gui_get_screen(), d);
    return D_O_K;
}

// do_dialog's own loop, with a rest between its turns: do_dialog turns
// without one, a whole core spent waiting for a key. A turn reads at most
// one key, and nothing in this dialog moves by itself.
static int run_dialog_resting(DIALOG *dialog, int focus)
{
    show_mouse(gui_get_screen());
    DIALOG_PLAYER *player = init_dialog(dialog, focus);
    while (update_dialog(player))
        input_wait();
    return shutdown_dialog(player);
}

int choose_pilot(gene_pool *pool)
{
    pool_name = pool->name;
    script_files = new (std::nothrow) script_file_list;
    if (!script_files) {
        show_alert(nullptr, "Out of memory", "OK");
        return 0;
    }
    script_files->count = 0;
    list_script_files(script_files, ".");

    draw_dialog_backdrop(gui_get_screen());
    centre_dialog(pilot_dialog);
    int unused = 0;
    dialog_message(pilot_dialog, MSG_DRAW, 0, &unused);

    // The Enter or Space that started the game must not press a button.
    do {
        input_refresh();
        input_wait();
    } while (key_held(KEY_ENTER) || key_held(KEY_SPACE));
    typed_clear();

    int closed_by = run_dialog_resting(pilot_dialog, find_dialog_focus(pilot_dialog));
    show_mouse(nullptr);
    delete script_files;
    script_files = nullptr;

    if (closed_by < 0) {
        pool_name = nullptr;
        return 0;
    }
    if (closed_by >= FIRST_PRESET_OBJECT && closed_by < FIRST_PRESET_OBJECT + PRESET_PILOTS) {
        pool_name = nullptr;
        last_preset = closed_by - FIRST_PRESET_OBJECT;
        last_file[0] = '\0';
        return load_preset_pilot(pool, last_preset);
    }
    pool_name = nullptr;
    last_preset = -1;
    return load_pilot_file(pool, last_file);
}
