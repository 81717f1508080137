// Every picture set of the game, made once before the first game and kept
// until shutdown: the ship's, the shots' and the treasure's rotations, the
// enemy designs and the explosion frames, in that order (the designs and
// explosions draw from the generator, so the order fixes how it stands at
// the first title screen).
#pragma once
#include "core/random.h"

// Into the art record (core/art.h), drawing from the generator given (the
// program's at start-up). report (may be null: nothing is said) is given
// the title of each stage and a "." for every few pictures made.
void prepare_sprites(random_generator &random, void (*report)(const char *text) = nullptr);
void release_sprites();
