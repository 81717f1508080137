// Display lettering for the title and the end-of-game picture: capitals
// drawn as thick rounded strokes, which stay smooth at any size.
#pragma once
#include "assets/canvas.h"

// A mask of the text centred in a w x h field: 1 inside the strokes.
// unit: pixels per grid step of the letters (a capital is 4 x 6 steps);
// weight: stroke half-width in steps; slant: pixels of lean per pixel up.
field stroke_lettering(const char *text, double unit, double weight, double slant, int w, int h);
