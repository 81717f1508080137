/*
 * Turns the text of a key script into a list of commands, or into one message that names the line
 * at fault. read_key_script takes the text line by line, fills the pilot and start fields itself
 * and hands every other line to read_command. The helpers below read_key_script's level throw a
 * fault without a line number; its single catch puts the number in front. Limits on ticks and
 * passes are checked while reading, so a script that is accepted is already within them.
 */
#include "tools/key_script.h"

#include <allegro.h>

#include <sstream>

#include "core/printable_name.h"

namespace {

// What a recording can hold.
const long long MOST_TICKS = 1000000;
// Bounds the count of one command and also the sum over the whole script.
const long long MOST_PASSES = 100000000;

// The scancode serves for keys held; the character is the low byte of the readkey value, 0 for the
// arrows, which have no character.
struct key_name {
    const char *name;
    int scancode;
    int character;
};

const key_name named_keys[] = {
    {"UP", KEY_UP, 0},         {"DOWN", KEY_DOWN, 0},     {"LEFT", KEY_LEFT, 0},
    {"RIGHT", KEY_RIGHT, 0},   {"SPACE", KEY_SPACE, ' '}, {"ENTER", KEY_ENTER, '\r'},
    {"ESC", KEY_ESC, 27},
};

// The scancode and readkey value of a key name; 0 for an unknown one.
int key_of(const std::string &name, int *readkey_value)
{
    // Names must match exactly, capitals included: "up" is unknown.
    for (const key_name &k : named_keys)
        if (name == k.name) {
            *readkey_value = k.scancode << 8 | k.character;
            return k.scancode;
        }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        // Relies on Allegro numbering KEY_A to KEY_Z without gaps: "C" gives KEY_A + 2. The
        // character is the small letter, as when the key is pressed without shift.
        int scancode = KEY_A + (name[0] - 'A');
        *readkey_value = scancode << 8 | (name[0] - 'A' + 'a');
        return scancode;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        int scancode = KEY_0 + (name[0] - '0');
        *readkey_value = scancode << 8 | name[0];
        return scancode;
    }
    // 0 can stand for unknown because Allegro's scancodes begin at 1; *readkey_value is left as it
    // was.
    return 0;
}

// Capitals and punctuation get 0, so their typed value is the bare character: "B" becomes 66,
// while "a" becomes KEY_A << 8 | 97.
int scancode_of_letter(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return KEY_A + (c - 'a');
    if (c >= '0' && c <= '9')
        return KEY_0 + (c - '0');
    return c == ' ' ? KEY_SPACE : 0;
}

// Decimal digits only, in least..most.
bool number_in(const std::string &word, long long least, long long most, long long *value)
{
    // Eighteen digits fit in a long long, so the sum below cannot overflow before the range is
    // checked. Leading zeros count towards the eighteen.
    if (word.empty() || word.size() > 18)
        return false;
    long long v = 0;
    // A sign is no digit, so "-5" and "+5" are both refused.
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < least || v > most)
        return false;
    *value = v;
    return true;
}

struct fault {
    std::string text;
};

// The command of one line, its words after the command's name in args.
key_command read_command(const std::string &name, const std::vector<std::string> &args)
{
    key_command c;
    // Fetches argument i as a number or throws, naming the command, the argument and its range, so
    // the callers need no checks of their own.
    auto number = [&](std::size_t i, const char *what, long long least, long long most) {
        long long value = 0;
        if (i >= args.size())
            throw fault{name + ": " + what + " is missing"};
        if (!number_in(args[i], least, most, &value))
            throw fault{name + ": " + what + " must be " + std::to_string(least) + " to " +
                        std::to_string(most) + ", not " + printable_name(args[i])};
        return value;
    };
    // Takes all words from first on as keys; typed chooses readkey values over scancodes. No words
    // at all is fine and leaves the list empty.
    auto keys_from = [&](std::size_t first, bool typed) {
        for (std::size_t i = first; i < args.size(); i++) {
            int readkey_value = 0;
            int scancode = key_of(args[i], &readkey_value);
            if (!scancode)
                throw fault{"unknown key " + printable_name(args[i])};
            c.keys.push_back(typed ? readkey_value : scancode);
        }
    };
    // These four share one layout: ticks, a count, then keys. Only fly has a word in between,
    // which moves its keys from index 2 to 3.
    if (name == "pass" || name == "hunt" || name == "fly" || name == "ram") {
        c.what = name == "pass" ? key_command::PASS : name == "hunt" ? key_command::HUNT
               : name == "fly" ? key_command::FLY : key_command::RAM;
        // The cast loses nothing, as number has already held the value to MOST_TICKS.
        c.ticks = static_cast<int>(number(0, "TICKS", 0, MOST_TICKS));
        c.count = number(1, c.what == key_command::PASS || c.what == key_command::HUNT ? "COUNT" : "LIMIT",
                         1, MOST_PASSES);
        std::size_t keys = 2;
        if (c.what == key_command::FLY) {
            const std::string where = args.size() > 2 ? args[2] : "";
            if (where == "any")
                c.where = key_command::ANY_SHIPYARD;
            else if (where == "cheap")
                c.where = key_command::CHEAP_CARGO;
            else if (where == "dear")
                c.where = key_command::DEAR_CARGO;
            else
                throw fault{"fly: say any, cheap or dear"};
            keys = 3;
        }
        keys_from(keys, false);
    } else if (name == "type") {
        c.what = key_command::TYPE;
        for (const std::string &word : args)
            for (char ch : word) {
                // Without this a byte above 127 could be negative and would set the high bits of
                // the value.
                unsigned char u = static_cast<unsigned char>(ch);
                c.keys.push_back(scancode_of_letter(u) << 8 | u);
            }
    } else if (name == "dock") {
        c.what = key_command::DOCK;
        keys_from(0, true);
    } else {
        throw fault{"unknown command " + printable_name(name)};
    }
    return c;
}

// Sixteen digits of four bits fill the 64 bits exactly, so longer words are refused. "1f" gives 1
// << 4 | 15 = 31; a "0x" prefix fails at the x.
bool hex_start(const std::string &word, std::uint64_t *value)
{
    if (word.empty() || word.size() > 16)
        return false;
    std::uint64_t v = 0;
    for (char c : word) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            return false;
        v = v << 4 | static_cast<std::uint64_t>(d);
    }
    *value = v;
    return true;
}

}  // namespace

std::string read_key_script(const std::string &text, key_script *script)
{
    *script = key_script();
    std::istringstream in(text);
    int number = 0;
    long long passes = 0;
    bool plays = false;
    try {
        for (std::string line; std::getline(in, line);) {
            number++;
            // Without a '#', find gives npos and substr keeps the whole line. Blank and comment
            // lines are skipped below but have been counted, so messages match the file.
            std::istringstream words(line.substr(0, line.find('#')));
            std::string name;
            if (!(words >> name))
                continue;
            std::vector<std::string> args;
            for (std::string w; words >> w;)
                args.push_back(w);
            if (name == "pilot" || name == "start") {
                // Any command stored so far closes this part, type included.
                if (!script->commands.empty())
                    throw fault{name + " comes before the first command that plays"};
                if (args.size() != 1)
                    throw fault{name == "pilot" ? "pilot: say one preset or script file"
                                                : "start: say the generator in hex"};
                if (name == "pilot") {
                    script->pilot = args[0];
                } else if (!hex_start(args[0], &script->start)) {
                    throw fault{"start: the generator is 1 to 16 hex digits, not " + printable_name(args[0])};
                } else {
                    // Tells a given start of 0 from no start at all.
                    script->has_start = true;
                }
                continue;
            }
            key_command c = read_command(name, args);
            c.line = number;
            // A type line adds no passes and cannot make a script playable by itself; a dock
            // counts as one pass.
            if (c.what != key_command::TYPE) {
                plays = true;
                passes += c.what == key_command::DOCK ? 1 : c.count;
                // Checked after each addition, so passes stays at or below twice MOST_PASSES and
                // cannot overflow.
                if (passes > MOST_PASSES)
                    throw fault{"more than " + std::to_string(MOST_PASSES) + " passes in all"};
            }
            script->commands.push_back(c);
        }
        // Known only at the end, so the message carries the number of the last line read.
        if (!plays)
            throw fault{"no command plays a pass"};
    } catch (const fault &f) {
        return "line " + std::to_string(number) + ": " + f.text;
    }
    return "";
}
