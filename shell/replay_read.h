// Reading a recording (the format is in shell/replay.h), one line at a time,
// in the small steps the file's order makes: the header, the pilot, an
// arena game's arena start, the start, then passes, snapshots and hashes, and the end once the last line
// is read. Each step says what is wrong with its line, or nothing.
//
// A recording is input from anyone, so what it costs is bounded by its own
// size: numbers are plain decimal or hexadecimal digits of a fixed form, a
// count costs no memory, runs of equal passes and of snapshots that change
// nothing are kept once with their count, and a snapshot keeps only its
// changes.
#pragma once
#include <istream>
#include <string>

#include "shell/replay.h"

struct replay_reading {
    enum stage { HEADER, PILOT, START, PLAY, ENDED };
    replay_record *record;
    stage next = HEADER;
    long long passes = 0;              // passes read, runs counted whole
    long long snapshots_in_pass = 0;   // in the last pass, repeats counted
    explicit replay_reading(replay_record *r) : record(r) {}
};

// The steps. `rest` is the line after its first word (the kind); each
// returns "" when the line is good, otherwise what is wrong with it.
std::string read_replay_header(const std::string &line);                    // the whole line
std::string read_replay_pilot(const std::string &rest, replay_record *record);   // "pilot"
std::string read_replay_arena(const std::string &rest, replay_arena *arena);     // "arena"
std::string read_replay_start(const std::string &rest, carried_state *start);    // "start"
std::string read_replay_pass(const std::string &rest, replay_reading *reading);  // "p"
std::string read_replay_runs(const std::string &rest, replay_reading *reading);  // "P"
std::string read_replay_snapshot(const std::string &rest, replay_reading *reading);   // "r"
std::string read_replay_hash(const std::string &rest, replay_checkpoint *checkpoint);  // "h", "e"
// After the last line.
std::string read_replay_end(replay_reading *reading);

// One line in its place: the step its kind and the order call for.
std::string read_replay_line(const std::string &line, replay_reading *reading);

// The whole of a recording from a stream; as read_replay.
int read_replay_from(std::istream &in, replay_record *record, std::string *error);
