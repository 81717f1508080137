// The four presets as the game loads them: the data file holds exactly the
// scripts of assets/pilots, in the order of the dialog's buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/game_data.h"
#include "shell/pilot_dialog.h"
#include "tests/unit/test_support.h"

namespace {

// Compares each preset script in the data file byte for byte with its source file, then loads it
// and expects a gene pool with every slot filled. The preset number indexes the file names, the
// button names and the objects counted from DAT_PRESET_SCRIPT, so all three must keep the same
// order.
TEST(presets, come_from_the_data_file_in_button_order)
{
    require_game_data();
    const char *files[PRESET_PILOTS] = {"NOVICE.BRN", "PILOT.BRN", "MASTER.BRN", "GURU.BRN"};
    const char *names[PRESET_PILOTS] = {"Novice", "Pilot", "Master", "Guru"};
    for (int preset = 0; preset < PRESET_PILOTS; preset++) {
        SCOPED_TRACE(files[preset]);
        EXPECT_STREQ(preset_pilot_name(preset), names[preset]);
        std::ifstream in(std::string(VOIDRAKE_SOURCE_DIR) + "/assets/pilots/" + files[preset], std::ios::binary);
        std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int object = DAT_PRESET_SCRIPT + preset;
        // Must stop the test on a mismatch: the next line reads script.size() bytes from the
        // object and would run past a shorter one.
        ASSERT_EQ(static_cast<std::size_t>(data_size(object)), script.size());
        EXPECT_EQ(std::string(static_cast<const char *>(data_object(object)), script.size()), script);

        gene_pool pool;
        // A name left from before, so that the empty name below proves loading clears it.
        pool.name[0] = 'x';
        ASSERT_TRUE(load_preset_pilot(&pool, preset));
        EXPECT_STREQ(pool.name, "");
        for (const auto &g : pool.slots)
            ASSERT_NE(g, nullptr);
    }
}

TEST(presets, only_four_exist)
{
    require_game_data();
    gene_pool pool;
    // One past the last preset and one below the first; a refused load leaves the pool's first
    // slot null.
    EXPECT_FALSE(load_preset_pilot(&pool, PRESET_PILOTS));
    EXPECT_FALSE(load_preset_pilot(&pool, -1));
    EXPECT_EQ(pool.slots[0], nullptr);
}

}  // namespace
