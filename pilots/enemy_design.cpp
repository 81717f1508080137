#include "pilots/enemy_design.h"

#include "core/random.h"

namespace {

const int DESIGN_SIZE = 32;
const int DESIGN_CENTRE = DESIGN_SIZE / 2;

// Random triangles joined by lines, each triangle's centre the start of the
// next line; every second triangle reaches into the right half.
void draw_random_hull(BITMAP *canvas, random_generator &random)
{
    int triangles = (game_random(random) & 7) + 6;
    int px = DESIGN_CENTRE, py = DESIGN_CENTRE;
    int toggle = 0;
    for (int t = 0; t < triangles; t++) {
        int x1 = (game_random(random) & 7) + 8;
        int x2 = (game_random(random) & 15) + 8;
        int x3 = (game_random(random) & 15) + (toggle ? 16 : 0);
        int y1 = game_random(random) & 31;
        int y2 = game_random(random) & 31;
        int y3 = game_random(random) & 31;
        int colour = game_random(random) & 255;
        int mx = (x1 + x2 + x3) / 3, my = (y1 + y2 + y3) / 3;
        line(canvas, px, py, mx, my, colour);
        triangle(canvas, x1, y1, x2, y2, x3, y3, colour);
        px = mx;
        py = my;
        toggle = !toggle;
    }
}

// The right half becomes the mirror image of the left, whatever was drawn
// there: the ship points up and is symmetric about its centre line.
void mirror_left_half(BITMAP *canvas)
{
    for (int y = 0; y < DESIGN_SIZE; y++)
        for (int x = DESIGN_CENTRE; x < DESIGN_SIZE; x++)
            canvas->line[y][x] = canvas->line[y][DESIGN_SIZE - 1 - x];
}

}  // namespace

enemy_design make_enemy_design(random_generator &random, progress_callback progress)
{
    enemy_design design;
    BITMAP *canvas = create_bitmap_ex(8, DESIGN_SIZE, DESIGN_SIZE);
    if (!canvas) {
        design.table = build_rotation_table(nullptr, nullptr, 32, progress);
        return design;
    }
    clear_to_color(canvas, 0);
    draw_random_hull(canvas, random);
    design.radar_colour = game_random(random) & 255;
    mirror_left_half(canvas);
    design.table = build_rotation_table(nullptr, canvas, 32, progress);
    destroy_bitmap(canvas);
    return design;
}

void prepare_enemy_designs(random_generator &random, progress_callback progress)
{
    for (enemy_design &design : art.enemy_designs)
        design = make_enemy_design(random, progress);
}

void release_enemy_designs()
{
    for (enemy_design &design : art.enemy_designs) {
        destroy_rotation_table(design.table);
        design.table = nullptr;
    }
}
