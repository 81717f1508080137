// Many games, each a pure function of its number, run a few at once and
// gathered in the order of their numbers: what a tool prints from them is
// then the same for every number of jobs.
//
// Every game is a world of its own that shares nothing writable with
// another, so the games run in threads of one process, as many at once as
// there are jobs; a game's result is one line of text. The art record must
// be loaded before.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct game_jobs {
    long count = 0;   // games 0 .. count - 1
    long jobs = 1;    // at most this many at once; 0: one per processor
    // Plays game `index` in a worker thread and gives its result line (no
    // line end); empty when the game failed or was cut short by a stop
    // signal. Called for several games at once: it must share nothing
    // writable between them.
    std::function<std::string(long index)> play;
    // Told on the calling thread, a few times a second at most and after
    // the last game, how many games are done.
    std::function<void(long done)> progress;
};

enum games_outcome { GAMES_DONE, GAMES_FAILED, GAMES_STOPPED };

// Runs every game; on GAMES_DONE results[i] is the line of game i. After a
// stop signal no game is begun and the calling thread waits for the
// workers (a game looks at the signal as it goes, the arena's every 1000
// ticks): GAMES_STOPPED. A game that fails is GAMES_FAILED, with a line on
// stderr naming the tool, and no game is begun after it.
games_outcome run_games(const char *tool, const game_jobs &games, std::vector<std::string> &results);

// The processors this process may run on (as taskset or a container
// leaves them), at least 1.
long processors();
