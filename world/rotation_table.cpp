#include "world/rotation_table.h"

#include <cstdint>
#include <vector>

#include "core/random.h"

namespace {

// Scores one point of the circle: solid +1, transparent -1, outside 0.
int score_point(BITMAP *picture, int px, int py)
{
    if (px < 0 || py < 0 || px >= picture->w || py >= picture->h)
        return 0;
    return getpixel(picture, px, py) != bitmap_mask_color(picture) ? 1 : -1;
}

// Midpoint walk of the circle of radius r about (cx, cy); points that
// coincide where m == 0 or m == n are scored each time they occur.
int circle_score(BITMAP *picture, int cx, int cy, int r)
{
    int sum = 0;
    int m = 0, n = r, d = 3 - 2 * r;
    while (m <= n) {
        sum += score_point(picture, cx + m, cy + n) + score_point(picture, cx + m, cy - n) +
               score_point(picture, cx - m, cy - n) + score_point(picture, cx - m, cy + n) +
               score_point(picture, cx + n, cy + m) + score_point(picture, cx + n, cy - m) +
               score_point(picture, cx - n, cy - m) + score_point(picture, cx - n, cy + m);
        if (d < 0) {
            d += 4 * m + 6;
        } else {
            d += 4 * (m - n) + 10;
            n--;
        }
        m++;
    }
    return sum;
}

}  // namespace

// The largest centred circle, no larger than the inscribed one, on which at
// least as many pixels are solid as transparent; never below half the
// inscribed radius, so a sparse picture still gets a fair target.
int image_radius(BITMAP *picture)
{
    if (!picture)
        return 0;
    int cx = picture->w / 2, cy = picture->h / 2;
    int r0 = cx < cy ? cx : cy;
    int r = r0;
    while (r > 1 && circle_score(picture, cx, cy, r) < 0)
        r--;
    return r < r0 / 2 ? r0 / 2 : r;
}

namespace {

int shift_for_count(int count)
{
    switch (count) {
    case 8: return 5;
    case 16: return 4;
    case 64: return 2;
    default: return 3;
    }
}

BITMAP *blank_square(int depth, int w)
{
    BITMAP *picture = create_bitmap_ex(depth, w, w);
    if (picture)
        clear_to_color(picture, bitmap_mask_color(picture));
    return picture;
}

// Pixel (x, y) of a turned square picture of width w comes from
// source_place(x, y): a clockwise quarter turn takes it from (y, w - 1 - x),
// a half turn from (w - 1 - x, w - 1 - y). Both pictures are memory bitmaps
// of one depth, so their rows are read directly rather than through
// getpixel and putpixel, which cost most of the preparation; a depth of
// three bytes a pixel keeps the plain calls.
template <typename Pixel, typename SourcePlace>
void copy_turned_rows(BITMAP *to, BITMAP *from, SourcePlace source_place)
{
    int w = to->w;
    for (int y = 0; y < w; y++) {
        Pixel *row = reinterpret_cast<Pixel *>(to->line[y]);
        for (int x = 0; x < w; x++) {
            int sx, sy;
            source_place(x, y, sx, sy);
            row[x] = reinterpret_cast<const Pixel *>(from->line[sy])[sx];
        }
    }
}

template <typename SourcePlace>
void copy_turned(BITMAP *to, BITMAP *from, SourcePlace source_place)
{
    switch (bitmap_color_depth(to)) {
    case 8: copy_turned_rows<std::uint8_t>(to, from, source_place); return;
    case 15: case 16: copy_turned_rows<std::uint16_t>(to, from, source_place); return;
    case 32: copy_turned_rows<std::uint32_t>(to, from, source_place); return;
    default: break;
    }
    int w = to->w;
    for (int y = 0; y < w; y++)
        for (int x = 0; x < w; x++) {
            int sx, sy;
            source_place(x, y, sx, sy);
            putpixel(to, x, y, getpixel(from, sx, sy));
        }
}

void copy_quarter_turn(BITMAP *to, BITMAP *from)
{
    int last = to->w - 1;
    copy_turned(to, from, [last](int x, int y, int &sx, int &sy) { sx = y; sy = last - x; });
}

void copy_half_turn(BITMAP *to, BITMAP *from)
{
    int last = to->w - 1;
    copy_turned(to, from, [last](int x, int y, int &sx, int &sy) { sx = last - x; sy = last - y; });
}

}  // namespace

// rotate_sprite is the slow part, so only the first quarter turn (and one
// picture more) is made with it; the rest are exact pixel turns of those.
// Sources are square; corners that turn outside the square are cut off.
rotation_table *build_rotation_table(rotation_table *table, BITMAP *source, int count,
                                     progress_callback progress)
{
    if (!table)
        table = new rotation_table;
    if (count != 8 && count != 16 && count != 64)
        count = 32;
    table->count = count;
    table->shift = shift_for_count(count);
    table->half_step = (1 << table->shift) / 2;
    table->images = new BITMAP *[count]();

    int w = source ? source->w : 0;
    int depth = source ? bitmap_color_depth(source) : 8;
    int quarter = count / 4, half = count / 2;
    for (int j = 0; j <= quarter; j++) {
        BITMAP *picture = source ? blank_square(depth, w) : nullptr;
        if (picture)
            rotate_sprite(picture, source, 0, 0, itofix(j << table->shift));
        table->images[j] = picture;
        if (j % 8 == 0 && progress)
            progress();
    }
    for (int j = quarter + 1; j < count; j++) {
        BITMAP *from = table->images[j <= half ? j - quarter : j - half];
        BITMAP *picture = from ? blank_square(depth, w) : nullptr;
        if (picture) {
            if (j <= half)
                copy_quarter_turn(picture, from);
            else
                copy_half_turn(picture, from);
        }
        table->images[j] = picture;
    }
    return table;
}

void destroy_rotation_table(rotation_table *table)
{
    if (!table)
        return;
    for (int j = 0; j < table->count; j++)
        if (table->images && table->images[j])
            destroy_bitmap(table->images[j]);
    delete[] table->images;
    delete table;
}

namespace {

struct particle {
    fixed x, y;
    fixed vx, vy;
};

const int LIGHT_REACH = 6;
const int LIGHT_MAX = 64;
const int FAINTEST_SHOWN = 8;

// Light rises by one a frame to 16 at frame 16, then falls by one every
// four frames to 0 at frame 77.
int light_level(int frame)
{
    return frame <= 15 ? frame : (EXPLOSION_FRAMES - frame) / 4;
}

fixed random_drift(random_generator &random)
{
    return (game_random(random) & 0xffff) - 32767;
}

// A 13 x 13 spot, dimmer in diamond-shaped steps; row 0 and column 0 are
// never lit. The spot is clipped once, not per pixel, and its brightness
// per step worked out before: thousands of spots make the explosions. Each
// pixel is lit once per spot, so the order they are lit in does not show.
void add_light(BITMAP *frame, const particle &p, int level, int size)
{
    if (level == 0)
        return;   // nothing to add, and every pixel is already within LIGHT_MAX
    int lit_by_distance[2 * LIGHT_REACH + 1];
    for (int dist = 0; dist <= 2 * LIGHT_REACH; dist++)
        lit_by_distance[dist] = level >> (dist / 4);
    int cx = p.x >> 16, cy = p.y >> 16;
    int first_col = cx - LIGHT_REACH < 1 ? 1 : cx - LIGHT_REACH;
    int last_col = cx + LIGHT_REACH > size - 1 ? size - 1 : cx + LIGHT_REACH;
    int first_row = cy - LIGHT_REACH < 1 ? 1 : cy - LIGHT_REACH;
    int last_row = cy + LIGHT_REACH > size - 1 ? size - 1 : cy + LIGHT_REACH;
    for (int row = first_row; row <= last_row; row++) {
        unsigned char *line = frame->line[row];
        int dy = row < cy ? cy - row : row - cy;
        for (int col = first_col; col <= last_col; col++) {
            int dx = col < cx ? cx - col : col - cx;
            int value = line[col] + lit_by_distance[dx + dy];
            line[col] = static_cast<unsigned char>(value > LIGHT_MAX ? LIGHT_MAX : value);
        }
    }
}

// Faint edges vanish: nothing from 1 to 7 is left.
void drop_faint_pixels(BITMAP *frame, int size)
{
    for (int row = 0; row < size; row++)
        for (int col = 0; col < size; col++)
            if (frame->line[row][col] < FAINTEST_SHOWN)
                frame->line[row][col] = 0;
}

}  // namespace

// The pixel values are palette entries 8 to 64 of the game palette, so the
// frames are always 8-bit.
BITMAP **build_explosion_frames(BITMAP **frames, random_generator &random, int particles, int size,
                                progress_callback progress)
{
    if (!frames)
        frames = new BITMAP *[EXPLOSION_FRAMES]();
    std::vector<particle> swarm(particles > 0 ? particles : 0);
    for (int p = 0; p < particles; p++) {
        swarm[p].x = swarm[p].y = itofix(size / 2);
        swarm[p].vx = random_drift(random);
        swarm[p].vy = random_drift(random);
    }
    for (int i = 0; i < EXPLOSION_FRAMES; i++) {
        if (i % 2 == 0 && progress)
            progress();
        BITMAP *frame = create_bitmap_ex(8, size, size);
        frames[i] = frame;
        if (frame)
            clear_to_color(frame, 0);
        int level = light_level(i);
        for (int p = 0; p < particles; p++) {
            if (frame)
                add_light(frame, swarm[p], level, size);
            swarm[p].x += swarm[p].vx;
            swarm[p].y += swarm[p].vy;
        }
        if (frame)
            drop_faint_pixels(frame, size);
    }
    return frames;
}

void destroy_explosion_frames(BITMAP **frames)
{
    if (!frames)
        return;
    for (int i = 0; i < EXPLOSION_FRAMES; i++)
        if (frames[i])
            destroy_bitmap(frames[i]);
    delete[] frames;
}
