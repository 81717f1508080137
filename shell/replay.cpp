#include "shell/replay.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pilots/script_file.h"
#include "shell/game_loop.h"
#include "shell/pilot_dialog.h"
#include "shell/state_hash.h"
#include "world/player_ship.h"
#include "world/world.h"

namespace {

enum { HASH_EVERY = 100 };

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

bool reached_checkpoint(long ticks, long last) { return ticks / HASH_EVERY > last / HASH_EVERY; }

// ---- Recording -------------------------------------------------------------

struct recorder_state {
    std::FILE *file = nullptr;
    int in_game = 0;
    long ticks = 0;
    long last_checkpoint = 0;
    input_frame last_frame = {};

    int pass_open = 0;
    int pass_ticks = 0;
    std::vector<std::string> snapshots;   // "r ..." lines of the open pass

    int run_ticks = 0;                    // passes with one plain snapshot, waiting
    long run_count = 0;
    std::string plain_line;               // run words not yet written

    std::string base_path;                // VOIDRAKE_RECORD
    int games = 0;
    int (*game_chooser)(gene_pool *) = nullptr;
};

recorder_state rec;

void flush_run();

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
    rec.run_count = 0;
    if (rec.plain_line.size() > 100)
        flush_run();
}

void flush_run()
{
    write_run_word();
    if (!rec.plain_line.empty())
        std::fprintf(rec.file, "P%s\n", rec.plain_line.c_str());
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
    std::fprintf(rec.file, "p %d\n", rec.pass_ticks);
    // A modal loop (pause, shipyard) takes a snapshot a millisecond while it
    // waits: unchanged ones in a row are written as one line with a count.
    std::size_t i = 0;
    while (i < rec.snapshots.size()) {
        std::size_t same = 1;
        if (rec.snapshots[i] == "r")
            while (i + same < rec.snapshots.size() && rec.snapshots[i + same] == "r")
                same++;
        if (same > 1)
            std::fprintf(rec.file, "r *%zu\n", same);
        else
            std::fprintf(rec.file, "%s\n", rec.snapshots[i].c_str());
        i += same;
    }
}

void write_checkpoint_if_due()
{
    if (!reached_checkpoint(rec.ticks, rec.last_checkpoint))
        return;
    flush_run();
    std::fprintf(rec.file, "h %ld %s\n", rec.ticks, state_hash_text(world_state_hash()).c_str());
    rec.last_checkpoint = rec.ticks;
}

void stop_watching();

void write_end()
{
    close_pass();
    write_checkpoint_if_due();
    flush_run();
    std::fprintf(rec.file, "e %ld %s\n", rec.ticks, state_hash_text(world_state_hash()).c_str());
    std::fclose(rec.file);
    rec.file = nullptr;
    rec.in_game = 0;
    stop_watching();
}

void watch_pass(int n)
{
    if (!rec.in_game)
        return;
    close_pass();
    write_checkpoint_if_due();
    rec.pass_open = -1;
    rec.pass_ticks = n;
    rec.snapshots.clear();
    if (ends_the_game(n)) {
        // Nothing of the world changes in the last pass: its state now is
        // the end. What the too-slow stop waits for is not kept.
        write_end();
        return;
    }
    if (n > 0)
        rec.ticks += n;
}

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
        std::fprintf(stderr, "voidrake: cannot record into %s\n", path.c_str());
        return -1;
    }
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
};

playback_state play;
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
    if (rec.file)
        std::fclose(rec.file);
    rec.file = std::fopen(path, "w");
    return rec.file ? -1 : 0;
}

void recording_begin_game(int preset, const char *script_name, const char *script_text,
                          std::size_t length)
{
    if (!rec.file)
        return;
    std::fprintf(rec.file, "%s %d\n", REPLAY_MAGIC, REPLAY_VERSION);
    if (preset >= 0)
        std::fprintf(rec.file, "pilot preset %d\n", preset);
    else
        std::fprintf(rec.file, "pilot script %s %s\n", to_hex(script_name ? script_name : "").c_str(),
                     to_hex(std::string(script_text ? script_text : "", length)).c_str());
    carried_state s = carried_state_now();
    std::fprintf(rec.file, "start %016" PRIx64, s.random);
    visit_counters(s.counters, [](const char *, int value) { std::fprintf(rec.file, " %d", value); });
    std::fputc('\n', rec.file);
    rec.in_game = -1;
    rec.ticks = 0;
    rec.last_checkpoint = 0;
    rec.pass_open = 0;
    rec.run_count = 0;
    rec.plain_line.clear();
    rec.snapshots.clear();
    std::memset(&rec.last_frame, 0, sizeof rec.last_frame);
    input_watch(watch_refresh, watch_typed);
    pass_watcher = watch_pass;
}

void recording_finish()
{
    if (rec.in_game && game_world && game_world->player)
        write_end();
}

int recording_active() { return rec.in_game ? -1 : 0; }

void record_games_if_asked()
{
    const char *path = std::getenv("VOIDRAKE_RECORD");
    if (!path || !*path || rec.game_chooser)
        return;
    rec.base_path = path;
    rec.game_chooser = pilot_chooser;
    pilot_chooser = recording_chooser;
}

int play_replay(const replay_record &record, checkpoint_callback on_checkpoint, void *data,
                std::string *error)
{
    restore_carried_state(record.start);
    if (record.preset >= 0)
        headless_use_preset(record.preset);
    else
        headless_use_script(record.script_text.data(), record.script_text.size());
    play = playback_state();
    play.record = &record;
    if (record.passes.empty()) {
        *error = "the recording holds no pass";
        return 0;
    }
    headless_set_input_hook(playback_refresh);
    input_feed_typed_source(playback_typed);
    int played = headless_begin_game();
    if (!played)
        *error = "the recording's pilot could not be loaded";
    long long total = 0, done = 0;
    for (const replay_pass &p : record.passes)
        total += p.repeat;
    long ticks = 0, last_checkpoint = 0;
    for (std::size_t i = 0; played && i < record.passes.size(); i++) {
        play.pass = i;
        int n = record.passes[i].ticks;
        for (long long k = 0; played && k < record.passes[i].repeat; k++) {
            bool steps = steps_the_world(n);
            int going_on = headless_pass(n);
            done++;
            if (steps)
                ticks += n;
            if (reached_checkpoint(ticks, last_checkpoint)) {
                on_checkpoint({ticks, world_state_hash()}, 0, data);
                last_checkpoint = ticks;
            }
            if (!going_on && done < total) {
                *error = "the game ended at pass " + std::to_string(done) + " of " + std::to_string(total);
                played = 0;
            }
        }
    }
    if (game_world && game_world->player)
        on_checkpoint({ticks, world_state_hash()}, -1, data);
    headless_end_game();
    headless_set_input_hook(nullptr);
    input_feed_typed_source(nullptr);
    return played;
}
