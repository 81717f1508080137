/*
 * Turns the text of a recording into a replay_record, refusing the file at its first bad line.
 * read_replay opens the file and read_replay_from feeds its lines to read_replay_line, which
 * follows the stage in replay_reading (header, pilot, start, passes, ended) and hands each line to
 * the reader for its kind. Those readers return an empty string on success and the fault's text
 * otherwise, and read_replay_from puts the line number in front. Pass and snapshot lines build up
 * the record's vectors through shared state, so they must arrive in file order. Equal passes and
 * snapshots are folded into counts on the way, and read_replay_end folds the last pass.
 */
#include "shell/replay_read.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "pilots/gene.h"
#include "pilots/script_parser.h"
#include "shell/autopilot.h"

namespace {

// More passes, or snapshots in one pass, than this are no game anyone
// played; the bound also keeps every count within 32 bits.
const long long MOST_PASSES = 100000000;
// Small enough that the casts of a tick count to int lose nothing.
const long long MOST_TICKS_IN_PASS = 1000000;
// The most snapshots or words a record keeps, so that their places fit in
// 32 bits: a recording that large is no game anyone played either.
const std::size_t MOST_ENTRIES = std::size_t(1) << 30;

const char PASS_FORM[] = "a pass needs its ticks";
const char RUN_FORM[] = "a run of passes is N or NxCOUNT";
const char SNAPSHOT_FORM[] = "a snapshot holds +K, -K, +jC, -jC and tV words";
const char REPEAT_FORM[] = "a repeated snapshot is r *COUNT";
const char HASH_FORM[] = "a hash line holds a tick count and 16 hex digits";
const char TOO_LARGE[] = "too large for a recording";

// Decimal digits (at most 18), a minus before them at most, in least..most:
// no plus, no spaces, nothing after them.
bool decimal(const std::string &word, long long least, long long most, long long *value)
{
    // A minus alone has no digits and is refused. Eighteen digits stay below 10^18, which a long
    // long holds, so the loop cannot overflow; the range is checked only afterwards. On failure
    // *value keeps what it had, which lets callers set a default first.
    bool negative = !word.empty() && word[0] == '-';
    std::size_t digits = word.size() - (negative ? 1 : 0);
    if (digits == 0 || digits > 18)
        return false;
    long long v = 0;
    for (std::size_t i = negative ? 1 : 0; i < word.size(); i++) {
        if (word[i] < '0' || word[i] > '9')
            return false;
        v = v * 10 + (word[i] - '0');
    }
    if (negative)
        v = -v;
    if (v < least || v > most)
        return false;
    *value = v;
    return true;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly 16 hex digits, as the recorder writes a hash or the generator: a
// file cut inside one is damaged, not a different game.
bool hash_word(const std::string &word, std::uint64_t *value)
{
    if (word.size() != 16)
        return false;
    std::uint64_t v = 0;
    for (char c : word) {
        int d = hex_digit(c);
        if (d < 0)
            return false;
        // Sixteen digits of 4 bits fill the 64 bits exactly, the first digit ending up highest.
        v = v << 4 | static_cast<std::uint64_t>(d);
    }
    *value = v;
    return true;
}

// "-" is the empty text.
bool from_hex(const std::string &hex, std::string *bytes)
{
    // The text is built up in place, so after a failure *bytes may hold the part before the bad
    // digit.
    bytes->clear();
    if (hex == "-")
        return true;
    // An empty text has to be written as "-", because fields are split at spaces and an empty
    // field would vanish.
    if (hex.empty() || hex.size() % 2)
        return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        // "41" gives 4 * 16 + 1 = 65, the byte 'A'.
        int high = hex_digit(hex[i]), low = hex_digit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        *bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

// Empty when the game's parser takes the script; otherwise its own line
// and message, as the script checker gives them.
std::string script_fault(const std::string &text)
{
    // The pool is thrown away: the parse here only tests the script, and the record keeps its
    // text.
    gene_pool pool;
    script_error failure;
    if (parse_script(&pool, text.data(), text.size(), &failure))
        return "";
    return "the pilot script fails at its line " + std::to_string(failure.line) + ": " + failure.text;
}

// A pass that has no snapshot of its own (a plain one, or one whose
// snapshots are missing) joins the one before it when that one is the
// same, so that runs of equal passes are kept as runs however they are
// written.
void close_last_pass(replay_reading *reading)
{
    replay_record &record = *reading->record;
    if (record.passes.empty())
        return;
    replay_pass &last = record.passes.back();
    // A pass written as "p 1" and a bare "r" is the same as "P 1", so its stored snapshot is
    // dropped and the plain flag stands for it. The last pass's snapshots are the newest in the
    // record, so back() is its only one, and with no changes and no typed values it leaves no
    // words behind.
    if (!last.plain && last.snapshots == 1 && last.repeat == 1) {
        const replay_snapshot &only = record.snapshots.back();
        if (only.changes == 0 && only.typed == 0 && only.repeat == 1) {
            record.snapshots.pop_back();
            last.snapshots = 0;
            last.plain = true;
        }
    }
    if (record.passes.size() < 2)
        return;
    replay_pass &before = record.passes[record.passes.size() - 2];
    // Only passes without stored snapshots can share an entry. The plain flags must match too,
    // since a plain pass takes one snapshot and the other kind none. Two passes "p 1", "r", "p 1",
    // "r" end as one plain entry with repeat 2.
    if (last.snapshots == 0 && before.snapshots == 0 && last.plain == before.plain &&
        last.ticks == before.ticks) {
        before.repeat += last.repeat;
        record.passes.pop_back();
    }
}

// Appends count equal passes as one entry. A plain pass already includes its single unchanged
// snapshot; any other starts with none and gets them from the "r" lines that follow.
std::string add_passes(replay_reading *reading, long long ticks, long long count, bool plain)
{
    // The running total never passes MOST_PASSES, so the difference is not negative and the repeat
    // counts, merged ones included, fit in 32 bits.
    if (count > MOST_PASSES - reading->passes)
        return "too many passes";
    // This must come before the push: only now are the previous pass's snapshots complete, and it
    // is still the last entry.
    close_last_pass(reading);
    reading->passes += count;
    replay_pass pass;
    pass.ticks = static_cast<int>(ticks);
    pass.first = static_cast<std::uint32_t>(reading->record->snapshots.size());
    pass.repeat = static_cast<std::uint32_t>(count);
    pass.plain = plain;
    reading->record->passes.push_back(pass);
    reading->snapshots_in_pass = plain ? 1 : 0;
    return "";
}

}  // namespace

// Changes only the keys and controls the snapshot names, so the frame must still hold the state
// left by the snapshot before. Applying it again gives the same frame, which is why a repeat count
// needs no loop here. The typed values, stored after the changes, are not touched.
void replay_apply(const replay_record &record, const replay_snapshot &snapshot, input_frame *frame)
{
    for (std::uint32_t i = 0; i < snapshot.changes; i++) {
        int word = record.words[snapshot.first + i];
        // The sign carries the direction and the size the code: -(KEY_MAX + 2) releases joy[2].
        // Zero could carry no direction, and the reader refuses key 0.
        unsigned char down = word > 0;
        int code = down ? word : -word;
        if (code >= KEY_MAX)
            frame->joy[code - KEY_MAX] = down;
        else
            frame->held[code] = down;
    }
}

std::string read_replay_header(const std::string &line)
{
    std::istringstream words(line);
    std::string magic, version, more;
    // The version is compared as text, so "01" does not pass for 1, and a further word on the line
    // is refused.
    if (!(words >> magic >> version) || magic != REPLAY_MAGIC ||
        version != std::to_string(REPLAY_VERSION) || (words >> more))
        return "not a voidrake replay of this version";
    return "";
}

std::string read_replay_pilot(const std::string &rest, replay_record *record)
{
    const char form[] = "a pilot is a preset 0 to 3 or a script's name and text in hex";
    std::istringstream words(rest);
    std::string how, name, text, more;
    // Missing words leave the strings empty, and the checks below refuse those.
    words >> how >> name;
    if (how == "preset") {
        long long preset = 0;
        if (!decimal(name, 0, 3, &preset) || (words >> more))
            return form;
        record->preset = static_cast<int>(preset);
        return "";
    }
    if (how != "script" || !(words >> text) || (words >> more) ||
        !from_hex(name, &record->script_name) || !from_hex(text, &record->script_text))
        return form;
    record->preset = -1;
    // The script is parsed while reading, so a recording whose pilot does not parse is refused
    // here and not when it is played.
    return script_fault(record->script_text);
}

std::string read_replay_arena(const std::string &rest, replay_arena *arena)
{
    const char form[] =
        "an arena start is a behaviour, 0 or 1 twice, sixteen pilot numbers and the pilots beyond the first";
    std::istringstream words(rest);
    std::string behaviour, word;
    long long hidden = 0, unharmed = 0;
    // The name is looked up before *arena is reset, so an unknown behaviour leaves the arena as it
    // was.
    if (!(words >> behaviour) || player_behaviour_named(behaviour.c_str()) < 0)
        return form;
    *arena = replay_arena();
    arena->present = true;
    arena->behaviour = player_behaviour_named(behaviour.c_str());
    if (!(words >> word) || !decimal(word, 0, 1, &hidden) || !(words >> word) ||
        !decimal(word, 0, 1, &unharmed))
        return form;
    arena->invisible = hidden != 0;
    arena->invulnerable = unharmed != 0;
    long long most = 0;
    // The slots come before the pilots they refer to, so only the highest number is remembered
    // here and compared once the pilots have been read.
    for (int &slot : arena->slot_pilot) {
        long long pilot = 0;
        if (!(words >> word) || !decimal(word, 0, GENE_SLOTS, &pilot))
            return form;
        slot = static_cast<int>(pilot);
        most = std::max(most, pilot);
    }
    while (words >> word) {
        replay_pilot pilot;
        std::size_t colon = word.find(':');
        // Without a colon this is the whole word, and both forms below then refuse it.
        std::string how = word.substr(0, colon);
        long long preset = 0;
        if (how == "preset" && colon != std::string::npos &&
            decimal(word.substr(colon + 1), 0, 3, &preset)) {
            pilot.preset = static_cast<int>(preset);
        } else {
            // The name runs up to the second colon and the text from there on: "script:41:42" is
            // name "A" and text "B". A malformed preset also lands here and is refused because its
            // kind is not "script".
            std::size_t second = colon == std::string::npos ? colon : word.find(':', colon + 1);
            if (how != "script" || second == std::string::npos ||
                !from_hex(word.substr(colon + 1, second - colon - 1), &pilot.name) ||
                !from_hex(word.substr(second + 1), &pilot.text))
                return form;
            pilot.preset = -1;
            std::string fault = script_fault(pilot.text);
            if (!fault.empty())
                return fault;
        }
        if (arena->more_pilots.size() >= GENE_SLOTS)
            return form;
        arena->more_pilots.push_back(pilot);
    }
    // Number k needs k pilots on this line, as 0 is the pilot line's: a highest slot number of 3
    // with two pilots given is refused.
    if (most > static_cast<long long>(arena->more_pilots.size()))
        return "an arena start names a pilot it does not hold";
    return "";
}

std::string read_replay_start(const std::string &rest, carried_state *start)
{
    const char form[] = "the start holds the generator in hex and seven counters";
    std::istringstream words(rest);
    std::string word;
    if (!(words >> word) || !hash_word(word, &start->random))
        return form;
    bool all_read = true;
    // The words are taken in the order visit_counters visits the counters. The visit cannot be
    // stopped from inside, so after the first bad word all_read turns the remaining calls into
    // no-ops.
    visit_counters(start->counters, [&](const char *, int &counter) {
        long long value = 0;
        if (!all_read || !(words >> word) || !decimal(word, INT32_MIN, INT32_MAX, &value)) {
            all_read = false;
            return;
        }
        counter = static_cast<int>(value);
    });
    if (!all_read || (words >> word))
        return form;
    // Each counter fits an int by now; this asks whether the values are ones the game accepts.
    std::string fault = carried_counters_fault(start->counters);
    return fault.empty() ? "" : "at the start, " + fault;
}

std::string read_replay_pass(const std::string &rest, replay_reading *reading)
{
    std::istringstream words(rest);
    std::string word, more;
    long long ticks = 0;
    if (!(words >> word) || !decimal(word, 0, MOST_TICKS_IN_PASS, &ticks) || (words >> more))
        return PASS_FORM;
    return add_passes(reading, ticks, 1, false);
}

// Each word is one run: "5x300" is 300 passes of 5 ticks, and "5" alone is one. The count may have
// up to 18 digits here, and add_passes holds it to the limit on passes. A "P" with no run at all
// is refused.
std::string read_replay_runs(const std::string &rest, replay_reading *reading)
{
    std::istringstream words(rest);
    std::string run;
    bool any = false;
    while (words >> run) {
        std::size_t times = run.find('x');
        long long ticks = 0, count = 1;
        if (!decimal(run.substr(0, times), 0, MOST_TICKS_IN_PASS, &ticks) ||
            (times != std::string::npos &&
             !decimal(run.substr(times + 1), 1, 999999999999999999LL, &count)))
            return RUN_FORM;
        std::string fault = add_passes(reading, ticks, count, true);
        if (!fault.empty())
            return fault;
        any = true;
    }
    return any ? "" : RUN_FORM;
}

// Key and joystick changes go straight into record.words while the line is parsed, and typed
// values wait in a vector of their own. Once the line is known to be good, the snapshot is
// attached to the last pass, after splitting a run or unfolding a plain pass where needed, or is
// counted into the snapshot before it.
std::string read_replay_snapshot(const std::string &rest, replay_reading *reading)
{
    replay_record &record = *reading->record;
    if (record.passes.empty())
        return "a snapshot before any pass";
    std::istringstream words(rest);
    std::string word;
    std::size_t words_before = record.words.size();
    std::vector<int> typed;
    long long repeat = 1;
    bool counted = false;
    auto refuse = [&](const char *why) {
        // Takes back the words this line has already added, so that a refused line leaves none
        // behind.
        record.words.resize(words_before);
        return std::string(why);
    };
    while (words >> word) {
        long long value = 0;
        // Nothing may follow *COUNT, and the check below lets nothing stand before it: a counted
        // snapshot changes nothing.
        if (counted)
            return refuse(REPEAT_FORM);
        if (word[0] == '*') {
            if (record.words.size() != words_before || !typed.empty() ||
                !decimal(word.substr(1), 1, 999999999999999999LL, &repeat))
                return refuse(REPEAT_FORM);
            counted = true;
        } else if (word[0] == 't') {
            if (!decimal(word.substr(1), INT32_MIN, INT32_MAX, &value))
                return refuse(SNAPSHOT_FORM);
            typed.push_back(static_cast<int>(value));
        } else if (word[0] == '+' || word[0] == '-') {
            int sign = word[0] == '+' ? 1 : -1;
            if (word.size() > 1 && word[1] == 'j') {
                if (!decimal(word.substr(2), 0, JOY_CONTROLS - 1, &value))
                    return refuse(SNAPSHOT_FORM);
                // Joystick controls are numbered after the keys, so one int tells both apart;
                // replay_apply takes KEY_MAX off again.
                value += KEY_MAX;
            } else if (!decimal(word.substr(1), 1, KEY_MAX - 1, &value)) {
                return refuse(SNAPSHOT_FORM);
            }
            record.words.push_back(sign * static_cast<int>(value));
        } else {
            return refuse(SNAPSHOT_FORM);
        }
        // The typed values are counted as well, as they join record.words after the loop.
        if (record.words.size() + typed.size() > MOST_ENTRIES)
            return refuse(TOO_LARGE);
    }
    // A plain pass has already counted one snapshot. Keeping the total within the bound also keeps
    // the 32-bit repeat sums below from overflowing.
    if (repeat > MOST_PASSES - reading->snapshots_in_pass)
        return refuse("too many snapshots in one pass");
    reading->snapshots_in_pass += repeat;
    std::uint32_t changes = static_cast<std::uint32_t>(record.words.size() - words_before);
    // Changes come first and typed values after them, whatever their order on the line: "t5 +3" is
    // stored as 3, 5.
    record.words.insert(record.words.end(), typed.begin(), typed.end());

    // A snapshot belongs to the last pass of a run only.
    if (record.passes.back().repeat > 1) {
        // After "P 1x5" the run becomes one entry of 4 passes and one of a single pass, and the
        // snapshot goes to the second. Copying `first` is right because no snapshot has been
        // stored since the run was added.
        record.passes.back().repeat--;
        replay_pass one = record.passes.back();
        one.repeat = 1;
        record.passes.push_back(one);
    }
    replay_pass &pass = record.passes.back();
    if (pass.plain) {   // its snapshot that changes nothing is kept now
        pass.plain = false;
        replay_snapshot nothing;
        // This line's words are already in record.words, so the empty snapshot is placed before
        // them, at words_before.
        nothing.first = static_cast<std::uint32_t>(words_before);
        record.snapshots.push_back(nothing);
        pass.snapshots = 1;
    }
    // Snapshots that change nothing and type nothing are one more time the
    // one before them, when that one types nothing either.
    if (changes == 0 && typed.empty() && pass.snapshots > 0 && record.snapshots.back().typed == 0) {
        record.snapshots.back().repeat += static_cast<std::uint32_t>(repeat);
        return "";
    }
    if (record.snapshots.size() >= MOST_ENTRIES)
        return refuse(TOO_LARGE);
    replay_snapshot snapshot;
    snapshot.first = static_cast<std::uint32_t>(words_before);
    snapshot.changes = changes;
    snapshot.typed = static_cast<std::uint32_t>(typed.size());
    snapshot.repeat = static_cast<std::uint32_t>(repeat);
    record.snapshots.push_back(snapshot);
    pass.snapshots++;
    return "";
}

// The whole line must be a tick count and a hash; whether the ticks agree with the passes read so
// far is not checked here.
std::string read_replay_hash(const std::string &rest, replay_checkpoint *checkpoint)
{
    std::istringstream words(rest);
    std::string tick, hash, more;
    long long t = 0;
    if (!(words >> tick >> hash) || (words >> more) || !decimal(tick, 0, 999999999999999999LL, &t) ||
        !hash_word(hash, &checkpoint->hash))
        return HASH_FORM;
    checkpoint->tick = static_cast<long>(t);
    return "";
}

std::string read_replay_end(replay_reading *reading)
{
    switch (reading->next) {
    case replay_reading::HEADER:
        return "empty file";
    case replay_reading::PILOT:
        return "no pilot line";
    case replay_reading::START:
        return "no start line";
    // An "e" line is not required: a recording that stops after its start line is accepted, with
    // has_end left at 0. The last pass is folded here because no later pass will do it.
    default:
        close_last_pass(reading);
        return "";
    }
}

std::string read_replay_line(const std::string &line, replay_reading *reading)
{
    // The rest of a line is taken below with NUL as the delimiter, so a NUL inside it would
    // silently cut the line short.
    if (line.find('\0') != std::string::npos)
        return "a NUL byte";
    // The header is tested before blank lines are skipped, so a recording cannot begin with one.
    if (reading->next == replay_reading::HEADER) {
        std::string fault = read_replay_header(line);
        if (fault.empty())
            reading->next = replay_reading::PILOT;
        return fault;
    }
    std::istringstream words(line);
    std::string kind;
    // Blank lines are allowed anywhere after the header, even after the end line.
    if (!(words >> kind))
        return "";
    std::string rest;
    std::getline(words, rest, '\0');
    replay_record &record = *reading->record;
    std::string fault;
    switch (reading->next) {
    case replay_reading::PILOT:
        if (kind != "pilot")
            return "the pilot comes first";
        fault = read_replay_pilot(rest, &record);
        break;
    case replay_reading::START:
        // Returns without moving the stage on, so a start line must still follow. The present flag
        // is what refuses a second arena line.
        if (kind == "arena")
            return record.arena.present ? "an arena start comes once, before the start line"
                                        : read_replay_arena(rest, &record.arena);
        if (kind != "start")
            return "no start line after the pilot";
        fault = read_replay_start(rest, &record.start);
        break;
    case replay_reading::ENDED:
        return "nothing may follow the end";
    default:
        if (kind == "p")
            return read_replay_pass(rest, reading);
        if (kind == "P")
            return read_replay_runs(rest, reading);
        if (kind == "r")
            return read_replay_snapshot(rest, reading);
        if (kind == "h" || kind == "e") {
            replay_checkpoint checkpoint;
            fault = read_replay_hash(rest, &checkpoint);
            if (!fault.empty())
                return fault;
            if (kind == "h") {
                record.checkpoints.push_back(checkpoint);
            } else {
                // Any nonzero has_end means that there is an end. From here on, only blank lines
                // are accepted.
                record.end = checkpoint;
                record.has_end = -1;
                reading->next = replay_reading::ENDED;
            }
            return "";
        }
        return "unknown line";
    }
    // Only the pilot and start lines get here, each moving the reading on by one stage, so the
    // stages must stay declared in the order the file has them.
    if (fault.empty())
        reading->next = static_cast<replay_reading::stage>(reading->next + 1);
    return fault;
}

int read_replay_from(std::istream &in, replay_record *record, std::string *error)
{
    *record = replay_record();
    replay_reading reading(record);
    long number = 0;
    auto fail = [&](const std::string &what) {
        *error = "line " + std::to_string(number) + ": " + what;
        return 0;
    };
    for (std::string line; std::getline(in, line);) {
        number++;
        std::string fault = read_replay_line(line, &reading);
        if (!fault.empty())
            return fail(fault);
    }
    // getline stops the loop both at the end of the file and on a read error; without this test a
    // failed read would pass for a shorter recording.
    if (in.bad())
        return fail("cannot be read");
    std::string fault = read_replay_end(&reading);
    return fault.empty() ? -1 : fail(fault);
}

int read_replay(const char *path, replay_record *record, std::string *error)
{
    // A named pipe would wait for a writer for ever, and a device such as
    // /dev/zero never ends: only a plain file is read.
    struct stat info;
    // When stat itself fails, as for a missing file, the open below reports it.
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
        *error = std::string("not a plain file: ") + path;
        return 0;
    }
    std::ifstream in(path);
    if (!in) {
        *error = std::string("cannot open ") + path;
        return 0;
    }
    return read_replay_from(in, record, error);
}
