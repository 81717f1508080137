// Key scripts: a game as a player would play it, written as commands, for
// voidrake-replay --make to play headless and record. One command a line
// ('#' starts a comment):
//     pilot NAME            a preset ("Novice" ... "Guru") or a script file
//     start HEX             the generator at the game's start (default: as
//                           the game leaves it after start-up)
//     pass TICKS COUNT KEY...   COUNT passes of TICKS ticks, the keys held
//     type TEXT             characters typed, one read per pass
//     fly TICKS LIMIT WHERE KEY...   steer for the nearest planet with a
//                           shipyard (WHERE: any, cheap: cargo sells for 1,
//                           dear: for more) until docking range (at most
//                           LIMIT passes), the keys held besides
//     ram TICKS LIMIT KEY...    full thrust at the nearest planet, over and over
//     hunt TICKS COUNT KEY...   COUNT passes steering for the nearest enemy,
//                           the keys held besides (SPACE fires)
//     dock KEY...           Enter held for one pass; in the shipyard the
//                           keys are typed one by one (UP DOWN B S ESC ...)
// Keys: A-Z, 0-9, UP DOWN LEFT RIGHT SPACE ENTER ESC. pilot and start come
// before the first command that plays.
//
// A script is read whole before anything is played, so that a fault in it
// is told with its line and no recording is written: the ticks and counts
// are those a recording can hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct key_command {
    enum kind { PASS, HUNT, TYPE, FLY, RAM, DOCK } what = PASS;
    int line = 0;
    int ticks = 0;
    long long count = 0;        // the passes (pass, hunt) or the most of them (fly, ram)
    enum wish { ANY_SHIPYARD, CHEAP_CARGO, DEAR_CARGO } where = ANY_SHIPYARD;   // fly
    std::vector<int> keys;      // scancodes held; readkey values typed (type, dock)
};

struct key_script {
    std::string pilot;          // empty: the first preset
    bool has_start = false;
    std::uint64_t start = 0;
    std::vector<key_command> commands;
};

// "" when the text is a key script; otherwise "line N: what is wrong".
std::string read_key_script(const std::string &text, key_script *script);
