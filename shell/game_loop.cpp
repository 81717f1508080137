#include "shell/game_loop.h"

std::atomic<int> pending_ticks{0};
std::atomic<int> frozen{0};
int game_over = 0;
int radar_age = 0;
const char *message = nullptr;

void play_game() {}
void redraw_all() {}
int game_pass(int) { return 0; }
