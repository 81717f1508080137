// A pilot script as the breeder varies it: the genes' five values and their
// rules as plain fields, read from a script and written back as one, with
// the variations a genetic search needs. Nothing here runs a game, and
// nothing draws on the game's random generator, which belongs to worlds:
// every choice comes from the breeder's own generator.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A small generator of the breeder's own (splitmix64): one 64-bit state,
// saved and restored as a number, so a stopped run goes on where it was.
struct breed_random {
    std::uint64_t state = 0;

    std::uint64_t next();
    // Uniform in low .. high, both included (high >= low).
    std::int32_t between(std::int32_t low, std::int32_t high);
    // True with probability per_mille / 1000.
    bool chance(int per_mille);
};

// One condition of a rule; op 0 is a second condition that is not there
// (a first condition always has an operator: the script has no other way
// to write a rule).
struct gene_condition {
    bool left_is_number = false;
    bool right_is_number = true;
    std::int32_t left = 0;    // a sensor 0..18, or the number
    std::int32_t right = 0;
    std::int32_t op = 0;      // 0 none, 1..7 "=", "!", ">", "<", "}", "{", "@"

    bool operator==(const gene_condition &o) const;
};

struct gene_rule {
    gene_condition first, second;
    std::int32_t left = 0, right = 0, forwards = 0, fire = 0;
    std::int32_t steer_target = -1;   // -1 none, else 0..5
    std::int32_t steer_offset = 0;    // 0..7
    std::int32_t steer_amount = 0;
    std::int32_t v1 = -2, v2 = -2;    // -2 keep, -1 decrease, else set to it

    bool operator==(const gene_rule &o) const;
};

struct gene_genes {
    std::int32_t speed = 0, turn_speed = 0, weapon = 0, shields = 0;
    std::vector<gene_rule> rules;

    bool operator==(const gene_genes &o) const;
};

// One to sixteen genes; slot k of a game flies gene k mod their number.
struct genome {
    std::vector<gene_genes> genes;

    bool operator==(const genome &o) const { return genes == o.genes; }
};

// What the variations keep to.
struct genome_limits {
    int max_rules = 20;      // rules per gene
    // The class rule's cap; the breeder sets it from preset_shields_cap()
    // (tools/arena_game.h), or lifts it for --open. 3 is the presets' cap,
    // for a genome used without the game's data.
    int max_shields = 3;
};

// Reads a script as the game's parser does; false with the parser's
// message ("line N: text") when the game would refuse it. Only the genes
// the script itself holds are read, not the slots that repeat them.
bool read_genome(const std::string &text, genome &g, std::string &error);

// The script text of a genome, with carriage return and line feed after
// every line as the presets have. The language has no comments, so nothing
// but the genes is written.
std::string write_genome(const genome &g);

// Holds every gene to the limits: Shields lowered to the cap, rules past
// the cap dropped from the end. Returns how many values it had to change.
int clamp_genome(genome &g, const genome_limits &limits);

// One gene with no rules and header values drawn at random within the
// limits: where --from-scratch starts.
gene_genes random_empty_gene(breed_random &r, const genome_limits &limits);
gene_rule random_rule(breed_random &r);

// The variations. Each leaves a genome that the limits hold and that writes
// a script the game accepts.
//   mutate: one to three changes, each one of: a header value, an operand,
//   an operator, a constant nudged, a second condition added or dropped, an
//   action changed, added or dropped, two rules swapped, a rule inserted
//   (new or a changed copy of another), a rule deleted.
void mutate(genome &g, breed_random &r, const genome_limits &limits);
//   crossover: a child of two parents; each gene of the child comes whole
//   from either parent, or is a cross of their genes (header values from
//   either, the rules cut at a point in each and joined).
genome crossover(const genome &a, const genome &b, breed_random &r, const genome_limits &limits);

// Rules in all genes, for the log.
int rule_total(const genome &g);
