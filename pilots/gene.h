// A parsed pilot script: up to sixteen genes, each five values and a list of
// rules that turn sensor readings into votes.
#pragma once
#include <cstdint>
#include <memory>

struct condition {
    std::int32_t left_is_number;    // 0: sensor number, -1: the number itself
    std::int32_t right_is_number;
    std::int32_t left;
    std::int32_t right;
    std::int32_t op;                // 0: no condition (always holds), else 1..7
    // Set by prepare_rule once the fields above are parsed, for the
    // evaluation. The operands are the words at left_at and right_at of the
    // evaluation's readings (a sensor, or a word that is always 0) plus the
    // numbers; the condition holds when their difference lies in the range
    // lowest .. lowest + span, counted round the 64-bit ring (where the
    // range of not-equal is the ring less one value). Near's range holds
    // every difference that near can (-7 to 7, the 7-0 seam included), and
    // is_near then asks for the exact test on the compass. All 0, as in a
    // rule not yet prepared, the condition holds: it compares a word with
    // itself.
    std::uint8_t left_at = 0, right_at = 0;
    std::uint8_t is_near = 0;
    std::int32_t left_number = 0, right_number = 0;
    std::uint64_t lowest = 0;
    std::uint64_t span = 0;
};

enum condition_operator { OP_NONE, OP_EQUAL, OP_NOT_EQUAL, OP_GREATER, OP_LESS,
                          OP_GREATER_EQUAL, OP_LESS_EQUAL, OP_NEAR };

enum { STEER_NONE = -1, MEMORY_KEEP = -2, MEMORY_DECREASE = -1 };

struct rule {
    condition first;
    condition second;
    std::int32_t left;
    std::int32_t right;
    std::int32_t forwards;
    std::int32_t fire;
    std::int32_t steer_target;      // STEER_NONE or a direction sensor 0..5
    std::int32_t steer_offset;      // 0..7
    std::int32_t steer_amount;
    std::int32_t v1_action;         // MEMORY_KEEP, MEMORY_DECREASE or a value to set
    std::int32_t v2_action;
    // Set by prepare_rule, for the evaluation: has_second is set when the
    // second condition is there to test, the steering vote goes to
    // the total of the direction at steer_at turned by steer_offset (0 for
    // no steering), and each memory value becomes (value & keep) + add;
    // votes is set when any of the four fixed votes is not 0, remembers
    // when the memory actions change either value.
    std::uint8_t has_second = 0;
    std::uint8_t steer_at = 0;
    std::uint8_t votes = 0;
    std::uint8_t remembers = 0;
    std::int32_t steer_vote = 0;
    std::uint32_t v1_keep = ~0u, v1_add = 0;
    std::uint32_t v2_keep = ~0u, v2_add = 0;
};

// A rule before its line is parsed: no conditions, no votes, no steering,
// both memory values left alone.
rule blank_rule();

enum { MAX_RULES = 99 };

struct gene {
    std::int32_t speed = 0;         // 0..2: 1, 2 or 4 pixels per tick
    std::int32_t turn_speed = 0;    // 0..2: 1, 2 or 3 angle units per tick
    std::int32_t weapon = 0;        // 0 laser, 1 proton gun, 2 matter cannon
    std::int32_t shields = 0;
    std::int32_t rule_count = 0;    // 0..MAX_RULES
    std::unique_ptr<rule[]> rules;  // rule_count of them; none while 0

    gene() = default;
    // Genes are only ever copied (the sixteen slots repeat a short script):
    // the copy owns its own rule array.
    gene(const gene &other);
    gene &operator=(const gene &) = delete;
};

enum { GENE_SLOTS = 16, POOL_NAME_SIZE = 80 };

struct gene_pool {
    char name[POOL_NAME_SIZE] = {};   // the script file as opened; empty for a preset
    std::unique_ptr<gene> slots[GENE_SLOTS];
    // How many genes the script itself held; the slots after them are
    // copies. Set by a successful parse_script.
    std::int32_t script_genes = 0;

};

struct gene_slot {
    int slot;
    const gene *pilot;   // the pool's, borrowed
};

// Hands out slot 1, 2, ... 15, 0, 1, ... in turn, the cursor (0 at the
// start of a game) holding the last slot handed out.
gene_slot next_gene(const gene_pool *pool, int &cursor);
