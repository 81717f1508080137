#include "shell/replay_viewer.h"

#include <allegro.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "cockpit/pilot_inspector.h"
#include "cockpit/screen_update.h"
#include "cockpit/sound_effects.h"
#include "cockpit/timeline.h"
#include "cockpit/world_view.h"
#include "core/datafile_ids.h"
#include "core/game_data.h"
#include "core/screen_geometry.h"
#include "shell/background_rounds.h"
#include "shell/commands.h"
#include "shell/display.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/replay_seek.h"
#include "shell/scaled_screen.h"
#include "shell/startup.h"
#include "shell/state_hash.h"
#include "shell/stop_requests.h"
#include "world/events.h"
#include "world/player_ship.h"
#include "world/world.h"

namespace {

using steady = std::chrono::steady_clock;

enum {
    SEEK_SHORT_TICKS = 10 * GAME_TICKS_PER_SECOND,
    SEEK_LONG_TICKS = 60 * GAME_TICKS_PER_SECOND,
    FRAME_MS = 20,        // the picture is shown at most this often while passes run
    LONGEST_TURN_MS = 50, // passes of one turn of the loop, at most, before keys are read again
};

const double SLOWEST = 0.25, FASTEST = 16;

struct viewer {
    const replay_record *record = nullptr;
    double speed = 1;
    bool paused = false;
    bool sound_wanted = true;   // S
    bool quiet = false;         // while reading ahead or seeking
    int full_digi = 255, full_midi = 255;

    long last_tick = 0;
    bool ended = false;         // the playback has played its last pass
    bool failed = false;        // the watched playback could not go on: said once
    std::vector<timeline_marker> markers;
    std::vector<marker_kind> pending;   // marked during the pass being played
    bool marking = false;

    std::vector<replay_checkpoint> ahead;   // the hashes as the first playing made them
    std::size_t next_checkpoint = 0;    // of the playback since its start
    std::vector<char> reported;         // the stored hashes (the end last) already printed
    int mismatches = 0;
    long mismatch_tick = -1;

    std::unique_ptr<replay_seek_index> copies;

    BITMAP *frame = nullptr;
    steady::time_point last_shown;
};

viewer v;

// ---- What happened, for the markers ---------------------------------------

void mark_event(const world_event &e)
{
    if (!v.marking || !game_world || !game_world->player)
        return;
    const playership *player = game_world->player;
    if (e.kind == EVENT_HIT && e.whom == player)
        v.pending.push_back(MARK_HIT);
    if (e.kind == EVENT_KILL && e.whom == player)
        v.pending.push_back(MARK_DESTROYED);
    // As the player's kills count them: its own shots and mines.
    if (e.kind == EVENT_KILL && e.whom != player && (e.by == player || (e.shot && !e.by)))
        v.pending.push_back(MARK_KILL);
}

void mark_docking()
{
    if (v.marking)
        v.pending.push_back(MARK_DOCK);
}

// ---- The stored hashes ------------------------------------------------------

void report(std::size_t which, const replay_checkpoint &got, const replay_checkpoint *want)
{
    if (v.reported[which])
        return;
    v.reported[which] = 1;
    bool ok = want && want->tick == got.tick && want->hash == got.hash;
    std::printf("tick %ld hash %s %s\n", got.tick, state_hash_text(got.hash).c_str(),
                ok ? "ok" : "MISMATCH");
    std::fflush(stdout);
    if (!ok) {
        v.mismatches++;
        v.mismatch_tick = got.tick;
    }
}

void on_checkpoint(const replay_checkpoint &c, int end, void *)
{
    if (v.marking) {
        if (!end)
            v.ahead.push_back(c);
        return;
    }
    const std::vector<replay_checkpoint> &stored = v.record->checkpoints;
    if (!end) {
        std::size_t k = v.next_checkpoint++;
        if (k < stored.size())
            report(k, c, &stored[k]);
        return;
    }
    report(stored.size(), c, v.record->has_end ? &v.record->end : nullptr);
    // Stored hashes the playback never reached differ too, as --verify says.
    for (std::size_t k = v.next_checkpoint; k < stored.size(); k++)
        report(k, stored[k], nullptr);
}

// ---- Sound -------------------------------------------------------------------

void apply_volume()
{
    bool audible = v.sound_wanted && !v.quiet && v.speed == 1 && !v.paused;
    if (audible)
        set_volume(v.full_digi, v.full_midi);
    else
        set_volume(0, 0);
}

// ---- Showing -------------------------------------------------------------------

void show()
{
    BITMAP *picture = headless_display();
    blit(picture, v.frame, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    timeline_view view;
    view.tick = replay_ticks();
    view.last_tick = v.last_tick;
    view.speed = v.speed;
    view.paused = v.paused;
    view.mismatch_tick = v.mismatch_tick;
    view.markers = &v.markers;
    draw_timeline(v.frame, view);
    blit(v.frame, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    v.last_shown = steady::now();
}

// A pause or the shipyard of the recording, played inside one pass: what
// they draw is shown as they go.
void show_modal_loop()
{
    if (v.quiet || steady::now() - v.last_shown < std::chrono::milliseconds(FRAME_MS))
        return;
    show();
}

// ---- The playback ------------------------------------------------------------

void step()
{
    std::string error;
    replay_step_result result = replay_step(on_checkpoint, nullptr, &error);
    if (v.marking) {
        for (marker_kind kind : v.pending)
            v.markers.push_back({replay_ticks(), kind});
        v.pending.clear();
    }
    if (result == REPLAY_GOING_ON)
        return;
    v.ended = true;
    if (result == REPLAY_FAILED && !v.marking && !v.failed) {
        v.failed = true;
        std::printf("FAILED: %s\n", error.c_str());
        std::fflush(stdout);
    }
}

bool begin_playback()
{
    replay_end();
    // The game takes its flash palette from the palette shown at its start.
    set_palette(data_palette(DAT_GAME_PALETTE));
    std::string error;
    v.ended = false;
    v.next_checkpoint = 0;
    if (replay_begin(*v.record, &error))
        return true;
    v.ended = v.failed = true;
    std::printf("FAILED: %s\n", error.c_str());
    std::fflush(stdout);
    return false;
}

// The viewer's part of a seek: its passes play as the watched ones do, and
// a return to a copy puts the viewer's own state where the copy stands.
struct viewer_seek : seek_player {
    bool inspecting = inspector_shown();
    long from = replay_ticks();
    bool step() override
    {
        ::step();
        return !v.ended;
    }
    void returned() override
    {
        v.ended = false;
        // The hashes the copy has passed, as the recording stores them. A
        // jump forward passes those on its way unplayed: they are checked as
        // the first playing made them.
        const std::vector<replay_checkpoint> &stored = v.record->checkpoints;
        v.next_checkpoint = 0;
        while (v.next_checkpoint < stored.size() && stored[v.next_checkpoint].tick <= replay_ticks()) {
            std::size_t k = v.next_checkpoint++;
            if (stored[k].tick > from && k < v.ahead.size())
                report(k, v.ahead[k], &stored[k]);
        }
        // The palette the game showed there: the dying ship's flash, or its own.
        set_palette(flash ? flash_palette : data_palette(DAT_GAME_PALETTE));
        if (inspecting && !inspector_shown() && game_world)
            inspector_key(*game_world, KEY_F1);
    }
};

// The picture first, so that whoever reads the line finds it on the screen.
void say_where()
{
    show();
    std::printf("at tick %ld\n", replay_ticks());
    std::fflush(stdout);
}

void seek_to(long target)
{
    target = std::clamp(target, 0L, v.last_tick);
    v.quiet = true;
    apply_volume();
    viewer_seek seeking;
    replay_seek(*v.copies, target, seeking);
    v.quiet = false;
    apply_volume();
    say_where();
}

// Plays the whole recording once, unseen and unheard, for its markers and
// its length.
void read_ahead()
{
    v.quiet = v.marking = true;
    apply_volume();
    watch_world_events(mark_event);
    docking_watcher = mark_docking;
    v.copies = std::make_unique<replay_seek_index>();
    if (begin_playback())
        v.copies->keep_if_due();
    while (!v.ended) {
        step();
        if (!v.ended)
            v.copies->keep_if_due();
    }
    v.last_tick = replay_ticks();
    watch_world_events(nullptr);
    docking_watcher = nullptr;
    v.quiet = v.marking = false;
    // Watching starts from the first copy, the recording's start, in the
    // game the copies were taken of.
    if (const replay_copy *start = v.copies->before(0)) {
        replay_return_to(*start);
        viewer_seek().returned();
    }
    apply_volume();
}

// ---- Keys and the mouse ----------------------------------------------------------

// Returns false when the viewer should quit.
bool answer_key(int scancode)
{
    long now = replay_ticks();
    switch (scancode) {
    case KEY_ESC: return false;
    case KEY_SPACE:
        v.paused = !v.paused;
        apply_volume();
        if (v.paused)
            say_where();
        break;
    case KEY_STOP:
        if (v.paused && !v.ended) {
            while (!v.ended && replay_ticks() == now)
                step();
            say_where();
        }
        break;
    case KEY_UP:
        v.speed = v.speed == 0 ? FASTEST : std::min(FASTEST, v.speed * 2);
        apply_volume();
        break;
    case KEY_DOWN:
        v.speed = v.speed == 0 ? FASTEST : std::max(SLOWEST, v.speed / 2);
        apply_volume();
        break;
    case KEY_M:
        v.speed = 0;
        apply_volume();
        break;
    case KEY_S:
        v.sound_wanted = !v.sound_wanted;
        apply_volume();
        break;
    case KEY_RIGHT: seek_to(now + SEEK_SHORT_TICKS); break;
    case KEY_LEFT: seek_to(now - SEEK_SHORT_TICKS); break;
    case KEY_PGUP: seek_to(now + SEEK_LONG_TICKS); break;
    case KEY_PGDN: seek_to(now - SEEK_LONG_TICKS); break;
    case KEY_HOME: seek_to(0); break;
    case KEY_END: seek_to(v.last_tick); break;
    case KEY_N:
    case KEY_P: {
        long to = scancode == KEY_N ? next_marker_tick(v.markers, now)
                                    : previous_marker_tick(v.markers, now);
        if (to >= 0)
            seek_to(to);
        break;
    }
    case KEY_F1:
    case KEY_TAB:
        if (game_world)
            inspector_key(*game_world, scancode);
        // A paused picture shows the change at once. Only the world view is
        // drawn again: the radar's drawing moves its ring, which the game's
        // hash holds.
        if ((v.paused || v.ended) && game_world) {
            draw_world(game_screen(), *game_world);
            screen_update(game_screen());
        }
        break;
    default: break;
    }
    return true;
}

bool read_keys()
{
    while (keypressed())
        if (!answer_key(readkey() >> 8))
            return false;
    return true;
}

// A click is over in milliseconds, quicker than the loop may look at
// mouse_b: Allegro's input thread leaves word of each press instead.
std::atomic<int> click_x{0}, click_y{0};
std::atomic<bool> clicked{false};

void hear_mouse(int flags)
{
    if (!(flags & MOUSE_FLAG_LEFT_DOWN))
        return;
    click_x = mouse_x;
    click_y = mouse_y;
    clicked = true;
}
END_OF_FUNCTION(hear_mouse)

void read_mouse()
{
    if (!clicked.exchange(false))
        return;
    int x = 0, y = 0;
    picture_point(click_x, click_y, &x, &y);
    if (on_timeline(x, y))
        seek_to(timeline_tick_at(x, v.last_tick));
}

// ---- Pacing ------------------------------------------------------------------

// Plays the passes that are due: as many as fit in a frame at the most the
// machine can draw, else those whose ticks the speed has made due.
void play_due(double *due_ticks, steady::time_point *last_turn)
{
    steady::time_point now = steady::now();
    double seconds = std::chrono::duration<double>(now - *last_turn).count();
    *last_turn = now;
    if (v.paused || v.ended) {
        *due_ticks = 0;
        return;
    }
    steady::time_point stop = now + std::chrono::milliseconds(v.speed == 0 ? FRAME_MS : LONGEST_TURN_MS);
    if (v.speed == 0) {
        while (!v.ended && steady::now() < stop)
            step();
        return;
    }
    // A machine too slow for the speed falls behind rather than ever further.
    double most = std::max<double>(MAX_TICKS_PER_PASS, v.speed * GAME_TICKS_PER_SECOND / 4);
    *due_ticks = std::min(most, *due_ticks + seconds * GAME_TICKS_PER_SECOND * v.speed);
    while (!v.ended && replay_next_pass_ticks() <= *due_ticks && steady::now() < stop) {
        *due_ticks -= replay_next_pass_ticks();
        step();
    }
}

int open_viewer_display()
{
    catch_stop_signals();
    use_sleeping_background_rounds();
    if (allegro_init() != 0) {
        std::fputs("voidrake-replay: Allegro could not start: no X display could be opened "
                   "(is DISPLAY set?)\n", stderr);
        return 0;
    }
    catch_stop_signals();
    watch_the_display();
    install_keyboard();
    install_timer();
    if (install_mouse() >= 0) {
        LOCK_FUNCTION(hear_mouse);
        mouse_callback = hear_mouse;
    }
    start_game_sound();
    set_color_depth(8);
    if (!open_display()) {
        std::fputs("voidrake-replay: Error setting graphics mode\n", stderr);
        return 0;
    }
    show_os_cursor(MOUSE_CURSOR_ARROW);
    if (!headless_start(nullptr)) {
        close_display();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        return 0;
    }
    return -1;
}

void close_viewer_display()
{
    mouse_callback = nullptr;
    replay_end();
    headless_stop();
    close_display();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
}

}  // namespace

int watch_replay(const replay_record &record, const watch_options &options)
{
    v = viewer();
    v.record = &record;
    v.speed = options.speed;
    v.reported.assign(record.checkpoints.size() + 1, 0);
    if (!open_viewer_display())
        return 2;
    // Unset, the volumes read -1, which set_volume takes as "leave as it is".
    get_volume(&v.full_digi, &v.full_midi);
    int saved_digi = v.full_digi, saved_midi = v.full_midi;
    if (v.full_digi < 0)
        v.full_digi = 255;
    if (v.full_midi < 0)
        v.full_midi = 255;
    v.frame = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    replay_watch_modal_refreshes(show_modal_loop);
    replay_draw_arena_passes(true);
    inspector_keep_clear_below(SCREEN_HEIGHT - TIMELINE_TOP);

    read_ahead();
    // One "at tick" line for where the watching starts, when it is asked for.
    v.paused = options.paused;
    if (options.start_tick > 0)
        seek_to(options.start_tick);
    else if (options.paused)
        say_where();
    apply_volume();

    double due = 0;
    steady::time_point last_turn = steady::now();
    show();
    for (;;) {
        end_if_signalled();
        if (take_close_request() || !read_keys())
            break;
        read_mouse();
        long before = replay_ticks();
        play_due(&due, &last_turn);
        if (v.ended && options.quit_at_end)
            break;
        if (replay_ticks() != before || steady::now() - v.last_shown >= std::chrono::milliseconds(FRAME_MS))
            show();
        else
            rest(1);
    }
    std::printf("watched to tick %ld of %ld\n", replay_ticks(), v.last_tick);
    std::fflush(stdout);

    replay_watch_modal_refreshes(nullptr);
    replay_draw_arena_passes(false);
    inspector_keep_clear_below(0);
    set_volume(saved_digi < 0 ? v.full_digi : saved_digi, saved_midi < 0 ? v.full_midi : saved_midi);
    destroy_bitmap(v.frame);
    v.frame = nullptr;
    v.copies.reset();
    close_viewer_display();
    return v.mismatches || v.failed ? 1 : 0;
}
