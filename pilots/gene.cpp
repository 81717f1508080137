/*
 * Supplies neutral rules, deep copies of genes and a pool's slots in rotation, with the caller
 * holding the cursor.
 */
#include "pilots/gene.h"

rule blank_rule()
{
    rule r{};   // every field 0: both conditions hold, no votes
    r.steer_target = STEER_NONE;
    r.v1_action = MEMORY_KEEP;
    r.v2_action = MEMORY_KEEP;
    return r;
}

gene::gene(const gene &other)
    : speed(other.speed), turn_speed(other.turn_speed), weapon(other.weapon),
      shields(other.shields), rule_count(other.rule_count)
{
    // With no rules the pointer stays null, so rule_count must bound every access.
    if (rule_count > 0) {
        rules = std::make_unique<rule[]>(rule_count);
        for (int i = 0; i < rule_count; i++)
            rules[i] = other.rules[i];
    }
}

gene_slot next_gene(const gene_pool *pool, int &cursor)
{
    cursor++;
    if (cursor >= GENE_SLOTS)
        cursor = 0;
    // An empty slot yields a null pilot, which callers must check.
    return {cursor, pool->slots[cursor].get()};
}
