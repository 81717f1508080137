// The sound of a recorded fight, as the game mixes it, for the check that
// the mix never clips (tests/e2e/test_fight_sound.py).
//
//   voidrake_fight_sound --survey RECORDING...
//       plays each recording headless and silent, and prints the busiest
//       one, whose sounds (their volumes added up) come thickest, with its
//       length: "RECORDING TICKS"
//   voidrake_fight_sound RECORDING FROM TO
//       plays the recording headless with the game's sound set-up, silent up
//       to tick FROM, then in real time, the world's sounds mixed by Allegro
//       onto the default sound device, until tick TO, and lets the last
//       sounds ring out
//
// Status 0 on success, 2 for bad arguments or a recording that cannot be
// played, 1 when no sound device could be opened.
#include <allegro.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cockpit/music.h"
#include "cockpit/sound_effects.h"
#include "core/datafile_ids.h"
#include "core/game_data.h"
#include "shell/background_rounds.h"
#include "shell/headless.h"
#include "shell/replay.h"

namespace {

void ignore_checkpoint(const replay_checkpoint &, int, void *) {}

int play(const char *path)
{
    replay_record record;
    std::string error;
    if (!read_replay(path, &record, &error) || !play_replay(record, ignore_checkpoint, nullptr, &error)) {
        std::fprintf(stderr, "voidrake_fight_sound: %s: %s\n", path, error.c_str());
        return 0;
    }
    return 1;
}

// ---- The survey ---------------------------------------------------------------

long ticks_played = 0;
void note_ticks(long ticks) { ticks_played = ticks; }

// The busiest fight: the recording whose sounds, loudness added up, come
// thickest.
int survey(int count, char **paths)
{
    std::string busiest;
    double most = -1;
    long busiest_ticks = 0;
    set_playback_pass_hook(note_ticks);
    for (int i = 0; i < count; i++) {
        long before = sound_effects_asked();
        ticks_played = 0;
        if (!play(paths[i]))
            return 2;
        double per_tick = ticks_played ? double(sound_effects_asked() - before) / ticks_played : 0;
        if (per_tick > most) {
            most = per_tick;
            busiest = paths[i];
            busiest_ticks = ticks_played;
        }
    }
    set_playback_pass_hook(nullptr);
    std::printf("%s %ld\n", busiest.c_str(), busiest_ticks);
    return 0;
}

// ---- Playing along ----------------------------------------------------------------

long play_from = 0, play_to = 0;
timespec started;
bool playing = false;

double seconds_since(const timespec &t)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - t.tv_sec) + double(now.tv_nsec - t.tv_nsec) / 1e9;
}

void stop_every_sample()
{
    for (int object = 0; object < DAT_OBJECT_COUNT; object++)
        if (art.data[object].type == DAT_SAMPLE)
            stop_sample(static_cast<SAMPLE *>(art.data[object].dat));
}

// Before FROM the passes run as fast as they can, their sounds cut off;
// from there on each waits for its moment, 50 ticks a second.
bool rung_out = false;

void pace(long ticks)
{
    if (ticks > play_to && playing && !rung_out) {
        rest(1500);          // what was playing at TO rings out
        set_volume(0, 0);    // and the passes after it are not heard
        rung_out = true;
    }
    if (ticks < play_from || ticks > play_to)
        return;
    if (!playing) {
        stop_every_sample();
        clock_gettime(CLOCK_MONOTONIC, &started);
        playing = true;
        return;
    }
    double due = double(ticks - play_from) / 50.0;
    double early = due - seconds_since(started);
    if (early > 0)
        rest(static_cast<unsigned>(early * 1000));
}

// The patch set beside the data file, as the game finds it, so that the
// game's tune plays under the fight as it does in the game.
void use_the_patches_beside(const char *data_file)
{
    static std::string settings;
    std::string patches = data_file;
    std::size_t slash = patches.rfind('/');
    patches = (slash == std::string::npos ? std::string() : patches.substr(0, slash + 1)) + "patches.dat";
    if (!exists(patches.c_str()))
        return;
    settings = "[sound]\npatches = " + patches + "\n";
    override_config_data(settings.c_str(), static_cast<int>(settings.size()));
}

int play_along(const char *path, long from, long to)
{
    const char *data_file = std::getenv("VOIDRAKE_DAT");
    if (data_file)
        use_the_patches_beside(data_file);
    prepare_sound_mixer();
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0 || !digi_driver ||
        digi_driver->id == DIGI_NONE) {
        std::fprintf(stderr, "voidrake_fight_sound: no sound device: %s\n", allegro_error);
        return 1;
    }
    music_ready = midi_driver && midi_driver->id != MIDI_NONE ? -1 : 0;
    std::printf("mixer voices %d, music %s\n", get_mixer_voices(), music_ready ? "on" : "off");
    play_from = from;
    play_to = to;
    set_playback_pass_hook(pace);
    int ok = play(path);
    set_playback_pass_hook(nullptr);
    if (ok && !rung_out)
        rest(1500);
    std::printf("played %s from %ld to %ld\n", path, from, to);
    std::fflush(stdout);
    remove_sound();
    return ok ? 0 : 2;
}

}  // namespace

int main(int argc, char **argv)
{
    bool surveying = argc >= 3 && std::string(argv[1]) == "--survey";
    if (!surveying && argc != 4) {
        std::fprintf(stderr, "usage: voidrake_fight_sound --survey RECORDING...\n"
                             "       voidrake_fight_sound RECORDING FROM TO\n");
        return 2;
    }
    // Sound needs a system driver that has sound drivers: the X one, as in
    // the game, where the headless driver's own has none; mixed in the
    // game's background rounds.
    if (!surveying)
        use_sleeping_background_rounds();
    if (!surveying && (allegro_init() != 0 || install_timer() != 0)) {
        std::fprintf(stderr, "voidrake_fight_sound: Allegro: %s\n", allegro_error);
        return 1;
    }
    if (!headless_start(nullptr))
        return 2;
    int status = surveying ? survey(argc - 2, argv + 2)
                           : play_along(argv[1], std::atol(argv[2]), std::atol(argv[3]));
    headless_stop();
    return status;
}
END_OF_MAIN()
