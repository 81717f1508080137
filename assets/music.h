// The three tunes, composed here as General MIDI for instruments that the
// freepats set has (Allegro's software synthesizer plays them with it).
#pragma once
#include "assets/midi_writer.h"

midi_song game_tune();    // in-game loop
midi_song title_tune();   // title theme, looped
midi_song death_tune();   // played once when the player's ship is destroyed
