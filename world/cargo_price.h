// The price of 10 % of a cargo hold at a planet; 0 where there is no shipyard.
#pragma once

class planet;

int cargo_price(int planet_type);
int cargo_price(const planet *where);
