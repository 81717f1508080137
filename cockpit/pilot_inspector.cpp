#include "cockpit/pilot_inspector.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/screen_geometry.h"
#include "pilots/alien.h"
#include "pilots/rule_eval.h"
#include "pilots/rule_trace.h"
#include "pilots/script_parser.h"
#include "cockpit/screen_update.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/world.h"

namespace {

enum {
    BRACKET_COLOUR = 64,
    BOX_INK = 234,
    BOX_DIM = 240,           // the sensor values, the legend and the frame
    GLYPH = 8,
    LINE_STEP = 9,
    BOX_COLUMNS = 20,        // characters per line of the box
    BOX_PAD = 3,
    BRACKET_MARGIN = 3,
    BRACKET_ARM = 4,
};

int shown = 0;
int clear_rows = 0;   // kept free at the foot of the view
const world *shown_world = nullptr;   // the world of the last key or drawing
alien *inspected = nullptr;
rule_trace record;
sensed_place seen_places[SENSED_THINGS];   // what the watched ship's searches found

// Still the ship we watch: in the list and filling our record (a new ship
// at the address of a lost one fills nobody's).
bool still_watched()
{
    return inspected && shown_world->enemy_list && list_holds(shown_world->enemy_list, inspected)
        && inspected->trace == &record && inspected->sensed == seen_places;
}

void watch(alien *ship)
{
    if (still_watched()) {
        inspected->trace = nullptr;
        inspected->sensed = nullptr;
    }
    inspected = ship;
    record = rule_trace{};
    for (sensed_place &p : seen_places)
        p = sensed_place{};
    if (ship) {
        ship->trace = &record;
        ship->sensed = seen_places;
    }
}

struct screen_point {
    int x, y;
};

screen_point on_screen(world_pos x, world_pos y)
{
    return {(wrap_diff(x, shown_world->player->x) >> PIXEL_SHIFT) + WORLD_VIEW_WIDTH / 2,
            (wrap_diff(y, shown_world->player->y) >> PIXEL_SHIFT) + SCREEN_HEIGHT / 2};
}

screen_point on_screen(const item &object) { return on_screen(object.x, object.y); }

bool in_view(const item &object)
{
    screen_point p = on_screen(object);
    return p.x >= 0 && p.x < WORLD_VIEW_WIDTH && p.y >= 0 && p.y < SCREEN_HEIGHT;
}

long long squared_pixels_to_player(const item &object)
{
    long long dx = wrap_diff(object.x, shown_world->player->x) >> PIXEL_SHIFT;
    long long dy = wrap_diff(object.y, shown_world->player->y) >> PIXEL_SHIFT;
    return dx * dx + dy * dy;
}

// The enemies in the world view, nearest to the player's ship first; when
// none is in view, the nearest of all, so that there is always one to watch.
std::vector<alien *> enemies_to_watch()
{
    std::vector<alien *> all;
    for (int i = 0; i < shown_world->enemy_list->count; i++)
        all.push_back(static_cast<alien *>(shown_world->enemy_list->items[i]));
    std::stable_sort(all.begin(), all.end(), [](const alien *a, const alien *b) {
        return squared_pixels_to_player(*a) < squared_pixels_to_player(*b);
    });
    std::vector<alien *> seen;
    for (alien *a : all)
        if (in_view(*a))
            seen.push_back(a);
    if (seen.empty() && !all.empty())
        seen.push_back(all.front());
    return seen;
}

void watch_next()
{
    std::vector<alien *> seen = enemies_to_watch();
    if (seen.empty()) {
        watch(nullptr);
        return;
    }
    auto at = std::find(seen.begin(), seen.end(), still_watched() ? inspected : nullptr);
    watch(at == seen.end() || at + 1 == seen.end() ? seen.front() : *(at + 1));
}

// ---- What the sensors see --------------------------------------------------------
// The searches of the world step keep where they found the nearest thing of
// each kind (sensing_ship::sensed); the lines are drawn to those places, so
// what shows is what the sensors chose, never a choice made again here.

// The kinds of thing the sensors see, in the order of their sensors, with
// the colour of their line and their name in the legend.
struct sensed_kind {
    int colour;
    const char *name;
};

const sensed_kind sensed_kinds[SENSED_THINGS] = {
    {INSPECT_TREASURE, "treasure"}, {INSPECT_PLANET, "planet"}, {INSPECT_SHIP, "ship"},
    {INSPECT_PLAYER, "player"},     {INSPECT_LASER, "laser"},   {INSPECT_MISSILE, "missile"},
};

// ---- Drawing ------------------------------------------------------------------

void mark(int x1, int y1, int x2, int y2)
{
    int left = std::max(0, std::min(x1, x2));
    int top = std::max(0, std::min(y1, y2));
    int right = std::min(WORLD_VIEW_WIDTH - 1, std::max(x1, x2));
    int bottom = std::min(SCREEN_HEIGHT - 1, std::max(y1, y2));
    if (right >= left && bottom >= top)
        rect_list_add(&drawn_rects, left, top, right - left + 1, bottom - top + 1);
}

void draw_sensor_lines(BITMAP *bitmap, const alien &ship)
{
    screen_point from = on_screen(ship);
    for (int k = 0; k < SENSED_THINGS; k++) {
        const sensed_place &seen = seen_places[k];
        if (!seen.seen)
            continue;
        screen_point to = on_screen(seen.x, seen.y);
        line(bitmap, from.x, from.y, to.x, to.y, sensed_kinds[k].colour);
        mark(from.x, from.y, to.x, to.y);
    }
}

void draw_bracket(BITMAP *bitmap, const alien &ship)
{
    screen_point c = on_screen(ship);
    int w = (ship.half_w >> PIXEL_SHIFT) + BRACKET_MARGIN;
    int h = (ship.half_h >> PIXEL_SHIFT) + BRACKET_MARGIN;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            int x = c.x + sx * w, y = c.y + sy * h;
            hline(bitmap, x, y, x - sx * BRACKET_ARM, BRACKET_COLOUR);
            vline(bitmap, x, y, y - sy * BRACKET_ARM, BRACKET_COLOUR);
        }
    mark(c.x - w, c.y - h, c.x + w, c.y + h);
}

struct box_line {
    std::string text;
    int colour;
    int swatch;     // -1, or the colour of a legend swatch before the text
};

void add_text(std::vector<box_line> &lines, const std::string &text, int colour)
{
    lines.push_back({text.substr(0, BOX_COLUMNS), colour, -1});
}

// The rules that fired, as many lines as the list needs, broken after commas.
void add_fired(std::vector<box_line> &lines, const rule_trace &t)
{
    std::string text = "fired";
    if (t.fired_count == 0)
        text += " none";
    for (int i = 0; i < t.fired_count; i++) {
        std::string number = std::to_string(t.fired[i]) + (i + 1 < t.fired_count ? "," : "");
        if (text.size() + 1 + number.size() > BOX_COLUMNS) {
            add_text(lines, text, BOX_INK);
            text = "     ";
        }
        text += (text.back() == ',' ? "" : " ") + number;
    }
    add_text(lines, text, BOX_INK);
}

const char *turn_text(const ship_actions &did)
{
    return did.turn == TURN_LEFT ? "turns left" : did.turn == TURN_RIGHT ? "turns right" : "flies on";
}

std::string printed(const char *format, long a, long b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::vector<box_line> box_lines(const alien &ship)
{
    std::vector<box_line> lines;
    int gene_number = ship.pool && ship.pool->script_genes
                          ? ship.design_slot % ship.pool->script_genes : 0;
    add_text(lines, printed("slot %ld  gene %ld", ship.design_slot, gene_number), BOX_INK);
    if (record.evaluations == 0 || !ship.pilot_gene) {
        add_text(lines, "no tick yet", BOX_DIM);
    } else {
        std::uint32_t used = sensors_used(*ship.pilot_gene);
        for (int s = 0; s < SENSOR_COUNT; s++)
            if (used & (1u << s)) {
                char text[40];
                std::snprintf(text, sizeof text, "%-12s%8d", sensor_name(s),
                              read_sensor(record.before, s));
                add_text(lines, text, BOX_DIM);
            }
        add_fired(lines, record);
        add_text(lines, printed("left %ld  right %ld", record.totals.left, record.totals.right),
                 BOX_INK);
        add_text(lines, printed("fwds %ld  fire %ld", record.totals.forwards, record.totals.fire),
                 BOX_INK);
        add_text(lines, std::string(turn_text(record.did)) + (record.did.shot ? ", shoots" : ""),
                 BOX_INK);
        add_text(lines, printed("then V1 %ld  V2 %ld", ship.frame.v1, ship.frame.v2), BOX_INK);
    }
    for (const sensed_kind &k : sensed_kinds)
        lines.push_back({k.name, BOX_DIM, k.colour});
    return lines;
}

void draw_box(BITMAP *bitmap, const alien &ship)
{
    std::vector<box_line> lines = box_lines(ship);
    // The legend's six names go two to a line.
    int legend = 0;
    while (legend < static_cast<int>(lines.size()) && lines[lines.size() - 1 - legend].swatch >= 0)
        legend++;
    int text_lines = static_cast<int>(lines.size()) - legend;
    int w = BOX_COLUMNS * GLYPH + 2 * BOX_PAD;
    int h = (text_lines + (legend + 1) / 2) * LINE_STEP + 2 * BOX_PAD;
    // In the lower corner away from the ship, so that it hides the ship less.
    int left = on_screen(ship).x < WORLD_VIEW_WIDTH / 2 ? WORLD_VIEW_WIDTH - w : 0;
    int top = SCREEN_HEIGHT - clear_rows - h;
    rectfill(bitmap, left, top, left + w - 1, top + h - 1, 0);
    rect(bitmap, left, top, left + w - 1, top + h - 1, BOX_DIM);
    FONT *f = data_font(DAT_SMALL_FONT);
    int y = top + BOX_PAD;
    for (int i = 0; i < text_lines; i++, y += LINE_STEP)
        textout_ex(bitmap, f, lines[i].text.c_str(), left + BOX_PAD, y, lines[i].colour, -1);
    for (int k = 0; k < legend; k++) {
        const box_line &l = lines[text_lines + k];
        int x = left + BOX_PAD + (k % 2) * (w / 2);
        int row_y = y + (k / 2) * LINE_STEP;
        rectfill(bitmap, x, row_y + 1, x + 5, row_y + 6, l.swatch);
        textout_ex(bitmap, f, l.text.c_str(), x + 9, row_y, l.colour, -1);
    }
    mark(left, top, left + w - 1, top + h - 1);
}

}  // namespace

void inspector_key(const world &w, int scancode)
{
    shown_world = &w;
    if (!shown_world->player || !shown_world->enemy_list)
        return;
    if (scancode == KEY_F1) {
        shown = shown ? 0 : -1;
        if (shown)
            watch_next();
        else
            watch(nullptr);
    } else if (scancode == KEY_TAB && shown) {
        watch_next();
    }
}

void inspector_reset()
{
    shown = 0;
    inspected = nullptr;   // the last game's ships are gone: nothing to let go
    shown_world = nullptr;
    record = rule_trace{};
    for (sensed_place &p : seen_places)
        p = sensed_place{};
}

int inspector_shown() { return shown; }

void draw_inspector(BITMAP *bitmap, const world &w)
{
    shown_world = &w;
    if (!shown || !shown_world->player || !shown_world->enemy_list)
        return;
    // The watched ship was lost: the nearest one on screen takes its place.
    if (!still_watched()) {
        inspected = nullptr;
        watch_next();
    }
    if (!inspected)
        return;
    draw_sensor_lines(bitmap, *inspected);
    draw_bracket(bitmap, *inspected);
    draw_box(bitmap, *inspected);
}

void inspector_keep_clear_below(int rows) { clear_rows = rows; }
