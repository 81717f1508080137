#include "pilots/rule_eval.h"

std::int32_t read_sensor(const sensor_frame &, std::int32_t) { return 0; }
bool test_condition(const condition &, const sensor_frame &) { return true; }
void evaluate_gene(const gene &, sensor_frame &, action_totals &totals) { totals = action_totals{}; }
