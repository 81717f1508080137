/*
 * Reduces the state of a world to one 64-bit number, so that two runs can be compared, or writes
 * the same values out as text. add_game walks the world in a fixed order, and the add_ helpers
 * feed each object's fields to a state_sink. Pointers are turned into set numbers, places or kinds
 * first, because addresses differ between runs. The order of the add calls is part of the result:
 * moving, adding or dropping one changes the hashes. Some values come from globals such as flash,
 * frozen and panel_dirty, even when the world passed in is not game_world.
 */
#include "shell/state_hash.h"

#include <cinttypes>

#include "cockpit/radar.h"
#include "cockpit/screen_update.h"
#include "cockpit/world_view.h"
#include "core/game_data.h"
#include "core/random.h"
#include "shell/game_loop.h"
#include "pilots/alien.h"
#include "pilots/enemy_design.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/sprites.h"
#include "world/treasure.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {

// FNV-1a over the values as 64-bit little-endian words; in dump mode every
// value is also written out with its name.
struct state_sink {
    const world &w;   // the world being hashed
    // FNV-1a's standard 64-bit offset basis; the multiplier in add is its prime.
    std::uint64_t hash = 14695981039346656037ULL;
    std::FILE *dump = nullptr;

    explicit state_sink(const world &hashed) : w(hashed) {}

    // Only the value enters the hash. Renaming a label changes the dump but no hash.
    void add(const char *name, std::int64_t value)
    {
        // Unsigned, so the shifts are well defined for negative values too: -1 feeds eight bytes
        // of 0xff.
        std::uint64_t v = static_cast<std::uint64_t>(value);
        // Shifting takes the low byte first whatever the machine's byte order, so the hash is the
        // same on each.
        for (int i = 0; i < 8; i++) {
            hash ^= (v >> (8 * i)) & 0xff;
            hash *= 1099511628211ULL;
        }
        if (dump)
            std::fprintf(dump, "%s %" PRId64 "\n", name, value);
    }
};

// Picture identities: which set a picture belongs to and its place there.
enum picture_set {
    // These numbers go into the hash through picture_code: a set inserted in the middle shifts the
    // codes of those after it.
    PICTURES_NONE, PICTURES_IDLE, PICTURES_THRUST, PICTURES_AFTERBURNER, PICTURES_PROJECTILE,
    PICTURES_TREASURE, PICTURES_DESIGN, PICTURES_EXPLOSION, PICTURES_PLANET, PICTURES_OWN,
    PICTURES_UNKNOWN
};

// Compares addresses, not pixels, and gives the first match, or -1 when the table is null or does
// not hold the picture.
int place_in(const rotation_table *table, const BITMAP *picture)
{
    if (!table)
        return -1;
    for (int j = 0; j < table->count; j++)
        if (table->images[j] == picture)
            return j;
    return -1;
}

// Codes stay distinct while a place is below 1000: place 35 of PICTURES_THRUST (2) gives 2035.
std::int64_t picture_code(int set, int place) { return set * 1000 + place; }

std::int64_t table_picture(int set, const rotation_table *table, const BITMAP *picture)
{
    if (!picture)
        return picture_code(PICTURES_NONE, 0);
    // A picture that is not in its own table becomes 10000, whatever the set, while no picture at
    // all is 0.
    int j = place_in(table, picture);
    return j >= 0 ? picture_code(set, j) : picture_code(PICTURES_UNKNOWN, 0);
}

// The sets are tried in the order idle, thrust, afterburner, so a picture shared between two of
// them counts as the earlier one.
std::int64_t player_picture(const playership *ship)
{
    const BITMAP *p = ship->image;
    if (int j = place_in(ship->idle_images, p); j >= 0)
        return picture_code(PICTURES_IDLE, j);
    if (int j = place_in(ship->thrust_images, p); j >= 0)
        return picture_code(PICTURES_THRUST, j);
    if (int j = place_in(ship->afterburner_images, p); j >= 0)
        return picture_code(PICTURES_AFTERBURNER, j);
    return picture_code(p ? PICTURES_UNKNOWN : PICTURES_NONE, 0);
}

// Names a rotation table by its index among the enemy designs, or -1 when it is none of them.
std::int64_t design_of(const rotation_table *table)
{
    for (int k = 0; k < ENEMY_DESIGNS; k++)
        if (art.enemy_designs[k].table == table)
            return k;
    return -1;
}

// A shot's owner and the last mine are only compared, and may outlive what
// they point at; the memory of a destroyed enemy is soon a new one's in
// one build and not in another (a sanitizer holds freed memory back). So
// they count only as what kind of thing they name: which enemy fired a
// shot shows in what the shot does, not here.
enum { OWNER_NONE = 0, OWNER_PLAYER = 1, OWNER_ENEMY = 2 };

std::int64_t owner_kind(const world &hashed, const item *owner)
{
    if (!owner)
        return OWNER_NONE;
    // The owner is not dereferenced, so a pointer to a destroyed ship is harmless here; whatever
    // is not the player counts as an enemy.
    return owner == hashed.player ? OWNER_PLAYER : OWNER_ENEMY;
}

void add_item(state_sink &s, const item *o)
{
    s.add("radius", o->radius);
    s.add("x", o->x);
    s.add("y", o->y);
    s.add("half_w", o->half_w);
    s.add("half_h", o->half_h);
    s.add("vx", o->vx);
    s.add("vy", o->vy);
    s.add("radar_colour", o->radar_colour);
    s.add("kind", o->kind);
}

void add_ship(state_sink &s, const spaceship *o)
{
    add_item(s, o);
    s.add("heading", o->heading);
    s.add("damage", o->damage);
    s.add("hit_delay", o->hit_delay);
}

void add_frame(state_sink &s, const sensor_frame &f)
{
    // All 19 values carry the same label in a dump, so a reader can tell them apart only by their
    // position in this list.
    const std::int32_t values[] = {
        f.treasure_gap, f.treasure_dir, f.planet_gap, f.planet_dir, f.ship_gap, f.ship_dir,
        f.player_gap,   f.player_dir,   f.laser_gap,  f.laser_dir,  f.missile_gap,
        f.missile_dir,  f.buy_flag,     f.sell_flag,  f.money,      f.cargo,
        f.damage,       f.v1,           f.v2};
    for (std::int32_t v : values)
        s.add("frame", v);
}

// Finds the pilot's gene by its place in the pool, since its address would differ between runs.
// Gives -1 without a pool, or when no slot holds that gene any more.
std::int64_t gene_slot_of(const alien *a)
{
    for (int k = 0; a->pool && k < GENE_SLOTS; k++)
        if (a->pool->slots[k].get() == a->pilot_gene)
            return k;
    return -1;
}

void add_alien(state_sink &s, const alien *a)
{
    // The class number (1 to 7) keeps objects of different classes apart even where their other
    // fields agree.
    s.add("class alien", 1);
    add_ship(s, a);
    s.add("picture", table_picture(PICTURES_DESIGN, a->design, a->image));
    s.add("design", design_of(a->design));
    s.add("money", a->money);
    s.add("cargo", a->cargo);
    s.add("speed_shift", a->speed_shift);
    s.add("turn_step", a->turn_step);
    s.add("shields", a->shields);
    s.add("gene", gene_slot_of(a));
    add_frame(s, a->frame);
    s.add("fire_cooldown", a->fire_cooldown);
    s.add("design_slot", a->design_slot);
}

void add_bullet(state_sink &s, const bullet *b)
{
    s.add("class bullet", 2);
    add_item(s, b);
    s.add("picture", table_picture(PICTURES_PROJECTILE, b->rotations, b->image));
    // Stays -1 for a table outside the shared projectile sets.
    int rotations = -1;
    for (int k = 0; k < PROJECTILE_KINDS; k++)
        if (art.projectile_images[k] == b->rotations)
            rotations = k;
    s.add("rotations", rotations);
    s.add("is_missile", b->is_missile);
    s.add("damage", b->damage);
    s.add("angle", b->angle);
    s.add("life", b->life);
    s.add("owner", owner_kind(s.w, b->owner));
    // The subclass adds its own fields after the common ones; a plain bullet adds none.
    if (const missile *m = dynamic_cast<const missile *>(b)) {
        s.add("missile turn", m->turn);
        s.add("turn_period", m->turn_period);
        s.add("turn_count", m->turn_count);
    } else if (const torpedo *t = dynamic_cast<const torpedo *>(b)) {
        s.add("torpedo accel_x", t->accel_x);
        s.add("accel_y", t->accel_y);
    } else if (dynamic_cast<const mine *>(b)) {
        s.add("mine", 1);
    }
}

void add_planet(state_sink &s, const planet *p)
{
    s.add("class planet", 3);
    add_item(s, p);
    std::int64_t picture = picture_code(PICTURES_UNKNOWN, 0);
    // Planet type t gives 8000 + t. Without a loaded data file the search is skipped and the code
    // stays 10000.
    for (int t = 0; art.data && t < PLANET_TYPES; t++)
        if (p->image == data_bitmap(DAT_PLANET_IMAGE + t))
            picture = picture_code(PICTURES_PLANET, t);
    s.add("picture", picture);
    s.add("planet_type", p->planet_type);
}

void add_treasure(state_sink &s, const treasure *t)
{
    s.add("class treasure", 4);
    add_item(s, t);
    s.add("picture", table_picture(PICTURES_TREASURE, t->images, t->image));
    s.add("life", t->life);
    s.add("spin", t->spin);
    s.add("cargo", t->cargo);
    s.add("money", t->money);
}

void add_explosion(state_sink &s, const explosion *e)
{
    s.add("class explosion", 5);
    add_item(s, e);
    std::int64_t picture = picture_code(e->image ? PICTURES_UNKNOWN : PICTURES_NONE, 0);
    // Runs through all the frames, so if one picture stood at several places the last would count,
    // unlike in place_in.
    for (int f = 0; e->frames && f < EXPLOSION_FRAMES; f++)
        if (e->frames[f] == e->image)
            picture = picture_code(PICTURES_EXPLOSION, f);
    s.add("picture", picture);
    s.add("frames are the shared ones", e->frames == art.explosion_frames);
    s.add("final", e->final);
    s.add("frame_number", e->frame_number);
}

// A pop-up text owns its picture, one glyph wide per character: its size
// tells the text's length. The pixels are left out, so that a change of
// the font alone does not count as a change of the world.
void add_yippee(state_sink &s, const yippee *y)
{
    s.add("class yippee", 6);
    add_item(s, y);
    s.add("life", y->life);
    s.add("picture w", y->image ? y->image->w : 0);
    s.add("picture h", y->image ? y->image->h : 0);
}

// Picks the helper by the object's real class. The entry must not be null: it would fail each cast
// and reach add_item, which reads through it.
void add_object(state_sink &s, const item *o)
{
    if (const alien *a = dynamic_cast<const alien *>(o))
        add_alien(s, a);
    else if (const bullet *b = dynamic_cast<const bullet *>(o))
        add_bullet(s, b);
    else if (const planet *p = dynamic_cast<const planet *>(o))
        add_planet(s, p);
    else if (const treasure *t = dynamic_cast<const treasure *>(o))
        add_treasure(s, t);
    else if (const explosion *e = dynamic_cast<const explosion *>(o))
        add_explosion(s, e);
    else if (const yippee *y = dynamic_cast<const yippee *>(o))
        add_yippee(s, y);
    else {
        s.add("class other", 7);
        add_item(s, o);
    }
}

void add_list(state_sink &s, const char *name, const object_list *list)
{
    // The count goes in first, so a missing list (-1) differs from an empty one (0) and the
    // objects of one list cannot pass for those of the next. The order within a list counts too.
    s.add(name, list ? list->count : -1);
    for (int i = 0; list && i < list->count; i++)
        add_object(s, list->items[i]);
}

void add_player(state_sink &s, const playership *p)
{
    s.add("player", 0);
    add_ship(s, p);
    s.add("picture", player_picture(p));
    visit_loadout(p->gear, [&s](const char *name, int value) { s.add(name, value); });
    s.add("quit_requested", quit_requested);   // the shell's
    s.add("panel_dirty", panel_dirty);   // the cockpit's: the panel waits to be redrawn
    s.add("kills", p->kills);
    s.add("weapon", p->weapon);
    s.add("fire_delay", p->fire_delay);
    // Only whether there is a last mine, as 1 or 0; the pointer is not followed.
    s.add("last_mine", p->last_mine != nullptr);
    s.add("mine_grace", p->mine_grace);
}

void add_game(state_sink &s)
{
    s.add("random", static_cast<std::int64_t>(s.w.random.state));
    visit_counters(s.w.carried, [&s](const char *name, int value) { s.add(name, value); });
    s.add("flash", flash);
    s.add("game_over", s.w.game_over);
    s.add("frozen", frozen.load());
    s.add("cloak", s.w.cloak);
    s.add("invulnerable", s.w.invulnerable);
    s.add("cheated", s.w.cheated);
    // The cursor counts only while the first entry of the enemy list is an alien; otherwise -1
    // stands in, and worlds that differ in the cursor alone hash alike.
    const alien *any = s.w.enemy_list && s.w.enemy_list->count
                           ? dynamic_cast<const alien *>(s.w.enemy_list->items[0]) : nullptr;
    s.add("gene cursor", any ? s.w.gene_cursor : -1);
    add_player(s, s.w.player);
    add_list(s, "enemy list", s.w.enemy_list);
    add_list(s, "planet list", s.w.planet_list);
    add_list(s, "projectile list", s.w.projectile_list);
    add_list(s, "effect list", s.w.effect_list);
    add_list(s, "treasure list", s.w.treasure_list);
}

}  // namespace

std::uint64_t world_state_hash(const world &w)
{
    // add_player reads through the player pointer, so a world without one is not walked and gives
    // 0.
    if (!w.player)
        return 0;
    state_sink s(w);
    add_game(s);
    return s.hash;
}

std::uint64_t world_state_hash() { return game_world ? world_state_hash(*game_world) : 0; }

std::string state_hash_text(std::uint64_t hash)
{
    // Sixteen hex digits and the closing null. Leading zeros are kept, so 255 reads
    // 00000000000000ff and texts have equal length.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

// Goes through the same add_game as the hash, so the lines are the hashed values in hashing order,
// and the first line that differs between two dumps shows where the states part. Writes nothing
// without a world or a player, and leaves the stream open for the caller.
void dump_world_state(std::FILE *out)
{
    if (!game_world || !game_world->player)
        return;
    state_sink s(*game_world);
    s.dump = out;
    add_game(s);
}
