#include "world/sensor_search.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "world/cargo_price.h"
#include "world/geometry.h"
#include "world/list_walk.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/sensing_ship.h"
#include "world/world.h"

namespace {

// Direction codes written when a searched list holds nothing that counts.
const int NO_LASER_DIR = 3, NO_MISSILE_DIR = 1, NO_TREASURE_DIR = 7, NO_PLANET_DIR = 5;

// For the walk each list is copied into small arrays, so that passing an
// entry reads a few contiguous numbers and only the entries that can change
// the search reach the objects. The groups of entries (lasers and missiles;
// or everything) of a list of 128 entries or more are also cut into
// horizontal bands of the world, about as many as the square root of its
// size, each band listing its entries in list order; a group too small for
// 8 bands is one band. A shorter list is walked without bands: the walk
// looks at most of it anyway, and the bands would cost more than they save.
// A short list is copied only for the shot search, and only from 16 shots
// on: that walk goes on until both nearest shots are known and so passes
// most of the list, but a handful of shots is visited faster than copied.
// The other searches end within a few entries, where copying would cost
// more than it saves.
enum { GROUPS = 2, FEWEST_BAND_SHIFT = 3, MOST_BAND_SHIFT = 8, MOST_NEAR_BANDS = 8, FEWEST_BANDED = 128,
       FEWEST_COPIED = 16 };
const int USED_UP = 0x7fffffff;
const std::int64_t WHOLE_WORLD = std::int64_t(1) << 32;

struct group_bands {
    int size = 0;
    int shift = 31;                 // an entry's band is its y (unsigned) shifted down
    int count = 2;
    world_pos widest = 0;           // the largest reach of its entries
    std::vector<int> first;         // band b holds members[first[b]] .. members[first[b + 1] - 1]
    std::vector<int> members;       // list places
};

struct walk_index {
    bool banded = false;
    bool copied = false;
    int count = 0;
    std::vector<world_pos> x, y, half_w, half_h;
    std::vector<world_pos> reach;   // the larger half-size
    std::vector<std::uint8_t> group;
    world_pos widest = 0;           // the largest reach of all entries
    group_bands groups[GROUPS];
};

int band_of(const group_bands &g, world_pos y)
{
    return g.count > 1 ? static_cast<int>(static_cast<std::uint32_t>(y) >> g.shift) : 0;
}

int band_bits(int size)
{
    int bits = 1;
    while (bits < MOST_BAND_SHIFT && (1 << (2 * bits)) < size)
        bits++;
    return bits < FEWEST_BAND_SHIFT ? 0 : bits;
}

void cut_into_bands(group_bands &g, const walk_index &ix, int number)
{
    int bits = band_bits(g.size);
    g.shift = 32 - bits;
    g.count = 1 << bits;
    g.first.assign(static_cast<std::size_t>(g.count + 1), 0);
    g.members.resize(static_cast<std::size_t>(g.size));
    for (int k = 0; k < ix.count; k++)
        if (ix.group[k] == number)
            g.first[band_of(g, ix.y[k]) + 1]++;
    for (int b = 0; b < g.count; b++)
        g.first[b + 1] += g.first[b];
    std::vector<int> &fill = g.first;
    for (int k = 0; k < ix.count; k++)
        if (ix.group[k] == number)
            g.members[fill[band_of(g, ix.y[k])]++] = k;
    // Filling moved every start on by one band: put them back.
    for (int b = g.count; b > 0; b--)
        fill[b] = fill[b - 1];
    fill[0] = 0;
}

template <typename GroupOf>
void index_list(walk_index &ix, const object_list *list, GroupOf group_of, bool copy_short)
{
    int n = list->count;
    ix.banded = n >= FEWEST_BANDED;
    ix.copied = ix.banded || (copy_short && n >= FEWEST_COPIED);
    if (!ix.copied)
        return;
    ix.count = n;
    ix.x.resize(n);
    ix.y.resize(n);
    ix.half_w.resize(n);
    ix.half_h.resize(n);
    ix.reach.resize(n);
    ix.group.resize(n);
    ix.widest = 0;
    for (group_bands &g : ix.groups) {
        g.size = 0;
        g.widest = 0;
    }
    world_pos *x = ix.x.data(), *y = ix.y.data(), *half_w = ix.half_w.data(), *half_h = ix.half_h.data(),
              *reaches = ix.reach.data();
    std::uint8_t *groups = ix.group.data();
    for (int k = 0; k < n; k++) {
        const item *e = list->items[k];
        int number = group_of(e);
        group_bands &g = ix.groups[number];
        world_pos reach = e->half_w > e->half_h ? e->half_w : e->half_h;
        x[k] = e->x;
        y[k] = e->y;
        half_w[k] = e->half_w;
        half_h[k] = e->half_h;
        reaches[k] = reach;
        groups[k] = static_cast<std::uint8_t>(number);
        g.size++;
        if (reach > g.widest)
            g.widest = reach;
        if (reach > ix.widest)
            ix.widest = reach;
    }
    if (ix.banded)
        for (int number = 0; number < GROUPS; number++)
            cut_into_bands(ix.groups[number], ix, number);
}

// The values whose axis distance from a centre is below a reach, tested
// with one unsigned comparison: v lies within when (v + shift) read round
// the world is at most width. Exact for reaches of 1 to UNBOUNDED; a larger
// reach lets everything in.
struct window {
    std::uint32_t shift = 0, width = 0xffffffffu;

    bool holds(world_pos v) const { return static_cast<std::uint32_t>(v) + shift <= width; }
};

window window_around(world_pos centre, std::int64_t reach)
{
    window w;
    if (reach >= 1 && reach <= UNBOUNDED) {
        std::uint32_t r = static_cast<std::uint32_t>(reach);
        w.shift = r - 1 - static_cast<std::uint32_t>(centre);
        w.width = 2 * r - 2;
    }
    return w;
}

// The plain walk over the copied arrays. An entry whose gap is not below
// its group's threshold can neither become the nearest nor be collided
// with, so only the others are visited. Windows make passing an entry
// cheap: the walk goes on while the entry's x lies within the cut-off, and
// an entry can matter only inside its group's box, the square round the
// observer as wide as the threshold plus both reaches.
template <typename Search>
class copied_walk {
public:
    copied_walk(const walk_index &index, const object_list *entries, const item &observer, Search &search)
        : ix(index), list(entries), o(observer), s(search), result(search)
    {
        world_pos o_reach = observer.half_w > observer.half_h ? observer.half_w : observer.half_h;
        for (int g = 0; g < GROUPS; g++)
            margin[g] = o_reach + ix.groups[g].widest;
        take_bounds();
    }

    // As walk_around.
    void run(int start)
    {
        look_at(start);
        int walked = 1 + walk(start, -1, ix.count - 1);
        walk(start, 1, ix.count - walked);
        result = s;
    }

private:
    // The square round the observer: x and y windows of one width. Sixteen
    // bytes, so that finding an entry's box is one shift.
    struct alignas(16) box {
        std::uint32_t x_shift = 0, y_shift = 0, width = 0xffffffffu;

        bool holds_x(world_pos x) const { return static_cast<std::uint32_t>(x) + x_shift <= width; }
        bool holds_y(world_pos y) const { return static_cast<std::uint32_t>(y) + y_shift <= width; }
    };

    const walk_index &ix;
    const object_list *list;
    const item &o;
    // The search is walked on a copy, which the compiler can keep beside
    // the walk's own state.
    Search s;
    Search &result;
    std::int64_t margin[GROUPS];    // the observer's reach plus the group's widest
    world_pos cutoff = 0;
    bool ended = false;             // the cut-off fell to 0 or below
    window along;                   // x within the cut-off
    box near[GROUPS];
    std::int64_t threshold[GROUPS] = {};

    // A search starts with unbounded thresholds, whose boxes let everything
    // in: a box only spares look_at the exact test, so a wider one is safe.
    void take_bounds()
    {
        take_cutoff();
        for (int g = 0; g < GROUPS; g++) {
            threshold[g] = s.threshold(g);
            if (threshold[g] < UNBOUNDED)
                take_threshold(g);
        }
    }

    void take_cutoff()
    {
        cutoff = s.cutoff();
        ended = cutoff <= 0;
        along = window_around(o.x, cutoff);
    }

    void take_threshold(int g)
    {
        threshold[g] = s.threshold(g);
        // One reach for both axes: the y window is the x window moved from
        // the observer's x to its y, and one that lets everything in stays so.
        window x = window_around(o.x, threshold[g] + margin[g]);
        std::uint32_t x_to_y = static_cast<std::uint32_t>(o.x) - static_cast<std::uint32_t>(o.y);
        near[g] = {x.shift, x.shift + x_to_y, x.width};
    }

    // A meeting changes at most the cut-off and the threshold of the
    // entry's group.
    void take_changes(int g)
    {
        if (s.cutoff() != cutoff)
            take_cutoff();
        if (s.threshold(g) != threshold[g])
            take_threshold(g);
    }

    // The gap before it is clamped, exactly as gap_between measures it:
    // clamping keeps its order against any threshold.
    void look_at(int k)
    {
        world_pos dx = axis_distance(o.x, ix.x[k]), dy = axis_distance(o.y, ix.y[k]);
        std::int64_t gap = dx > dy ? std::int64_t(dx) - o.half_w - ix.half_w[k]
                                   : std::int64_t(dy) - o.half_h - ix.half_h[k];
        int g = ix.group[k];
        if (gap >= threshold[g])
            return;
        if (s.meet(list->items[k], g, static_cast<world_pos>(gap < -UNBOUNDED ? -UNBOUNDED : gap)))
            take_changes(g);
    }

    // Passes at most positions entries from start one way, up to the end
    // of the list and then from its other end; returns how many it passed
    // before one lay as far in x as the cut-off.
    int walk(int start, int way, int positions)
    {
        int before_wrap = way < 0 ? start : ix.count - 1 - start;
        int first = positions < before_wrap ? positions : before_wrap;
        int passed = pass(start + way, way, first);
        if (passed < first)
            return passed;
        return first + pass(way < 0 ? ix.count - 1 : 0, way, positions - first);
    }

    // The same over the run of entries k, k + way, ... of n entries.
    int pass(int k, int way, int n)
    {
        const world_pos *xs = ix.x.data(), *ys = ix.y.data();
        const std::uint8_t *group = ix.group.data();
        if (ended)
            return 0;
        for (int at = k, end = k + way * n; at != end; at += way) {
            world_pos x = xs[at];
            if (!along.holds(x))
                return way * (at - k);
            const box &b = near[group[at]];
            if (b.holds_x(x) && b.holds_y(ys[at])) {
                look_at(at);
                if (ended)
                    return way * (at - k) + 1;
            }
        }
        return n;
    }
};

enum walk_end { WALK_ON, WALK_STOPPED };

// The walk of one enemy through an indexed list. Search says where the
// walk ends (cutoff), below which gap an entry of a group still matters
// (threshold, never below 0: overlapping entries are collided with), and
// what a visit does.
//
// An entry's gap is at least the larger of its centre distances minus both
// reaches, so an entry whose bound reaches its group's threshold changes
// nothing, and neither does a band lying farther off in y. Once every
// group's threshold leaves only a few bands in reach, the walk goes from
// one entry of those bands to the next in walk order. Where the walk ends
// is found by halving: along one direction of the walk the x distances,
// read round the world, only grow.
template <typename Search>
class indexed_walk {
public:
    indexed_walk(const walk_index &index, const object_list *entries, const item &observer,
                 Search &search)
        : ix(index), list(entries), o(observer), s(search),
          o_reach(observer.half_w > observer.half_h ? observer.half_w : observer.half_h)
    {
    }

    // As walk_around: the entry at start, then down, then up, never the
    // same entry twice.
    void run(int from)
    {
        start = from;
        visit(start);
        aim();
        int walked = 1;
        walked += walk(-1, ix.count - walked);
        walk(1, ix.count - walked);
    }

private:
    // A band's members are first .. end - 1; a fallen threshold keeps some
    // of the bands and their cursors as they were.
    struct band_cursor {
        const int *members;
        int first, end;
        int at;         // the next member
        int position;   // its walk position; USED_UP when the band is used up
    };

    const walk_index &ix;
    const object_list *list;
    const item &o;
    Search &s;
    world_pos o_reach;
    int start = 0;
    int direction = -1;
    int budget = 0;
    std::int64_t limit[GROUPS] = {};        // threshold plus the enemy's reach
    int near_first[GROUPS] = {};            // the bands in reach, round the world
    int near_count[GROUPS] = {};
    bool wide = true;
    // Set before they are read: a walk costs too little to clear them.
    band_cursor cursors[GROUPS][MOST_NEAR_BANDS];
    band_cursor *near[GROUPS * MOST_NEAR_BANDS];
    int near_cursors = 0;

    int place_at(int position) const
    {
        int k = start + direction * position;
        return k < 0 ? k + ix.count : k >= ix.count ? k - ix.count : k;
    }

    int position_of(int k) const
    {
        int p = direction < 0 ? start - k : k - start;
        return p < 0 ? p + ix.count : p;
    }

    // The x distance along the walk, growing from 0 to the whole world;
    // an entry at the enemy's own x met walking down lies a whole world
    // away, since the walk down meets those last.
    std::int64_t walk_distance(int position) const
    {
        world_pos x = ix.x[place_at(position)];
        std::uint32_t d = static_cast<std::uint32_t>(direction < 0 ? wrap_diff(o.x, x) : wrap_diff(x, o.x));
        return direction < 0 && d == 0 ? WHOLE_WORLD : d;
    }

    // The first position from from on whose x lies cutoff or farther
    // from the enemy's, or budget + 1: found by doubling steps, then halving,
    // since it is mostly near.
    int end_from(int from) const
    {
        std::int64_t cutoff = s.cutoff();
        if (from > budget || cutoff <= 0)
            return from;
        int lo = from, hi = from;
        for (int step = 1; hi <= budget && walk_distance(hi) < cutoff; step *= 2) {
            lo = hi + 1;
            hi += step;
        }
        if (hi > budget)
            hi = budget + 1;
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (walk_distance(mid) >= cutoff)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo <= budget && walk_distance(lo) <= WHOLE_WORLD - cutoff ? lo : budget + 1;
    }

    // The bands each group's threshold leaves in reach.
    void aim()
    {
        wide = false;
        for (int g = 0; g < GROUPS; g++) {
            const group_bands &b = ix.groups[g];
            near_count[g] = 0;
            if (b.size == 0)
                continue;
            if (b.count == 1) {
                near_first[g] = 0;
                near_count[g] = 1;
                continue;
            }
            std::int64_t reach = limit[g] + b.widest;
            std::int64_t band_height = WHOLE_WORLD >> (32 - b.shift);
            if (2 * reach + band_height >= WHOLE_WORLD) {
                near_first[g] = 0;
                near_count[g] = b.count;
            } else {
                world_pos r = static_cast<world_pos>(reach);
                near_first[g] = band_of(b, wrap_add(o.y, -r));
                int last = band_of(b, wrap_add(o.y, r));
                near_count[g] = ((last - near_first[g]) & (b.count - 1)) + 1;
            }
            if (near_count[g] > MOST_NEAR_BANDS || 4 * near_count[g] > b.count)
                wide = true;
        }
        if (!wide)
            list_near_cursors();
    }

    void list_near_cursors()
    {
        near_cursors = 0;
        for (int g = 0; g < GROUPS; g++)
            for (int j = 0; j < near_count[g]; j++) {
                int band = (near_first[g] + j) & (ix.groups[g].count - 1);
                near[near_cursors++] = &cursors[g][band & (MOST_NEAR_BANDS - 1)];
            }
    }

    // Visits the entry and reports whether a threshold fell.
    bool visit(int k)
    {
        s.visit(list->items[k]);
        bool fell = false;
        for (int g = 0; g < GROUPS; g++) {
            std::int64_t now = std::int64_t(s.threshold(g)) + o_reach;
            if (now != limit[g]) {
                limit[g] = now;
                fell = true;
            }
        }
        return fell;
    }

    bool might_matter(int k, world_pos dx) const
    {
        world_pos dy = axis_distance(o.y, ix.y[k]);
        return std::int64_t(dx > dy ? dx : dy) - ix.reach[k] < limit[ix.group[k]];
    }

    // Visits the entry at place k and walk position if it matters, moving
    // the end of the walk when the cut-off falls.
    void look_at(int k, int position, int &end)
    {
        if (!might_matter(k, axis_distance(o.x, ix.x[k])))
            return;
        world_pos cutoff = s.cutoff();
        if (visit(k))
            aim();
        if (s.cutoff() != cutoff)
            end = end_from(position + 1);
    }

    // One direction of the walk, over at most budget positions; returns
    // how many it passed.
    int walk(int way, int positions)
    {
        direction = way;
        budget = positions;
        int p = wide ? look_at_each(1) : 1;
        if (p > budget)
            return budget;
        if (p < 0)
            return -p - 1;
        int end = end_from(p);
        start_cursors(p);
        while ((p = next_in_bands()) < end)
            look_at(place_at(p), p, end);
        return end <= budget ? end - 1 : budget;
    }

    // Looks at every entry from position p on while the thresholds leave
    // too many bands in reach. Returns the position where that ended, or
    // minus the position at which the walk ended.
    int look_at_each(int p)
    {
        const world_pos *xs = ix.x.data(), *ys = ix.y.data(), *reach = ix.reach.data();
        const std::uint8_t *group = ix.group.data();
        const world_pos ox = o.x, oy = o.y;
        const int count = ix.count;
        world_pos cutoff = s.cutoff();
        std::int64_t lasers = limit[0], missiles = limit[1];
        for (int k = place_at(p); p <= budget; p++) {
            world_pos dx = axis_distance(ox, xs[k]);
            if (dx >= cutoff)
                return -p;
            world_pos dy = axis_distance(oy, ys[k]);
            if (std::int64_t(dx > dy ? dx : dy) - reach[k] < (group[k] ? missiles : lasers)) {
                if (visit(k)) {
                    aim();
                    if (!wide)
                        return p + 1;
                    lasers = limit[0];
                    missiles = limit[1];
                }
                cutoff = s.cutoff();
            }
            k += direction;
            k = k < 0 ? count - 1 : k == count ? 0 : k;
        }
        return p;
    }

    // Cursors at the first member of every band in reach from position p.
    void start_cursors(int p)
    {
        int k = place_at(p);
        for (int g = 0; g < GROUPS; g++) {
            const group_bands &b = ix.groups[g];
            for (int j = 0; j < near_count[g]; j++) {
                int band = (near_first[g] + j) & (b.count - 1);
                band_cursor &c = cursors[g][band & (MOST_NEAR_BANDS - 1)];
                int lo = b.first[band], hi = b.first[band + 1];
                c.members = b.members.data();
                c.first = lo;
                c.end = hi;
                c.position = USED_UP;
                if (lo == hi)
                    continue;
                // The first member at or past k in the walk's direction.
                const int *m = b.members.data();
                int at = direction > 0 ? int(std::lower_bound(m + lo, m + hi, k) - m)
                                       : int(std::upper_bound(m + lo, m + hi, k) - m) - 1;
                if (at == hi)
                    at = lo;
                if (at < lo)
                    at = hi - 1;
                c.at = at;
                int q = position_of(m[at]);
                c.position = q >= p ? q : USED_UP;
            }
        }
    }

    // Takes the nearest cursor's member in walk order and moves that cursor
    // on; a band is used up when its next member would come before.
    int next_in_bands()
    {
        band_cursor *best = near[0];
        for (int j = 1; j < near_cursors; j++)
            if (near[j]->position < best->position)
                best = near[j];
        if (best->position == USED_UP)
            return budget + 1;
        int taken = best->position;
        int at = best->at + direction;
        best->at = at == best->end ? best->first : at < best->first ? best->end - 1 : at;
        int q = position_of(best->members[best->at]);
        best->position = q > taken ? q : USED_UP;
        return taken;
    }
};

// The searches of all enemies share one cursor per list: the enemies come in
// x order, so it only ever moves forwards.
void advance_cursor(const object_list *list, int &cursor, world_pos x)
{
    int k = cursor, last = list->count - 1;
    while (k < last && list->items[k + 1]->x < x)
        k++;
    cursor = k;
}

sensing_ship *enemy_at(const world &w, int k) { return static_cast<sensing_ship *>(w.enemy_list->items[k]); }

// Out of the walks' way: contact is rare, and the call would crowd them.
__attribute__((noinline, cold)) void touch(world &w, sensing_ship *o, item *entry)
{
    if (touching(*o, *entry))
        o->collide(w, *entry);
}

inline void touch_if_overlapping(world *w, sensing_ship *o, item *entry, world_pos gap)
{
    if (gap < 0)
        touch(*w, o, entry);
}

world_pos at_least_zero(world_pos gap) { return gap > 0 ? gap : 0; }

struct nearest {
    world_pos gap = UNBOUNDED;
    item *found = nullptr;

    // True when the entry is the nearest so far.
    bool offer(item *entry, world_pos g)
    {
        if (g >= gap)
            return false;
        gap = g;
        found = entry;
        return true;
    }
};

enum { LASERS, MISSILES };

int shot_group(const item *entry) { return static_cast<const bullet *>(entry)->is_missile ? MISSILES : LASERS; }
int one_group(const item *) { return 0; }

// The cut-off grows only as far as the group not yet settled needs, so the
// walk goes on until both nearest shots are known.
struct shot_search {
    sensing_ship *o;
    nearest groups[GROUPS];
    world_pos limit = UNBOUNDED;
    world *w;

    world_pos cutoff() const { return limit; }
    world_pos threshold(int g) const { return at_least_zero(groups[g].gap); }
    void visit(item *entry) { meet(entry, shot_group(entry), gap_between(*o, *entry)); }
    // The visit with the entry's group and gap already known; true when
    // the entry became its group's nearest.
    bool meet(item *entry, int own, world_pos g)
    {
        bullet *shot = static_cast<bullet *>(entry);
        if (shot->owner == o)
            return false;
        touch_if_overlapping(w, o, shot, g);
        if (!groups[own].offer(shot, g))
            return false;
        if (g < groups[1 - own].gap)
            limit = groups[1 - own].gap;
        return true;
    }
};

// The nearest entry by gap, the cut-off following the best gap. Entries for
// which skip() holds are passed over; with contact, overlapping and
// touching entries are collided with on the way.
template <typename Skip>
struct near_search {
    sensing_ship *o;
    bool contact;
    Skip skip;
    nearest best;
    world *w;

    world_pos cutoff() const { return best.gap; }
    world_pos threshold(int g) const { return g == 0 ? at_least_zero(best.gap) : 0; }
    void visit(item *entry) { meet(entry, 0, gap_between(*o, *entry)); }
    void meet(item *entry, int, world_pos g)
    {
        if (skip(entry))
            return;
        if (contact)
            touch_if_overlapping(w, o, entry, g);
        best.offer(entry, g);
    }
};

}  // namespace

// The copies of the lists the searches walk, kept from step to step.
struct search_scratch {
    walk_index shot_index, near_index;
};

void search_scratch_deleter::operator()(search_scratch *scratch) const { delete scratch; }

namespace {

search_scratch &scratch_of(world &w)
{
    if (!w.scratch)
        w.scratch.reset(new search_scratch);
    return *w.scratch;
}

template <typename Search>
void walk(const walk_index &ix, const object_list *list, int start, sensing_ship *o, Search &s)
{
    if (ix.banded)
        indexed_walk<Search>(ix, list, *o, s).run(start);
    else
        walk_around(list, start, o->x, [&s] { return s.cutoff(); }, [&s](item *entry) { s.visit(entry); });
}

// Only the shot search copies a short list.
void walk_shots(const walk_index &shot_index, const object_list *shots, int start, sensing_ship *o,
                shot_search &s)
{
    if (shot_index.copied && !shot_index.banded)
        copied_walk<shot_search>(shot_index, shots, *o, s).run(start);
    else
        walk(shot_index, shots, start, o, s);
}

template <typename Skip>
nearest search_near(world &w, const object_list *list, int &cursor, sensing_ship *o, bool contact,
                    Skip skip)
{
    advance_cursor(list, cursor, o->x);
    near_search<Skip> s{o, contact, skip, {}, &w};
    walk(scratch_of(w).near_index, list, cursor, o, s);
    return s.best;
}

auto skip_nothing = [](item *) { return false; };

}  // namespace

void projectile_search(world &w)
{
    const object_list *shots = w.projectile_list;
    walk_index &shot_index = scratch_of(w).shot_index;
    index_list(shot_index, shots, shot_group, true);
    int cursor = 0;
    for (int e = 0; e < w.enemy_list->count; e++) {
        sensing_ship *o = enemy_at(w, e);
        sensor_frame &f = o->frame;
        if (shots->count == 0) {
            f.laser_gap = f.missile_gap = UNBOUNDED;
            o->saw(SENSED_LASER, nullptr);
            o->saw(SENSED_MISSILE, nullptr);
            continue;
        }
        advance_cursor(shots, cursor, o->x);
        shot_search s{o, {}, UNBOUNDED, &w};
        walk_shots(shot_index, shots, cursor, o, s);
        const nearest &lasers = s.groups[LASERS], &missiles = s.groups[MISSILES];
        f.laser_gap = lasers.gap;
        f.missile_gap = missiles.gap;
        f.laser_dir = lasers.found ? direction_code(*o, *lasers.found) : NO_LASER_DIR;
        f.missile_dir = missiles.found ? direction_code(*o, *missiles.found) : NO_MISSILE_DIR;
        o->saw(SENSED_LASER, lasers.found);
        o->saw(SENSED_MISSILE, missiles.found);
    }
}

void treasure_search(world &w)
{
    index_list(scratch_of(w).near_index, w.treasure_list, one_group, false);
    int cursor = 0;
    for (int e = 0; e < w.enemy_list->count; e++) {
        sensing_ship *o = enemy_at(w, e);
        sensor_frame &f = o->frame;
        if (w.treasure_list->count == 0) {
            f.treasure_gap = UNBOUNDED;
            o->saw(SENSED_TREASURE, nullptr);
            continue;
        }
        nearest best = search_near(w, w.treasure_list, cursor, o, true, skip_nothing);
        f.treasure_gap = best.gap;
        f.treasure_dir = best.found ? direction_code(*o, *best.found) : NO_TREASURE_DIR;
        o->saw(SENSED_TREASURE, best.found);
    }
}

void planet_search(world &w)
{
    index_list(scratch_of(w).near_index, w.planet_list, one_group, false);
    int cursor = 0;
    for (int e = 0; e < w.enemy_list->count; e++) {
        sensing_ship *o = enemy_at(w, e);
        sensor_frame &f = o->frame;
        if (w.planet_list->count == 0) {
            f.planet_gap = UNBOUNDED;
            o->saw(SENSED_PLANET, nullptr);
            continue;
        }
        nearest best = search_near(w, w.planet_list, cursor, o, true, skip_nothing);
        f.planet_gap = best.gap;
        f.buy_flag = f.sell_flag = 0;
        o->saw(SENSED_PLANET, best.found);
        if (!best.found) {
            f.planet_dir = NO_PLANET_DIR;
            continue;
        }
        f.planet_dir = direction_code(*o, *best.found);
        int price = cargo_price(static_cast<planet *>(best.found));
        f.buy_flag = price == 1 ? -1 : 0;
        f.sell_flag = price > 1 ? -1 : 0;
    }
}

// A tie goes to the player, and the nearest ship follows the cloak through
// the player's gap.
void ship_search(world &w)
{
    index_list(scratch_of(w).near_index, w.enemy_list, one_group, false);
    int cursor = 0;
    for (int e = 0; e < w.enemy_list->count; e++) {
        sensing_ship *o = enemy_at(w, e);
        sensor_frame &f = o->frame;
        nearest best = search_near(w, w.enemy_list, cursor, o, false,
                                   [o](item *entry) { return entry == o; });
        if (best.found && best.gap < f.player_gap) {
            f.ship_gap = best.gap;
            f.ship_dir = direction_code(*o, *best.found);
            o->saw(SENSED_SHIP, best.found);
        } else {
            f.ship_gap = f.player_gap;
            f.ship_dir = f.player_dir;
            if (o->sensed)
                o->sensed[SENSED_SHIP] = o->sensed[SENSED_PLAYER];
        }
    }
}
