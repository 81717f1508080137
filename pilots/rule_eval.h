// Runs a gene's rules against an enemy's sensors.
#pragma once
#include <cstdint>
#include "pilots/gene.h"
#include "pilots/rule_trace.h"
#include "world/sensor_frame.h"

// Sensor 0..18 as the rules see it (gaps in whole pixels); any other
// number reads 0.
std::int32_t read_sensor(const sensor_frame &frame, std::int32_t number);
// Fills the rule's prepared fields (its conditions' too) from its parsed
// ones; the parser calls it for every rule it reads.
void prepare_rule(rule &r);
// As the evaluation tests it, prepared afresh from the parsed fields.
bool test_condition(const condition &c, const sensor_frame &frame);
// Runs every rule in order and sums the votes of those whose conditions
// hold; the rules' V1/V2 actions change the frame as they run. Called for
// every enemy on every tick, so it allocates nothing. With a trace, what the
// evaluation read and which rules fired are recorded there too.
void evaluate_gene(const gene &pilot, sensor_frame &frame, action_totals &totals,
                   rule_trace *trace = nullptr);
