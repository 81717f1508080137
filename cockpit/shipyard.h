// The shipyard and trading screen opened by docking.
#pragma once
#include <allegro.h>

void run_shipyard(int price);
void draw_shipyard(BITMAP *bitmap, int item, int price, const char *message);
