// Unit tests run Allegro without a window: memory bitmaps, fonts, the data
// file and the sprite routines all work under the "none" system driver.
#include <gtest/gtest.h>
#include <allegro.h>
#include <cstdio>
#include <cstdlib>

#include "core/game_data.h"
#include "shell/pictures.h"
#include "tests/unit/test_support.h"
#include "world/sprites.h"

namespace {
bool sprites_ready = false;
}

void require_game_data()
{
    if (art.data)
        return;
    art.data = load_datafile(VOIDRAKE_DAT);
    if (!art.data) {
        std::fprintf(stderr, "cannot load %s\n", VOIDRAKE_DAT);
        std::abort();
    }
}

void require_sprites()
{
    require_game_data();
    if (!sprites_ready) {
        random_generator from_the_start;
        prepare_sprites(from_the_start);
        sprites_ready = true;
    }
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "cannot start Allegro\n");
        return 1;
    }
    set_color_depth(8);
    return RUN_ALL_TESTS();
}
