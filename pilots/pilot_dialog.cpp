#include "pilots/pilot_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <filesystem>
#include <string>
#include <cstdint>

#include "core/game_data.h"
#include "pilots/script_parser.h"
#include "shell/input.h"

script_file_list *script_files = nullptr;

namespace {

// Reaches the pool's name while the dialog runs.
char *pool_name = nullptr;

// The last choice, kept whole: the pool's name field may be too short.
int last_preset = -1;
char last_file[SCRIPT_FILE_SIZE] = "";

// A script is at most sixteen genes of 99 short rules; anything much larger
// is not a script, and reading it whole would only waste memory.
constexpr std::uint64_t MAX_SCRIPT_BYTES = 4u << 20;

const char *const preset_names[PRESET_PILOTS] = {"Novice", "Pilot", "Master", "Guru"};

char label_preset[] = "Preset level:";
char label_load[] = "Load AI from:";
char button_novice[] = "Novice";
char button_pilot[] = "Pilot";
char button_master[] = "Master";
char button_guru[] = "Guru";

enum { FIRST_PRESET_OBJECT = 2, SCRIPT_LIST_OBJECT = 6, SCROLL_BAR_W = 12 };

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

bool has_script_extension(const char *path)
{
    const char *extension = get_extension(path);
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
// upper case; cut short with a "~" when it does not fit an entry.
void make_list_name(const char *path, char *shown, std::string &whole)
{
    const char *file = get_filename(path);
    const char *extension = get_extension(file);
    std::size_t length = std::strlen(file);
    if (*extension)
        length = static_cast<std::size_t>(extension - file) - 1;
    whole.assign(file, length);
    for (char &c : whole)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (whole.size() < SCRIPT_NAME_SIZE) {
        copy_text(shown, SCRIPT_NAME_SIZE, whole.c_str());
    } else {
        std::memcpy(shown, whole.data(), SCRIPT_NAME_SIZE - 2);
        shown[SCRIPT_NAME_SIZE - 2] = '~';
        shown[SCRIPT_NAME_SIZE - 1] = '\0';
    }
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

// The file as the list named it, opened by exactly those bytes: Allegro's
// listing takes names on disk as UTF-8 whatever the locale, while its
// pack_fopen converts them to the locale's file name encoding, which under
// LANG=C turns a listed "caf\xc3\xa9.brn" into another name. The open does
// not wait (a named pipe put in the file's place after the list was made
// would otherwise wait for a writer for ever), and anything but a plain
// file is refused before a byte is read. -1 when it cannot be opened.
int open_script_file(const char *file, std::uint64_t *size)
{
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    *size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return fd;
}

// All of `wanted` bytes, or fewer when the file ended or failed early.
long read_whole(int fd, char *buffer, long wanted)
{
    long got = 0;
    while (got < wanted) {
        ssize_t n = read(fd, buffer + got, static_cast<std::size_t>(wanted - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

// Reads the whole file into a new buffer; reports failure with its alert.
char *read_script_file(const char *file, long *length)
{
    std::uint64_t size = 0;
    int fd = open_script_file(file, &size);
    if (fd < 0) {
        show_alert("Error opening", file, "Oh dear");
        return nullptr;
    }
    if (size > MAX_SCRIPT_BYTES) {
        close(fd);
        show_alert("Error reading", file, "Oh dear", "Too large for a pilot script");
        return nullptr;
    }
    char *buffer = new (std::nothrow) char[size ? size : 1];
    if (!buffer) {
        close(fd);
        show_alert(nullptr, "Out of memory", "OK");
        return nullptr;
    }
    long wanted = static_cast<long>(size);
    long got = read_whole(fd, buffer, wanted);
    close(fd);
    if (got < wanted) {
        delete[] buffer;
        show_alert("Error reading", file, "Oh dear");
        return nullptr;
    }
    *length = got;
    return buffer;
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
    return parse_script(pool, static_cast<const char *>(data_object(object)),
                        static_cast<std::size_t>(data_size(object)));
}

int load_pilot_file(gene_pool *pool, const char *file)
{
    copy_text(pool->name, POOL_NAME_SIZE, file);
    long length = 0;
    char *text = read_script_file(file, &length);
    if (!text)
        return 0;
    int parsed = parse_script(pool, text, static_cast<std::size_t>(length));
    delete[] text;
    return parsed;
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

void list_script_files(script_file_list *list, const char *pattern)
{
    // The directory is listed whole and the extension compared without
    // case: a pattern match would miss "pilot.brn" on a case-sensitive
    // file system. Hidden and system files, labels and directories are out.
    for_each_file_ex(pattern, 0, FA_HIDDEN | FA_SYSTEM | FA_LABEL | FA_DIREC, add_script_name, list);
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

// Allegro frames the list's selected entry with a dotted line that runs
// through the top and bottom rows of its letters, which made the name hard
// to read; the entry's bar is filled again and the name written on it,
// whole. Allegro writes an entry 10 pixels in and 2 down from the list's
// corner, one text line per entry, in a bar that leaves room for the
// 12-pixel scroll bar of a list longer than its window. The list's focus
// still shows in the dotted frame round all of it.
void rewrite_selected_name(const DIALOG *d)
{
    int line = text_height(font);
    int rows = (d->h - 4) / line;
    int row = d->d1 - d->d2;
    if (!script_files || d->d1 < 0 || d->d1 >= script_files->count || row < 0 || row >= rows)
        return;
    int top = d->y + 2 + row * line;
    int right = d->x + d->w - 3 - (script_files->count > rows ? SCROLL_BAR_W : 0);
    rectfill(screen, d->x + 2, top, right, top + line - 1, d->fg);
    textout_ex(screen, font, script_files->names[d->d1], d->x + 10, top, d->bg, -1);
}

int script_list_proc(int msg, DIALOG *d, int c)
{
    switch (msg) {
    case MSG_START:
        // The selection and scroll position of the last game stay as they
        // were, even if the new list is shorter.
        return D_O_K;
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
    // The face is never filled: the name is written over the backdrop, and
    // the frame of a button without the focus takes the backdrop's colour.
    textout_centre_ex(screen, data_font(DAT_BIG_FONT), static_cast<const char *>(d->dp), d->x + d->w / 2,
                      d->y + 8, d->fg, -1);
    int frame_colour = (d->flags & D_GOTFOCUS) ? d->fg : getpixel(screen, d->x - 1, d->y - 1);
    rect(screen, d->x, d->y, d->x + d->w, d->y + d->h, frame_colour);
    return D_O_K;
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
    list_script_files(script_files, "*");

    blit(data_bitmap(DAT_BACKDROP), screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    centre_dialog(pilot_dialog);
    int unused = 0;
    dialog_message(pilot_dialog, MSG_DRAW, 0, &unused);

    // The Enter or Space that started the game must not press a button.
    do {
        input_refresh();
        rest(1);
    } while (key_held(KEY_ENTER) || key_held(KEY_SPACE));
    typed_clear();

    int closed_by = do_dialog(pilot_dialog, find_dialog_focus(pilot_dialog));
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
