// Reading a recording, step by step: each step's good and bad lines, the
// order of the steps, and what a recording costs to hold once read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "shell/replay_read.h"

namespace {

// One row for a reader of a single line. These readers return the fault as text, without a line
// number; read_replay_from puts the "line N: " in front.
struct line_case {
    const char *rest;    // the line after its kind
    const char *fault;   // "" when good
};

const char ONE_GENE[] =   // "Speed=1 ... 0=0 Fire=1", a script the game takes
    "53706565643d310a5475726e53706565643d310a576561706f6e3d300a536869656c64733d310a52756c6543"
    "6f756e743d310a303d3020466972653d310a";
// Many rows share these three texts, so a change of wording in the reader is followed here in one
// place.
const char PILOT_FORM[] = "a pilot is a preset 0 to 3 or a script's name and text in hex";
const char START_FORM[] = "the start holds the generator in hex and seven counters";
const char HASH_FORM[] = "a hash line holds a tick count and 16 hex digits";

TEST(replay_read, the_header_names_the_format_and_its_version)
{
    // The line is compared word by word: extra blanks between or after the words do no harm, but a
    // missing, different or additional word does.
    const line_case cases[] = {
        {"voidrake-replay 1", ""},
        {"voidrake-replay  1 ", ""},
        {"", "not a voidrake replay of this version"},   // a blank first line is no header
        {"voidrake-replay 2", "not a voidrake replay of this version"},
        {"voidrake-replay", "not a voidrake replay of this version"},
        {"voidrake-replay 1 more", "not a voidrake replay of this version"},
        {"P6", "not a voidrake replay of this version"},
    };
    for (const line_case &c : cases)
        EXPECT_EQ(c.fault, read_replay_header(c.rest)) << '"' << c.rest << '"';
}

TEST(replay_read, a_pilot_is_a_preset_or_a_script_the_game_takes)
{
    // The rows keep a pointer into this string, so it must outlive the table and stay unchanged.
    const std::string script = std::string("script 542e42524e ") + ONE_GENE;
    const line_case cases[] = {
        {"preset 0", ""},
        {"preset 3", ""},
        {script.c_str(), ""},
        {"preset 4", PILOT_FORM},
        {"preset -1", PILOT_FORM},
        {"preset +1", PILOT_FORM},
        {"preset 1 2", PILOT_FORM},
        {"preset", PILOT_FORM},
        {"script 542e42524e", PILOT_FORM},
        {"script 542e42524 53", PILOT_FORM},   // an odd count of digits
        {"script 5z 53", PILOT_FORM},
        {"robot 1", PILOT_FORM},
        // The script's own fault, as the checker says it.
        {"script - 537065643d31", "the pilot script fails at its line 1: Expecting Speed= statement"},
        {"script - -", "the pilot script fails at its line 1: No gene definitions"},
    };
    for (const line_case &c : cases) {
        // A fresh record for each row, so nothing from an earlier line can help a later one pass.
        replay_record record;
        EXPECT_EQ(c.fault, read_replay_pilot(c.rest, &record)) << c.rest;
    }
    replay_record record;
    ASSERT_EQ("", read_replay_pilot(script, &record));
    // -1 marks a pilot that flies a script; 0 to 3 name a preset.
    EXPECT_EQ(-1, record.preset);
    EXPECT_EQ("T.BRN", record.script_name);
    EXPECT_EQ("Speed=1\nTurnSpeed=1\nWeapon=0\nShields=1\nRuleCount=1\n0=0 Fire=1\n", record.script_text);
    // The record still holds the script from above, and the preset line must replace the -1.
    ASSERT_EQ("", read_replay_pilot("preset 2", &record));
    EXPECT_EQ(2, record.preset);
}

TEST(replay_read, the_start_holds_the_generator_and_seven_counters)
{
    // The generator takes exactly 16 hex digits in either case, without sign or prefix:
    // "0x1a59660c505121" is 16 characters long and still refused. The counters are signed 32-bit
    // numbers, so 2147483647 is good and 2147483648 is not. The fourth, radar_phase, and the
    // fifth, planet_type_counter, have narrower ranges with faults of their own.
    const line_case cases[] = {
        {"71da59660c505121 0 0 0 1 1 0 0", ""},
        {"71DA59660C505121 -5 7 2147483647 15 4 6 2", ""},
        {"1da59660c505121 0 0 0 1 1 0 0", START_FORM},     // 15 digits
        {"71da59660c5051210 0 0 0 1 1 0 0", START_FORM},   // 17
        {"-1 0 0 0 1 1 0 0", START_FORM},
        {"+fffffffffffffff 0 0 0 1 1 0 0", START_FORM},
        {"0x1a59660c505121 0 0 0 1 1 0 0", START_FORM},
        {"71da59660c505121 0 0 0 1 1 0", START_FORM},
        {"71da59660c505121 0 0 0 1 1 0 0 0", START_FORM},
        {"71da59660c505121 0 0 0 1 1 0 +0", START_FORM},
        {"71da59660c505121 0 0 2147483648 1 1 0 0", START_FORM},
        {"71da59660c505121 0 0 0 0 1 0 0", "at the start, radar_phase must be 1 to 15"},
        {"71da59660c505121 0 0 0 1 5 0 0", "at the start, planet_type_counter must be 0 to 4"},
    };
    for (const line_case &c : cases) {
        carried_state start;
        EXPECT_EQ(c.fault, read_replay_start(c.rest, &start)) << c.rest;
    }
    carried_state start;
    // Seven different values, so that two counters read in the wrong order would show. The checks
    // take the first and the last.
    ASSERT_EQ("", read_replay_start("71da59660c505121 -5 7 9 15 4 6 2", &start));
    EXPECT_EQ(0x71da59660c505121u, start.random);
    EXPECT_EQ(-5, start.counters.player_pass_counter);
    EXPECT_EQ(2, start.counters.alarm_countdown);
}

TEST(replay_read, an_arena_start_holds_the_behaviour_the_flags_and_the_slots_pilots)
{
    const char ARENA_FORM[] =
        "an arena start is a behaviour, 0 or 1 twice, sixteen pilot numbers and the pilots beyond the first";
    // Sixteen slots that all fly pilot 0, the one from the record's pilot line, so no further
    // pilot is needed.
    const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    // The slots alternate between pilot 0 and pilot 1, so the line must bring one more pilot of
    // its own.
    const std::string two = " 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1";
    const std::string script = std::string(" script:542e42524e:") + ONE_GENE;
    // Slot numbers are checked twice. 15 has the right form and fails only because its pilot is
    // not on the line, where blanks stand instead; 17 fails the form itself.
    const std::string cases[][2] = {
        {"sit 0 0" + zeros, ""},
        {"fight 1 1" + two + " preset:3", ""},
        {"flee 0 1" + two + script, ""},
        {"circle 0 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15" + std::string(15 * 9, ' '), "an arena start names a pilot it does not hold"},
        {"sit 0 0" + two, "an arena start names a pilot it does not hold"},
        {"dance 0 0" + zeros, ARENA_FORM},
        {"sit 2 0" + zeros, ARENA_FORM},
        {"sit 0 0 0 0", ARENA_FORM},                     // slots missing
        {"sit 0 0" + zeros + " preset:4", ARENA_FORM},
        {"sit 0 0" + zeros + " preset:", ARENA_FORM},
        {"sit 0 0" + zeros + " script:542e42524e", ARENA_FORM},
        {"sit 0 0" + zeros + " script:5z:53", ARENA_FORM},
        {"sit 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 17", ARENA_FORM},
        {"sit 0 0" + zeros + " script:-:537065643d31",
         "the pilot script fails at its line 1: Expecting Speed= statement"},
    };
    for (const auto &c : cases) {
        replay_arena arena;
        EXPECT_EQ(c[1], read_replay_arena(c[0], &arena)) << c[0];
    }
    replay_arena arena;
    ASSERT_EQ("", read_replay_arena("fight 0 1" + two + script, &arena));
    EXPECT_TRUE(arena.present);
    // Of the two flags the first is invisible and the second invulnerable; giving them as 0 and 1
    // shows that they are not swapped.
    EXPECT_FALSE(arena.invisible);
    EXPECT_TRUE(arena.invulnerable);
    EXPECT_EQ(1, arena.slot_pilot[15]);
    ASSERT_EQ(1u, arena.more_pilots.size());
    // Pilot number 1 is at index 0 here, because number 0 is the record's own pilot.
    EXPECT_EQ(-1, arena.more_pilots[0].preset);
    EXPECT_EQ("T.BRN", arena.more_pilots[0].name);

    // In its place: after the pilot, before the start, once.
    const std::string head = "voidrake-replay 1\npilot preset 0\n";
    const std::string start = "start 71da59660c505121 0 0 0 1 1 0 0\n";
    const std::string line = "arena sit 0 0" + zeros + "\n";
    const std::string order[][2] = {
        {head + line + start + "e 0 0123456789abcdef\n", ""},
        {head + line + line + start, "line 4: an arena start comes once, before the start line"},
        {head + start + line, "line 4: unknown line"},
        {"voidrake-replay 1\n" + line, "line 2: the pilot comes first"},
    };
    for (const auto &c : order) {
        replay_record record;
        std::string error;
        std::istringstream in(c[0]);
        // The result is nonzero for a good recording, and the error must then have stayed empty.
        EXPECT_EQ(c[1].empty(), read_replay_from(in, &record, &error) != 0) << c[0];
        EXPECT_EQ(c[1], error) << c[0];
    }
}

TEST(replay_read, a_hash_is_a_tick_count_and_exactly_16_hex_digits)
{
    // A shorter hash is still a valid hex number, so only the exact count of 16 digits tells a
    // whole hash from one that was cut off.
    const line_case cases[] = {
        {"100 0123456789abcdef", ""},
        {"0 FFFFFFFFFFFFFFFF", ""},
        {"100 123", HASH_FORM},                  // a file cut inside its last hash
        {"100 0123456789abcde", HASH_FORM},
        {"100 -1", HASH_FORM},
        {"100 +f", HASH_FORM},
        {"100 +123456789abcdef", HASH_FORM},
        {"100 0123456789abcdeg", HASH_FORM},
        {"100", HASH_FORM},
        {"-100 0123456789abcdef", HASH_FORM},
        {"1e2 0123456789abcdef", HASH_FORM},
        {"100 0123456789abcdef 1", HASH_FORM},
    };
    for (const line_case &c : cases) {
        replay_checkpoint checkpoint;
        EXPECT_EQ(c.fault, read_replay_hash(c.rest, &checkpoint)) << c.rest;
    }
    replay_checkpoint checkpoint;
    ASSERT_EQ("", read_replay_hash("2417 9a1b000000000001", &checkpoint));
    EXPECT_EQ(2417, checkpoint.tick);
    // This value has its top bit set, so it comes through only if the hash is read as an unsigned
    // 64-bit number.
    EXPECT_EQ(0x9a1b000000000001u, checkpoint.hash);
}

// The passes and snapshots a record holds, in a short form: a pass is its
// ticks (then xREPEAT, and "=" when plain) and its snapshots in braces, each
// its words (then *REPEAT).
std::string shape(const replay_record &record)
{
    // The record is three flat arrays: a pass points at its run of snapshots by first and
    // snapshots, and a snapshot at its run of words by first, changes and typed.
    std::ostringstream out;
    for (const replay_pass &p : record.passes) {
        out << ' ' << p.ticks;
        if (p.repeat > 1)
            out << 'x' << p.repeat;
        if (p.plain)
            out << '=';
        // A pass without snapshots prints no braces. It is not the same as a plain pass, which has
        // "=" and stands for one snapshot that changes nothing.
        if (!p.snapshots)
            continue;
        out << '{';
        for (std::uint32_t i = 0; i < p.snapshots; i++) {
            const replay_snapshot &s = record.snapshots[p.first + i];
            out << (i ? "," : "");
            for (std::uint32_t w = 0; w < s.changes + s.typed; w++) {
                // The sign of a change tells press from release, and joystick control C is stored
                // as KEY_MAX + C. A word of 0 could not carry a sign, and the reader refuses "r
                // +0".
                int word = record.words[s.first + w];
                out << (w ? " " : "");
                // Typed values follow the changes and may be negative themselves, as in t-3, so
                // they must be told apart by position before the sign is looked at.
                if (w >= s.changes)
                    out << 't' << word;
                else if (std::abs(word) >= KEY_MAX)
                    out << (word > 0 ? "+j" : "-j") << std::abs(word) - KEY_MAX;
                else
                    out << (word > 0 ? "+" : "-") << std::abs(word);
            }
            if (s.repeat > 1)
                out << '*' << s.repeat;
        }
        out << '}';
    }
    return out.str();
}

struct lines_case {
    const char *lines;   // after the start
    const char *result;  // the shape, or "line N: fault"
};

std::string read_text(const std::string &text, replay_record *record)
{
    std::istringstream in("voidrake-replay 1\npilot preset 0\nstart 71da59660c505121 0 0 0 1 1 0 0\n" +
                          text);
    std::string error;
    return read_replay_from(in, record, &error) ? shape(*record) : error;
}

TEST(replay_read, passes_and_snapshots_keep_their_runs)
{
    // Equal neighbours are joined: "P 2 2x3 0" is four passes of 2 ticks and one of 0. A snapshot
    // always goes to the last pass, so "P 2x3" with "r +3" splits the run into two plain passes
    // and a third, which keeps its empty snapshot before the +3. The limits count totals: 60000000
    // and 40000001 passes are each accepted in form, but together they are too many.
    const lines_case cases[] = {
        {"p 2\nr +75 -1 +j0 t7440 t-3\n", " 2{+75 -1 +j0 t7440 t-3}"},
        {"p 2\nr\n", " 2="},                                   // a plain pass
        {"P 2 2x3 0\nP 0x2 2\n", " 2x4= 0x3= 2="},             // equal passes join
        {"p 2\nr\np 2\nr\nP 2\n", " 2x3="},
        {"p 0\np 0\n", " 0x2"},                                // passes without snapshots
        {"p 2\nr\nr\nr *5\n", " 2{*7}"},                       // snapshots changing nothing
        {"p 2\nr +3\nr\nr t1\nr\n", " 2{+3*2,t1,}"},          // ... after one that typed: not joined
        {"P 2x3\nr +3\n", " 2x2= 2{,+3}"},                      // a snapshot goes to the run's last
        {"P 2x3\nr\n", " 2x2= 2{*2}"},
        {"p 5\nh 5 0123456789abcdef\np 5\nr\nP 5\n", " 5 5x2="},
        // Bad lines.
        {"r +3\n", "line 4: a snapshot before any pass"},
        {"p\n", "line 4: a pass needs its ticks"},
        {"p -1\n", "line 4: a pass needs its ticks"},
        {"p 1000001\n", "line 4: a pass needs its ticks"},
        {"p 2 2\n", "line 4: a pass needs its ticks"},
        {"P\n", "line 4: a run of passes is N or NxCOUNT"},
        {"P 2x0\n", "line 4: a run of passes is N or NxCOUNT"},
        {"P 2x-5\n", "line 4: a run of passes is N or NxCOUNT"},
        {"P 2x\n", "line 4: a run of passes is N or NxCOUNT"},
        {"P -5x3\n", "line 4: a run of passes is N or NxCOUNT"},
        {"P 2x99999999999999999999\n", "line 4: a run of passes is N or NxCOUNT"},
        {"P 2x100000001\n", "line 4: too many passes"},
        {"P 2x60000000\nP 2x40000001\n", "line 5: too many passes"},
        {"p 2\nr *99999999\nr *2\n", "line 6: too many snapshots in one pass"},
        {"p 2\nr +0\n", "line 5: a snapshot holds +K, -K, +jC, -jC and tV words"},
        {"p 2\nr +127\n", "line 5: a snapshot holds +K, -K, +jC, -jC and tV words"},
        {"p 2\nr +j8\n", "line 5: a snapshot holds +K, -K, +jC, -jC and tV words"},
        {"p 2\nr 75\n", "line 5: a snapshot holds +K, -K, +jC, -jC and tV words"},
        {"p 2\nr t\n", "line 5: a snapshot holds +K, -K, +jC, -jC and tV words"},
        {"p 2\nr t2147483648\n", "line 5: a snapshot holds +K, -K, +jC, -jC and tV words"},
        {"p 2\nr *0\n", "line 5: a repeated snapshot is r *COUNT"},
        {"p 2\nr *3 +5\n", "line 5: a repeated snapshot is r *COUNT"},
        {"p 2\nr +5 *3\n", "line 5: a repeated snapshot is r *COUNT"},
    };
    for (const lines_case &c : cases) {
        replay_record record;
        EXPECT_EQ(c.result, read_text(c.lines, &record)) << c.lines;
    }
}

TEST(replay_read, the_lines_come_in_their_order)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"", "line 0: empty file"},
        {"\nvoidrake-replay 1\n", "line 1: not a voidrake replay of this version"},
        {"voidrake-replay 1\n", "line 1: no pilot line"},
        {"voidrake-replay 1\npilot preset 0\n", "line 2: no start line"},
        {"voidrake-replay 1\np 2\n", "line 2: the pilot comes first"},
        {"voidrake-replay 1\npilot preset 0\np 2\n", "line 3: no start line after the pilot"},
        {"voidrake-replay 1\npilot preset 0\n\nstart 71da59660c505121 0 0 0 1 1 0 0\n"
         "pilot preset 1\n", "line 5: unknown line"},
        {"voidrake-replay 1\npilot preset 0\nstart 71da59660c505121 0 0 0 1 1 0 0\n"
         "e 0 0123456789abcdef\np 2\n", "line 5: nothing may follow the end"},
        {"voidrake-replay 1\npilot preset 0\nstart 71da59660c505121 0 0 0 1 1 0 0\nq 2\n",
         "line 4: unknown line"},
    };
    for (const auto &c : cases) {
        replay_record record;
        std::string error;
        std::istringstream in(c.text);
        EXPECT_FALSE(read_replay_from(in, &record, &error));
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(replay_read, a_nul_byte_inside_a_number_is_refused_at_its_line)
{
    const std::string head =
        "voidrake-replay 1\npilot preset 0\nstart 71da59660c505121 0 0 0 1 1 0 0\n";
    // The lengths are given because a string made from the literal alone would end at the first
    // NUL. A C number reader such as strtol stops there too and would take "82\0junk" for 82, so
    // the byte has to be refused before the number is read.
    const std::string lines[] = {
        std::string("p 82\0junk", 9), std::string("P 2\0x5", 6), std::string("h 1\0 0123456789abcdef", 22),
    };
    for (const std::string &line : lines) {
        replay_record record;
        std::string error;
        std::istringstream in(head + line + "\n");
        EXPECT_FALSE(read_replay_from(in, &record, &error));
        EXPECT_EQ("line 4: a NUL byte", error);
    }
}

// What a record holds, in bytes, for the memory a recording costs.
std::size_t bytes_held(const replay_record &r)
{
    // Capacity is counted, not size, because the spare room a vector reserves while it grows is
    // memory the recording costs as well.
    return r.passes.capacity() * sizeof(replay_pass) +
           r.snapshots.capacity() * sizeof(replay_snapshot) + r.words.capacity() * sizeof(int) +
           r.checkpoints.capacity() * sizeof(replay_checkpoint) + r.script_text.capacity();
}

TEST(replay_read, a_recording_costs_a_small_multiple_of_its_size)
{
    // Each row repeats what is shortest to write for one kind of entry, since short text that
    // turns into whole structs gives the worst ratio.
    const struct {
        const char *what;
        const char *unit;   // repeated to about 200 kB
    } cases[] = {
        {"zero-tick passes", " 0"},
        {"passes of alternating ticks", " 0 1"},
        {"passes written singly", "p 0\nr\n"},
        {"passes without snapshots", "p 0\np 1\n"},
        {"snapshots changing nothing", "r\n"},
        {"snapshots changing a key", "r +1\nr -1\n"},
        {"typed values", "r t1\n"},
        {"hashes", "h 1 0123456789abcdef\n"},
    };
    for (const auto &c : cases) {
        std::string unit = c.unit;
        // A unit that starts with a blank is a word of one long "P" line; the others are whole
        // lines, put after a first pass because a snapshot needs one before it.
        std::string body = unit[0] == ' ' ? "P" : "p 2\n";
        while (body.size() < 200000)
            body += unit;
        if (unit[0] == ' ')
            body += '\n';
        replay_record record;
        std::string result = read_text(body, &record);
        // A shape has no letters but x, j and t, so the word "line" can only come from a fault.
        // The message is cut to 80 characters because a shape can be very long.
        ASSERT_EQ(std::string::npos, result.find("line")) << c.what << ": " << result.substr(0, 80);
        // At 200000 bytes of text this allows 4800000 bytes in memory.
        EXPECT_LE(bytes_held(record), 24 * body.size()) << c.what;
    }
}

}  // namespace
