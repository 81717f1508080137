// In-game commands read at the end of every pass: cheat words, pause, docking.
#pragma once

extern int cloak;          // the ship is hidden from enemy pilots
extern int invulnerable;   // the ship takes no damage
extern int cheated;        // a cheat word was completed this game

void reset_cheats();
// Feeds one typed character to the three cheat-word matchers.
void match_cheat_character(int ch);
void handle_commands();
