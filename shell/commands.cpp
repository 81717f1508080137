#include "shell/commands.h"

int cloak = 0;
int invulnerable = 0;
int cheated = 0;

void reset_cheats() { cloak = invulnerable = cheated = 0; }
void match_cheat_character(int) {}
void handle_commands() {}
