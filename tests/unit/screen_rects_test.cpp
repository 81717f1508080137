// The dirty-rectangle bookkeeping: the list operations, the merge with its
// 31-pixel rule, and the copy to the screen that never reaches the cockpit.
#include <gtest/gtest.h>

#include <vector>

#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "tests/unit/loop_fixture.h"

// Beside the global dirty_rect, so that the comparisons of vectors find them.
static bool operator==(const dirty_rect &a, const dirty_rect &b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

static std::ostream &operator<<(std::ostream &out, const dirty_rect &r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

namespace {

typedef std::vector<dirty_rect> rects;

// A copy of the entries in use, leaving out spare capacity; it stays as it was when the list
// changes later.
rects contents(const rect_list &list) { return rects(list.rects, list.rects + list.count); }

// A rect_list filled from literals and freed with its scope.
struct owned_list {
    rect_list list;
    explicit owned_list(const rects &entries = {})
    {
        // Assigning from a borrowed array keeps empty entries, as merging needs.
        rect_list borrowed;
        borrowed.count = borrowed.capacity = static_cast<int>(entries.size());
        // The cast only suits the field's type: this list serves as the source of the assignment.
        // The vector owns the storage, so rect_list_free must not be called on it.
        borrowed.rects = const_cast<dirty_rect *>(entries.data());
        rect_list_assign(&list, &borrowed);
    }
    ~owned_list() { rect_list_free(&list); }
};

// What merge_rects leaves in the slot of an entry that went into another, so the count never
// shrinks. Its zero size makes appending and copying pass over it.
const dirty_rect used = {-256, -256, 0, 0};

}  // namespace

TEST(rect_list, add_ignores_empty_rectangles_and_grows_keeping_order)
{
    owned_list l;
    rect_list_add(&l.list, 1, 2, 0, 5);
    rect_list_add(&l.list, 1, 2, 5, 0);
    rect_list_add(&l.list, 1, 2, -3, 5);
    EXPECT_EQ(l.list.count, 0);
    // With y twice x, swapped or misplaced entries would show.
    for (int i = 0; i < 100; i++)
        rect_list_add(&l.list, i, 2 * i, 1, 1);
    ASSERT_EQ(l.list.count, 100);
    // Only a lower bound, as how far the list grows ahead is its own affair.
    EXPECT_GE(l.list.capacity, 100);
    // The extra brackets keep the macro from splitting the braces at their commas.
    EXPECT_EQ(l.list.rects[0], (dirty_rect{0, 0, 1, 1}));
    EXPECT_EQ(l.list.rects[99], (dirty_rect{99, 198, 1, 1}));
    rect_list_clear(&l.list);
    EXPECT_EQ(l.list.count, 0);
}

TEST(rect_list, append_skips_empty_entries_and_assign_copies_them)
{
    owned_list src({{1, 1, 4, 4}, used, {9, 9, 2, 2}});
    owned_list appended({{5, 5, 5, 5}});
    rect_list_append(&appended.list, &src.list);
    EXPECT_EQ(contents(appended.list), (rects{{5, 5, 5, 5}, {1, 1, 4, 4}, {9, 9, 2, 2}}));

    // Starts with four entries, one more than the source, so the count has to come down and the
    // last old entry must not linger.
    owned_list assigned({{7, 7, 7, 7}, {8, 8, 8, 8}, {1, 2, 3, 4}, {4, 3, 2, 1}});
    rect_list_assign(&assigned.list, &src.list);
    EXPECT_EQ(contents(assigned.list), contents(src.list));
}

TEST(rect_list, reset_leaves_the_whole_world_view)
{
    fake_game_data data;
    owned_list l({{1, 1, 4, 4}, {9, 9, 2, 2}});
    rect_list_reset(&l.list);
    // The old entries give way to one box 560 wide, which ends where the cockpit column begins.
    EXPECT_EQ(contents(l.list), (rects{{0, 0, 560, 480}}));
}

TEST(merge_rects, follows_the_corner_rule_and_orders_by_y)
{
    // Distance is measured between top left corners. In the first row the merged box runs from 0
    // to 31 + 5 = 36. In the chain 40 takes in 10, and only from that new corner is -15 within
    // reach, 25 away instead of 55; the box then spans -15 to 50, 65 wide. In the row after it the
    // box ends at 30, close to 45, but its corner is still at 0, so 45 stays apart.
    struct merge_case {
        const char *what;
        rects before, after;
    } cases[] = {
        {"corners 31 apart on both axes merge",
         {{0, 0, 10, 10}, {31, 31, 5, 5}}, {{0, 0, 36, 36}, used}},
        {"32 apart on x do not", {{0, 0, 10, 10}, {32, 0, 10, 10}}, {{0, 0, 10, 10}, {32, 0, 10, 10}}},
        {"32 apart on y do not, and sort by y",
         {{0, 40, 10, 10}, {0, 8, 10, 10}}, {{0, 8, 10, 10}, {0, 40, 10, 10}}},
        {"only corners count, not overlapping sizes",
         {{0, 0, 100, 100}, {50, 50, 10, 10}}, {{0, 0, 100, 100}, {50, 50, 10, 10}}},
        {"a merged corner reaches on along a chain",
         {{40, 0, 10, 10}, {10, 0, 10, 10}, {-15, 0, 10, 10}}, {{-15, 0, 65, 10}, used, used}},
        {"a grown box does not widen the reach",
         {{0, 0, 10, 10}, {20, 20, 10, 10}, {45, 45, 10, 10}}, {{0, 0, 30, 30}, used, {45, 45, 10, 10}}},
        {"a used-up entry never merges and moves to the front",
         {{5, 5, 10, 10}, used}, {used, {5, 5, 10, 10}}},
        {"an unmoved object's old and new boxes become one",
         {{100, 100, 20, 20}, {100, 100, 20, 20}}, {{100, 100, 20, 20}, used}},
        {"far apart entries end ordered top first",
         {{0, 300, 5, 5}, {100, 200, 5, 5}, {200, 100, 5, 5}},
         {{200, 100, 5, 5}, {100, 200, 5, 5}, {0, 300, 5, 5}}},
        {"an empty list stays empty", {}, {}},
    };
    for (const merge_case &c : cases) {
        owned_list l(c.before);
        merge_rects(&l.list);
        EXPECT_EQ(contents(l.list), c.after) << c.what;
    }
}

TEST(copy_rects, copies_single_pixels_and_blits_and_skips_empty_entries)
{
    BITMAP *src = create_bitmap(64, 64);
    BITMAP *dst = create_bitmap(64, 64);
    clear_to_color(src, 5);
    clear(dst);

    owned_list nothing;
    copy_rects(&nothing.list, src, dst);
    EXPECT_EQ(count_colour(dst, 0, 0, 63, 63, 5), 0);

    owned_list l({{3, 4, 1, 1}, used, {10, 10, 8, 2}});
    copy_rects(&l.list, src, dst);
    EXPECT_EQ(getpixel(dst, 3, 4), 5);
    EXPECT_EQ(count_colour(dst, 10, 10, 17, 11, 5), 16);
    // The 8 x 2 box and the single pixel make 17; anything more was drawn outside the list.
    EXPECT_EQ(count_colour(dst, 0, 0, 63, 63, 5), 17);
    destroy_bitmap(src);
    destroy_bitmap(dst);
}

TEST(screen_update, copies_this_and_last_pass_but_never_the_cockpit_column)
{
    fake_game_data data;
    // Both lists are global and could still hold boxes from an earlier test.
    rect_list_clear(&update_rects);
    rect_list_clear(&drawn_rects);
    clear_to_color(back_buffer, 9);

    // A box reaching across the world view's right edge.
    rect_list_add(&drawn_rects, 550, 10, 40, 10);
    screen_update(screen);
    EXPECT_EQ(getpixel(screen, 559, 15), 9);
    EXPECT_EQ(getpixel(screen, 560, 15), 0);
    // This pass's boxes are now in update_rects, where the next call finds them as the places to
    // erase.
    EXPECT_EQ(contents(update_rects), contents(drawn_rects));

    // Next pass: the old place is copied (now erased) along with the new.
    clear(back_buffer);
    // screen_update leaves this list filled, so each pass has to empty it before adding its own
    // boxes.
    rect_list_clear(&drawn_rects);
    rect_list_add(&drawn_rects, 300, 300, 4, 4);
    screen_update(screen);
    // This pixel held 9 and lies only in the last pass's box, so it turns 0 only if that box was
    // copied again.
    EXPECT_EQ(getpixel(screen, 555, 15), 0);
    EXPECT_EQ(contents(update_rects), (rects{{300, 300, 4, 4}}));

    // After a reset the whole view goes over in one piece.
    clear_to_color(back_buffer, 11);
    // The reset box counts as the last pass's, so all of the view is copied although nothing was
    // drawn in this one.
    rect_list_reset(&update_rects);
    rect_list_clear(&drawn_rects);
    screen_update(screen);
    EXPECT_EQ(count_colour(screen, 0, 0, 559, 479, 11), 560 * 480);
    EXPECT_EQ(count_colour(screen, 560, 0, 639, 479, 11), 0);
    rect_list_clear(&update_rects);
}
