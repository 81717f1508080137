// The pilot dialog's selected list entry: its name stays inside the bar, with
// and without the scroll bar, and a short name is written whole.
#include <gtest/gtest.h>

#include <allegro.h>

#include "cockpit/dialog_drawing.h"

TEST(dialog_drawing, the_selected_name_stays_inside_the_list_frame)
{
    enum { BAR = 1, TEXT = 2 };
    struct entry_case {
        const char *name;
        int entries;       // more than the 12 rows in view: a scroll bar
        int right;         // the bar's last column
        int last_letter;   // the rightmost column the name may reach; 0: any inside
    } cases[] = {
        {"WWWWWWWWWWWW~", 3, 192 + 96 - 3, 0},
        {"WWWWWWWWWWWW~", 40, 192 + 96 - 3 - 12, 0},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3, 192 + 96 - 3, 0},
        {"AB", 3, 192 + 96 - 3, 202 + 15},
    };
    for (const entry_case &c : cases) {
        SCOPED_TRACE(c.name);
        BITMAP *shown = create_bitmap_ex(8, 640, 480);
        ASSERT_NE(shown, nullptr);
        clear_to_color(shown, 0);
        DIALOG list{};
        list.x = 192;
        list.y = 76;
        list.w = 96;
        list.h = 99;
        list.fg = BAR;
        list.bg = TEXT;
        draw_selected_list_entry(shown, &list, c.name, c.entries);
        int rightmost = -1, bar_right = -1;
        for (int y = 78; y < 78 + text_height(font); y++)
            for (int x = 0; x < 640; x++) {
                int colour = getpixel(shown, x, y);
                if (colour == TEXT && x > rightmost)
                    rightmost = x;
                if (colour == BAR && x > bar_right)
                    bar_right = x;
            }
        EXPECT_EQ(bar_right, c.right);
        EXPECT_GT(rightmost, 202);
        EXPECT_LE(rightmost, c.last_letter ? c.last_letter : c.right);
        if (c.last_letter) {
            EXPECT_GT(rightmost, c.last_letter - 8);
        }
        destroy_bitmap(shown);
    }
}
