// Allegro calls its background functions (reading the X events, which
// moves the keys, and mixing and writing the sound) in rounds, every 10 ms,
// on a thread of its own. That thread looks at the clock every millisecond
// to see whether a round is due: a thousand wakeups a second, which cost a
// resting game more than everything it draws. The rounds here keep
// Allegro's rules and sleep until the next one is due.
#pragma once

// Puts these rounds in the place of Allegro's. Call it before allegro_init.
void use_sleeping_background_rounds();
