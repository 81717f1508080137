// The game's screen: 640 x 480 pixels in 256 colours, the cockpit (status
// panel and radar) a column at its right edge, the world view the rest.
#pragma once

enum {
    SCREEN_WIDTH = 640,
    SCREEN_HEIGHT = 480,
    COCKPIT_WIDTH = 80,
    WORLD_VIEW_WIDTH = SCREEN_WIDTH - COCKPIT_WIDTH,
};
