#include "shell/replay.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cockpit/pilot_inspector.h"
#include "cockpit/screen_update.h"
#include "cockpit/sound_effects.h"
#include "cockpit/star_field.h"
#include "cockpit/world_view.h"
#include "core/printable_name.h"
#include "pilots/alien.h"
#include "pilots/gene.h"
#include "pilots/script_file.h"
#include "pilots/script_parser.h"
#include "shell/arena_world.h"
#include "shell/autopilot.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/pilot_dialog.h"
#include "shell/state_hash.h"
#include "world/player_ship.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {

enum { HASH_EVERY = 100 };

// Hex keeps a script's spaces and line breaks from splitting the record's line into extra words.
// An empty string becomes "-", since an empty word could not be read back; the bytes 0x4A 0x0A
// give "4a0a".
std::string to_hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2 + 1);
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex.empty() ? "-" : hex;
}

bool ends_the_game(int n)
{
    return quit_requested || game_world->game_over || n > MAX_TICKS_PER_PASS;
}

bool steps_the_world(int n) { return !ends_the_game(n) && n > 0; }

// True once ticks has entered a later block of 100 than last: from 98 to 101 it is (1 > 0), from
// 101 to 199 it is not. A pass that jumps over several blocks still gives one checkpoint.
bool reached_checkpoint(long ticks, long last) { return ticks / HASH_EVERY > last / HASH_EVERY; }

// ---- Recording -------------------------------------------------------------

struct recorder_state {
    std::FILE *file = nullptr;
    int in_game = 0;
    long ticks = 0;
    long last_checkpoint = 0;
    // The frame the last snapshot showed; an "r" line holds only what differs from it.
    input_frame last_frame = {};

    int pass_open = 0;
    int pass_ticks = 0;
    std::vector<std::string> snapshots;   // "r ..." lines of the open pass

    int run_ticks = 0;                    // passes with one plain snapshot, waiting
    long run_count = 0;
    std::string plain_line;               // run words not yet written

    std::string path;                     // the file written
    std::string fault;                    // the first write that failed, and why
    const world *arena = nullptr;         // an arena's own world, hashed instead of the game's

    std::string base_path;                // VOIDRAKE_RECORD
    int games = 0;
    int (*game_chooser)(gene_pool *) = nullptr;
};

recorder_state rec;

void note_fault(int error)
{
    rec.fault = "cannot write " + printable_name(rec.path) + ": " + std::strerror(error);
    if (rec.game_chooser)
        std::fprintf(stderr, "voidrake: %s; the game goes on unrecorded\n", rec.fault.c_str());
}

// Every line of a recording goes out here. After the first write that
// fails (a full disk) nothing more is written: the game goes on.
__attribute__((format(printf, 1, 2))) void put(const char *format, ...)
{
    if (!rec.file || !rec.fault.empty())
        return;
    va_list words;
    va_start(words, format);
    int written = std::vfprintf(rec.file, format, words);
    va_end(words);
    if (written < 0)
        note_fault(errno);
}

// The file closed; what was lost is said at the game's end.
void close_file()
{
    if (!rec.file)
        return;
    if (std::fclose(rec.file) != 0 && rec.fault.empty())
        note_fault(errno);
    rec.file = nullptr;
    if (!rec.fault.empty() && rec.game_chooser)
        std::fprintf(stderr, "voidrake: the recording of this game in %s is lost\n",
                     printable_name(rec.path).c_str());
}

// Opens a recording's file without harming what another running game
// writes into it: a plain file is locked while it is written, and one that
// another game holds is left to it, the recording going to the first free
// name of FILE-2, FILE-3, ... (*used says which). Other files, /dev/null
// for one, are written as they are.
std::FILE *open_unshared(const std::string &path, std::string *used)
{
    *used = path;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            fd = -1;
            for (int n = 2; fd < 0 && n < 1000; n++) {
                *used = path + "-" + std::to_string(n);
                fd = open(used->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd < 0 && errno != EEXIST)
                    return nullptr;
            }
            if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)
                return nullptr;
        }
        if (ftruncate(fd, 0) != 0) {
            close(fd);
            return nullptr;
        }
    }
    std::FILE *file = fdopen(fd, "w");
    if (!file)
        close(fd);
    return file;
}

void flush_run();

std::uint64_t recorded_hash()
{
    return rec.arena ? world_state_hash(*rec.arena) : world_state_hash();
}

// Plain passes (one snapshot that changes nothing) are written as runs,
// "N" or "NxCOUNT" words, several to a "P" line.
void write_run_word()
{
    if (!rec.run_count)
        return;
    char word[40];
    if (rec.run_count == 1)
        std::snprintf(word, sizeof word, " %d", rec.run_ticks);
    else
        std::snprintf(word, sizeof word, " %dx%ld", rec.run_ticks, rec.run_count);
    rec.plain_line += word;
    // The count is cleared before flush_run, which calls back here: the inner call then finds no
    // run and returns, so the recursion ends.
    rec.run_count = 0;
    if (rec.plain_line.size() > 100)
        flush_run();
}

void flush_run()
{
    write_run_word();
    if (!rec.plain_line.empty())
        put("P%s\n", rec.plain_line.c_str());
    rec.plain_line.clear();
}

void close_pass()
{
    if (!rec.pass_open)
        return;
    rec.pass_open = 0;
    if (rec.snapshots.size() == 1 && rec.snapshots[0] == "r") {
        if (rec.run_count && rec.run_ticks != rec.pass_ticks)
            write_run_word();
        rec.run_ticks = rec.pass_ticks;
        rec.run_count++;
        return;
    }
    flush_run();
    put("p %d\n", rec.pass_ticks);
    // A modal loop (pause, shipyard) takes a snapshot a millisecond while it
    // waits: unchanged ones in a row are written as one line with a count.
    std::size_t i = 0;
    while (i < rec.snapshots.size()) {
        std::size_t same = 1;
        if (rec.snapshots[i] == "r")
            while (i + same < rec.snapshots.size() && rec.snapshots[i + same] == "r")
                same++;
        if (same > 1)
            put("r *%zu\n", same);
        else
            put("%s\n", rec.snapshots[i].c_str());
        i += same;
    }
}

void write_checkpoint_if_due()
{
    if (!reached_checkpoint(rec.ticks, rec.last_checkpoint))
        return;
    flush_run();
    put("h %ld %s\n", rec.ticks, state_hash_text(recorded_hash()).c_str());
    rec.last_checkpoint = rec.ticks;
}

void stop_watching();

void write_end()
{
    close_pass();
    write_checkpoint_if_due();
    flush_run();
    put("e %ld %s\n", rec.ticks, state_hash_text(recorded_hash()).c_str());
    close_file();
    rec.in_game = 0;
    rec.arena = nullptr;
    stop_watching();
}

// Called before a pass of n ticks runs, while the world still stands as the previous pass left it.
// So the old pass is closed and hashed before n is added to the ticks.
void watch_pass(int n)
{
    if (!rec.in_game)
        return;
    close_pass();
    write_checkpoint_if_due();
    rec.pass_open = -1;
    rec.pass_ticks = n;
    rec.snapshots.clear();
    // write_end closes this pass too, so the record ends with a "p" line that holds the n of the
    // stop and no snapshots, and playback meets the same stop.
    if (ends_the_game(n)) {
        // Nothing of the world changes in the last pass: its state now is
        // the end. What the too-slow stop waits for is not kept.
        write_end();
        return;
    }
    if (n > 0)
        rec.ticks += n;
}

// Turns a frame into its difference from the previous one: key 75 pressed while joystick control 0
// is let go gives "r +75 -j0". The differences run on across passes, so their order matters.
void watch_refresh(const input_frame &frame)
{
    if (!rec.in_game || !rec.pass_open)
        return;
    std::string line = "r";
    char token[16];
    for (int k = 1; k < KEY_MAX; k++)
        if (frame.held[k] != rec.last_frame.held[k]) {
            std::snprintf(token, sizeof token, " %c%d", frame.held[k] ? '+' : '-', k);
            line += token;
        }
    for (int c = 0; c < JOY_CONTROLS; c++)
        if (frame.joy[c] != rec.last_frame.joy[c]) {
            std::snprintf(token, sizeof token, " %cj%d", frame.joy[c] ? '+' : '-', c);
            line += token;
        }
    rec.last_frame = frame;
    rec.snapshots.push_back(line);
}

// A typed value is added to the snapshot before it, as in "r t33". That line is no longer a bare
// "r", so its pass cannot be folded into a run.
void watch_typed(int value)
{
    if (!rec.in_game || !rec.pass_open || rec.snapshots.empty())
        return;
    rec.snapshots.back() += " t" + std::to_string(value);
}

void stop_watching()
{
    input_watch(nullptr, nullptr);
    pass_watcher = nullptr;
}

// Stands in front of the pilot dialog: every game it starts is recorded.
int recording_chooser(gene_pool *pool)
{
    if (!rec.game_chooser(pool))
        return 0;
    std::string path = rec.base_path;
    if (rec.games > 0)
        path += "." + std::to_string(rec.games + 1);
    rec.games++;
    if (!recording_open(path.c_str())) {
        std::fprintf(stderr, "voidrake: cannot record into %s: %s\n", printable_name(path).c_str(),
                     std::strerror(errno));
        return -1;
    }
    if (rec.path != path)
        std::fprintf(stderr, "voidrake: another game is recording into %s; this one is recorded into %s\n",
                     printable_name(path).c_str(), printable_name(rec.path).c_str());
    int preset = chosen_pilot_preset();
    if (preset >= 0) {
        recording_begin_game(preset, nullptr, nullptr, 0);
    } else {
        std::string text;   // what the dialog has just read, read again the same way
        read_script_file(chosen_pilot_file(), &text);
        recording_begin_game(-1, chosen_pilot_file(), text.data(), text.size());
    }
    return -1;
}

// ---- Playing back ----------------------------------------------------------

struct playback_state {
    const replay_record *record = nullptr;
    std::size_t pass = 0;
    std::size_t snapshot = 0;       // within the pass
    long long snapshot_taken = 0;   // times the snapshot at `snapshot` was taken
    const replay_snapshot *current = nullptr;
    std::size_t typed = 0;
    input_frame frame = {};         // as the recorded snapshots leave it
    std::size_t applied = 0;        // snapshots whose changes `frame` holds
    long way_out = 0;           // snapshots made up after the recording's ran out
    int way_out_typed = 0;      // a Space typed in one of them, not yet read

    // Where the playback stands: the pass to play next, and how often it
    // has been played of its run.
    bool begun = false;
    bool finished = false;
    long long repeated = 0;
    long long done = 0, total = 0;   // passes played, and in the recording
    long ticks = 0, last_checkpoint = 0;
};

playback_state play;
void (*modal_watcher)() = nullptr;
bool draw_arena_passes = false;

// An arena recording plays in a world of its own, which stands in for the
// game's while it plays: its pilots parsed once, one pool each, and the
// pool its enemies fly, slot k taking gene k of the pilot its start names.
struct arena_playback {
    std::vector<std::unique_ptr<gene_pool>> pilots;
    gene_pool pool;
    std::unique_ptr<world> w;
    controls flight;
};
arena_playback arena;

bool parse_arena_pilots(const replay_record &record)
{
    std::vector<replay_pilot> pilots = {{record.preset, record.script_name, record.script_text}};
    pilots.insert(pilots.end(), record.arena.more_pilots.begin(), record.arena.more_pilots.end());
    arena.pilots.clear();
    for (const replay_pilot &p : pilots) {
        auto pool = std::make_unique<gene_pool>();
        int parsed = p.preset >= 0 ? load_preset_pilot(pool.get(), p.preset)
                                   : parse_script(pool.get(), p.text.data(), p.text.size());
        if (!parsed)
            return false;
        arena.pilots.push_back(std::move(pool));
    }
    for (int k = 0; k < GENE_SLOTS; k++)
        arena.pool.slots[k] = std::make_unique<gene>(*arena.pilots[record.arena.slot_pilot[k]]->slots[k]);
    // One pilot in every slot keeps its count of genes, for the inspector.
    arena.pool.script_genes = arena.pilots.size() == 1 ? arena.pilots[0]->script_genes : GENE_SLOTS;
    return true;
}

// Drawn, an arena pass is shown whole; the drawing is no part of the
// arena's game, so what it changes of the hashed world (the radar's ring)
// is put back.
void redraw_arena()
{
    carried_counters counters = arena.w->carried;
    int dirty = panel_dirty;
    redraw_all();
    arena.w->carried = counters;
    panel_dirty = dirty;
}

void begin_arena(const replay_record &record)
{
    arena.w = std::make_unique<world>();
    take_carried_state(*arena.w, record.start);
    arena_world_begin(*arena.w, arena.pool, record.arena.invisible, record.arena.invulnerable);
    arena.flight = controls();
    // The arena's game never sets the cockpit's flash or panel flag, which
    // the hash holds: they stay as a process starts them.
    flash = 0;
    panel_dirty = 0;
    game_world = arena.w.get();
    inspector_reset();
    if (draw_arena_passes)
        redraw_arena();
}

// One pass of an arena recording, as voidrake-arena played it.
void arena_pass(int n)
{
    world &w = *arena.w;
    for (int t = 0; t < n; t++) {
        world_step(w, arena.flight, 1);
        // Heard and marked when watched; the arena's game drops them unplayed.
        int flashing = flash, dirty = panel_dirty;
        play_world_events(w);
        flash = flashing;
        panel_dirty = dirty;
        arena.flight = arena_world_tick_rest(w, arena.pool, play.record->arena.behaviour, play.ticks + t + 1);
    }
    if (draw_arena_passes)
        redraw_arena();
}

void end_arena()
{
    if (game_world == arena.w.get())
        game_world = nullptr;
    arena.w.reset();
}

std::uint64_t playback_hash()
{
    return arena.w ? world_state_hash(*arena.w) : world_state_hash();
}
const replay_snapshot nothing_changed;   // a plain pass's

// The frame as every snapshot before `end` leaves it, those of a pass the
// game took fewer of than were recorded included.
void catch_up(std::size_t end)
{
    for (; play.applied < end; play.applied++)
        replay_apply(*play.record, play.record->snapshots[play.applied], &play.frame);
}

// A recording cut short inside a modal loop: let go of everything, then
// hold and type Space, alternately, until the loop ends.
void make_up_a_way_out()
{
    play.current = nullptr;
    input_feed_release_all();
    play.way_out_typed = 0;
    // way_out counts through the whole playback: the first made-up snapshot only releases, the
    // second holds and types Space, the third releases again.
    if (play.way_out++ % 2) {
        input_feed_key(KEY_SPACE, true);
        play.way_out_typed = -1;
    }
}

void playback_refresh(int pass_start)
{
    const replay_pass &p = play.record->passes[play.pass];
    if (pass_start) {
        play.snapshot = play.snapshot_taken = 0;
        catch_up(p.first);
    } else if (modal_watcher) {
        modal_watcher();
    }
    if (play.snapshot >= (p.plain ? 1 : p.snapshots)) {
        make_up_a_way_out();
        return;
    }
    if (p.plain) {
        play.current = &nothing_changed;
    } else {
        play.current = &play.record->snapshots[p.first + play.snapshot];
        catch_up(p.first + play.snapshot + 1);
    }
    if (++play.snapshot_taken == play.current->repeat) {
        play.snapshot++;
        play.snapshot_taken = 0;
    }
    play.typed = 0;
    play.way_out_typed = 0;
    input_feed_frame(play.frame);
}

int playback_typed(int take)
{
    if (play.current && play.typed < play.current->typed) {
        if (!take)
            return -1;
        const replay_snapshot &s = *play.current;
        return play.record->words[s.first + s.changes + play.typed++];
    }
    if (play.way_out_typed) {
        if (take)
            play.way_out_typed = 0;
        return take ? (KEY_SPACE << 8 | ' ') : -1;
    }
    return 0;
}

}  // namespace

// ---- Public ----------------------------------------------------------------

int recording_open(const char *path)
{
    close_file();
    rec.fault.clear();
    rec.path = path;
    rec.file = open_unshared(path, &rec.path);
    return rec.file ? -1 : 0;
}

const std::string &recording_path() { return rec.path; }

const std::string &recording_fault() { return rec.fault; }

namespace {

void write_pilot(const char *prefix, int preset, const std::string &name, const std::string &text,
                 char between)
{
    if (preset >= 0)
        put("%spreset%c%d", prefix, between, preset);
    else
        put("%sscript%c%s%c%s", prefix, between, to_hex(name).c_str(), between,
                     to_hex(text).c_str());
}

// The start line, and the recording's count from here on.
void write_start(const carried_state &s)
{
    put("start %016" PRIx64, s.random);
    visit_counters(s.counters, [](const char *, int value) { put(" %d", value); });
    put("\n");
    rec.in_game = -1;
    rec.ticks = 0;
    rec.last_checkpoint = 0;
    rec.pass_open = 0;
    rec.run_count = 0;
    rec.plain_line.clear();
    rec.snapshots.clear();
    std::memset(&rec.last_frame, 0, sizeof rec.last_frame);
}

}  // namespace

void recording_begin_game(int preset, const char *script_name, const char *script_text,
                          std::size_t length)
{
    if (!rec.file)
        return;
    put("%s %d\n", REPLAY_MAGIC, REPLAY_VERSION);
    write_pilot("pilot ", preset, script_name ? script_name : "",
                std::string(script_text ? script_text : "", length), ' ');
    put("\n");
    rec.arena = nullptr;
    write_start(carried_state_now());
    input_watch(watch_refresh, watch_typed);
    pass_watcher = watch_pass;
}

void recording_begin_arena(const replay_arena &arena, const std::vector<replay_pilot> &pilots,
                           const world &w)
{
    if (!rec.file || pilots.empty())
        return;
    put("%s %d\n", REPLAY_MAGIC, REPLAY_VERSION);
    write_pilot("pilot ", pilots[0].preset, pilots[0].name, pilots[0].text, ' ');
    put("\narena %s %d %d", player_behaviour_name(arena.behaviour),
                 arena.invisible ? 1 : 0, arena.invulnerable ? 1 : 0);
    for (int pilot : arena.slot_pilot)
        put(" %d", pilot);
    for (std::size_t k = 1; k < pilots.size(); k++)
        write_pilot(" ", pilots[k].preset, pilots[k].name, pilots[k].text, ':');
    put("\n");
    rec.arena = &w;
    write_start(carried_state_of(w));
}

void recording_arena_tick()
{
    if (!rec.in_game || !rec.arena)
        return;
    close_pass();
    write_checkpoint_if_due();
    rec.pass_open = -1;
    rec.pass_ticks = 1;
    rec.snapshots.assign(1, "r");   // an arena holds no keys
    rec.ticks++;
}

void recording_finish()
{
    if (rec.in_game && (rec.arena || (game_world && game_world->player)))
        write_end();
}

int recording_active() { return rec.in_game ? -1 : 0; }

void record_games_if_asked()
{
    const char *path = std::getenv("VOIDRAKE_RECORD");
    // A second call must not get through: game_chooser would become recording_chooser itself,
    // which would then call itself without end.
    if (!path || !*path || rec.game_chooser)
        return;
    rec.base_path = path;
    rec.game_chooser = pilot_chooser;
    pilot_chooser = recording_chooser;
}

namespace {
void (*playback_pass_hook)(long ticks) = nullptr;
}

void set_playback_pass_hook(void (*after_pass)(long ticks)) { playback_pass_hook = after_pass; }

int replay_begin(const replay_record &record, std::string *error)
{
    play = playback_state();
    play.record = &record;
    if (record.passes.empty()) {
        *error = "the recording holds no pass";
        return 0;
    }
    for (const replay_pass &p : record.passes)
        play.total += p.repeat;
    if (record.arena.present) {
        if (!parse_arena_pilots(record)) {
            *error = "the recording's pilots could not be loaded";
            return 0;
        }
        begin_arena(record);
        play.begun = true;
        return -1;
    }
    restore_carried_state(record.start);
    if (record.preset >= 0)
        headless_use_preset(record.preset);
    else
        headless_use_script(record.script_text.data(), record.script_text.size());
    headless_set_input_hook(playback_refresh);
    input_feed_typed_source(playback_typed);
    if (!headless_begin_game()) {
        *error = "the recording's pilot could not be loaded";
        replay_end();
        return 0;
    }
    play.begun = true;
    return -1;
}

replay_step_result replay_step(checkpoint_callback on_checkpoint, void *data, std::string *error)
{
    if (!play.begun || play.finished)
        return REPLAY_FAILED;
    const replay_record &record = *play.record;
    int n = record.passes[play.pass].ticks;
    int going_on = -1;
    bool steps = n > 0;
    if (record.arena.present) {
        arena_pass(n);
    } else {
        steps = steps_the_world(n);
        going_on = headless_pass(n);
    }
    play.done++;
    if (steps)
        play.ticks += n;
    if (playback_pass_hook)
        playback_pass_hook(play.ticks);
    if (reached_checkpoint(play.ticks, play.last_checkpoint)) {
        on_checkpoint({play.ticks, playback_hash()}, 0, data);
        play.last_checkpoint = play.ticks;
    }
    if (++play.repeated == record.passes[play.pass].repeat) {
        play.repeated = 0;
        play.pass++;
    }
    bool failed = !going_on && play.done < play.total;
    if (failed)
        *error = "the game ended at pass " + std::to_string(play.done) + " of " + std::to_string(play.total);
    if (!failed && play.done < play.total)
        return REPLAY_GOING_ON;
    play.finished = true;
    if (game_world && game_world->player)
        on_checkpoint({play.ticks, playback_hash()}, -1, data);
    return failed ? REPLAY_FAILED : REPLAY_ENDED;
}

long replay_ticks() { return play.ticks; }

int replay_next_pass_ticks()
{
    if (!play.begun || play.finished)
        return 0;
    int n = play.record->passes[play.pass].ticks;
    if (play.record->arena.present)
        return n;
    return steps_the_world(n) ? n : 0;
}

void replay_end()
{
    if (play.begun && arena.w)
        end_arena();
    else if (play.begun)
        headless_end_game();
    arena.pilots.clear();
    play.begun = false;
    headless_set_input_hook(nullptr);
    input_feed_typed_source(nullptr);
}

void replay_watch_modal_refreshes(void (*watcher)()) { modal_watcher = watcher; }

void replay_draw_arena_passes(bool draw) { draw_arena_passes = draw; }

struct replay_copy {
    playback_state play;
    std::unique_ptr<world> w;
    controls arena_flight;
    int quit = 0, frozen_now = 0, flash_now = 0, panel = 0;
    PALETTE flash_colours;
    star_field stars;
    cheat_progress cheats;
};

void replay_copy_deleter::operator()(replay_copy *copy) const { delete copy; }

kept_copy replay_keep_copy()
{
    kept_copy copy(new replay_copy);
    copy->play = play;
    copy->w = std::make_unique<world>(arena.w ? *arena.w : *game_world);
    // The copy's ships fill no pilot inspector's record: it watches the
    // running world's.
    for (int i = 0; i < copy->w->enemy_list->count; i++)
        static_cast<alien *>(copy->w->enemy_list->items[i])->trace = nullptr;
    copy->arena_flight = arena.flight;
    copy->quit = quit_requested;
    copy->frozen_now = frozen.load();
    copy->flash_now = flash;
    copy->panel = panel_dirty;
    std::memcpy(copy->flash_colours, flash_palette, sizeof(PALETTE));
    copy->stars = view_stars;
    copy->cheats = cheat_progress_now();
    return copy;
}

void replay_return_to(const replay_copy &copy)
{
    inspector_reset();
    play = copy.play;
    if (arena.w) {
        arena.w = std::make_unique<world>(*copy.w);
        game_world = arena.w.get();
        arena.flight = copy.arena_flight;
    } else {
        delete game_world;
        game_world = new world(*copy.w);
    }
    quit_requested = copy.quit;
    frozen = copy.frozen_now;
    flash = copy.flash_now;
    panel_dirty = copy.panel;
    std::memcpy(flash_palette, copy.flash_colours, sizeof(PALETTE));
    view_stars = copy.stars;
    restore_cheat_progress(copy.cheats);
    // The picture whole, as it stands; the radar's ring and the panel flag
    // the drawing moves are the hash's, so they are put back.
    carried_counters counters = game_world->carried;
    redraw_all();
    game_world->carried = counters;
    panel_dirty = copy.panel;
}

long replay_copy_tick(const replay_copy &copy) { return copy.play.ticks; }

std::size_t replay_copy_bytes(const replay_copy &copy)
{
    const world &w = *copy.w;
    std::size_t objects = 1;
    for (const object_list *list :
         {w.enemy_list, w.planet_list, w.projectile_list, w.effect_list, w.treasure_list})
        objects += static_cast<std::size_t>(list->count);
    // An object's record with its share of its list's array, and an enemy's
    // sensors and pilot's memory at most: a few hundred bytes each.
    enum { BYTES_PER_OBJECT = 512 };
    return sizeof(replay_copy) + sizeof(world) + objects * BYTES_PER_OBJECT +
           w.shots_of.size() * 32 + w.events.capacity() * sizeof(world_event);
}

int play_replay(const replay_record &record, checkpoint_callback on_checkpoint, void *data,
                std::string *error)
{
    if (!replay_begin(record, error))
        return 0;
    replay_step_result result = REPLAY_GOING_ON;
    while (result == REPLAY_GOING_ON)
        result = replay_step(on_checkpoint, data, error);
    replay_end();
    return result == REPLAY_ENDED ? -1 : 0;
}
