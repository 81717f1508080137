/*
 * Makes the picture sets in a fixed order, sending progress text to a reporter that is set only
 * while prepare_sprites runs.
 */
#include "shell/pictures.h"

#include "pilots/enemy_design.h"
#include "world/sprites.h"

namespace {

// Kept here because dot, the callback the makers get, has no parameter for it.
void (*reporter)(const char *text) = nullptr;

void say(const char *text)
{
    if (reporter)
        reporter(text);
}

void dot() { say("."); }

}

void prepare_sprites(random_generator &random, void (*report)(const char *text))
{
    reporter = report;
    say("Rotating bitmaps");
    prepare_object_sprites(dot);
    say("\nDrawing enemies");
    prepare_enemy_designs(random, dot);
    say("\nDrawing explosions");
    prepare_explosion_frames(random, dot);
    say("\n");
    reporter = nullptr;
}

void release_sprites()
{
    release_object_sprites();
    release_enemy_designs();
}
