// Many games, each a pure function of its number, run a few at once in
// threads and gathered in the order of their numbers: what a tool prints
// from them is then the same for every number of jobs. Each game is a world
// of its own, sharing nothing writable with another; its result comes back
// as one line of text.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct game_jobs {
    long count = 0;   // games 0 .. count - 1
    long jobs = 1;    // at most this many at once; 0: one per processor
    // Plays game `index` (in a worker thread) and gives its result line;
    // empty when the game failed.
    std::function<std::string(long index)> play;
    // Told on the calling thread, a few times a second at most and after the last
    // game, how many games are done.
    std::function<void(long done)> progress;
};

enum games_outcome { GAMES_DONE, GAMES_FAILED, GAMES_STOPPED };

// Runs every game; on GAMES_DONE results[i] is the line of game i, and a
// game that fails (an empty line) is GAMES_FAILED, with a line on stderr
// naming the tool. Workers take the next game's number from a counter, so
// the order they finish in is anyone's, but the results are placed by
// number. A stop signal lets no new game begin; the games under way are not
// waited for: the tool is told GAMES_STOPPED at once and ends the process
// itself (threads and all) without a table.
games_outcome run_games_in_threads(const char *tool, const game_jobs &games,
                                   std::vector<std::string> &results);

// The processors this process may run on (as taskset or a container
// leaves them), at least 1.
long processors();
