// The sound effects, synthesised from oscillators, noise and envelopes.
// Each is played by the game at frequency 1000 as recorded here, except
// where noted (the engine at 1100 or 1500, an enemy hit at 350).
#pragma once
#include <vector>

std::vector<double> mine_blip();        // also an enemy hit, played low
std::vector<double> engine_hum();       // restarted every 140 ms while thrusting
std::vector<double> explosion_boom();   // hits, explosions and the alarm
std::vector<double> laser_shot();
std::vector<double> proton_shot();
std::vector<double> cannon_shot();
std::vector<double> missile_whoosh();
std::vector<double> treasure_chime();
