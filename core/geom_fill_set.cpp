// The polygon fill's set of polygons: creation, and adding polygons with
// their vertices turned and scaled to output pixels and each edge's slope
// and direction worked out once.
#include "core/geom_fill.h"

#include "core/geom_quarter_turn.h"
#include "core/util_array.h"
#include "core/util_work_pool.h"

#include <atomic>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double HORIZONTAL_EDGE_SLOPE = 100000;

// Truncates toward zero, holding absurd values (corrupt coordinates times a
// zoom) inside the int range instead of overflowing.
int truncate_clamped(double v)
{
    if (v >= 2e9)
        return 2000000000;
    if (v <= -2e9)
        return -2000000000;
    return (int)v;
}

geom_point output_point(const fill_set* set, geom_point p, bool transform)
{
    if (!transform)
        return p;
    geom_point turned = p;
    double zoom = 1;
    if (set->xform) {
        geom_rotate_point(set->xform, p, &turned);
        zoom = set->xform->zoom;
    }
    return geom_point{truncate_clamped(((double)turned.x + set->offset.x) * zoom),
                      truncate_clamped(((double)turned.y + set->offset.y) * zoom)};
}

// Slopes and up flags of the n edges starting at v (edge i runs from v[i]
// to v[(i + 1) % n]). A horizontal edge takes the direction of the first
// non-horizontal edge after it, which is where the outline next leaves the
// edge's row; with none, its flag stays clear.
void set_edge_directions(fill_vertex* v, int n)
{
    int last_sloped = -1;
    for (int i = 0; i < n; i++) {
        const fill_vertex& next = v[i + 1 < n ? i + 1 : 0];
        if (next.y == v[i].y) {
            v[i].inverse_slope = HORIZONTAL_EDGE_SLOPE;
            v[i].up = 0;
        } else {
            v[i].inverse_slope = ((double)next.x - v[i].x) / ((double)next.y - v[i].y);
            v[i].up = next.y < v[i].y;
            last_sloped = i;
        }
    }
    if (last_sloped < 0)
        return;
    // Walk backward from a sloped edge once around, carrying its direction
    // into the horizontal edges before it.
    unsigned char carry = v[last_sloped].up;
    for (int step = 1; step < n; step++) {
        int i = (last_sloped - step + n) % n;
        if (v[i].y == v[(i + 1) % n].y)
            v[i].up = carry;
        else
            carry = v[i].up;
    }
}

// The bands [first, last] that rows min_y..max_y reach into, clipped to the
// indexed bands; false when none.
bool band_range(int min_y, int max_y, int* first, int* last)
{
    const int limit = GEOM_FILL_MAX_BANDS * GEOM_FILL_BAND_ROWS;
    if (max_y < 0 || min_y >= limit || min_y > max_y)
        return false;
    *first = min_y < 0 ? 0 : min_y / GEOM_FILL_BAND_ROWS;
    *last = max_y >= limit ? GEOM_FILL_MAX_BANDS - 1 : max_y / GEOM_FILL_BAND_ROWS;
    return true;
}

bool append_index(fill_index_list* list, int index)
{
    if (!util_array_reserve(list->count + 1, &list->items, &list->capacity))
        return false;
    list->items[list->count++] = index;
    return true;
}

// Enters polygon `index` into the bands of its rows joined with those of
// the group it closes, so that a row whose crossings come from an earlier
// member still reaches the polygon that paints them.
void index_polygon(fill_set* set, int index, bool join)
{
    const fill_polygon* polygon = &set->polygons[index];
    int first, last;
    bool has_rows = band_range(polygon->min_y, polygon->max_y, &first, &last);
    if (join && set->group_first_band <= set->group_last_band) {
        if (!has_rows) {
            first = set->group_first_band;
            last = set->group_last_band;
            has_rows = true;
        } else {
            if (set->group_first_band < first) first = set->group_first_band;
            if (set->group_last_band > last) last = set->group_last_band;
        }
    }
    set->group_first_band = has_rows ? first : 1;
    set->group_last_band = has_rows ? last : 0;
    if (!has_rows || set->unindexed)
        return;

    if (last - first + 1 > GEOM_FILL_TALL_BANDS) {
        if (!append_index(&set->tall, index))
            set->unindexed = 1;
        return;
    }
    if (last >= set->band_count) {
        if (!util_array_reserve(last + 1, &set->bands, &set->band_capacity)) {
            set->unindexed = 1;
            return;
        }
        set->band_count = last + 1;
    }
    for (int band = first; band <= last; band++) {
        if (!append_index(&set->bands[band], index)) {
            set->unindexed = 1;
            return;
        }
    }
}

// Bands of the index put together per part of the pool's work.
const int k_bands_per_part = 64;

// Appends `more`'s entries, each moved on by `base`, to `list`.
bool append_list(fill_index_list* list, const fill_index_list& more, int base)
{
    if (more.count == 0)
        return true;
    if (!util_array_reserve(list->count + more.count, &list->items, &list->capacity))
        return false;
    for (int i = 0; i < more.count; i++)
        list->items[list->count++] = more.items[i] + base;
    return true;
}

struct merge_job {
    fill_set* into;
    const fill_set* const* from;
    int count;
    std::vector<int> polygon_base, vertex_base;
    std::atomic<bool> failed{false};
};

// Part p's polygons and vertices into their place in `into`.
void copy_part(void* context, int p, int)
{
    merge_job& job = *static_cast<merge_job*>(context);
    const fill_set* from = job.from[p];
    fill_set* into = job.into;
    if (from->vertex_count > 0)
        memcpy(into->vertices + job.vertex_base[p], from->vertices,
               sizeof(fill_vertex) * (size_t)from->vertex_count);
    for (int k = 0; k < from->polygon_count; k++) {
        fill_polygon& polygon = into->polygons[job.polygon_base[p] + k];
        polygon = from->polygons[k];
        polygon.first_vertex += job.vertex_base[p];
    }
}

// The parts' entries of bands [part * k_bands_per_part, ...) appended in
// order.
void index_bands(void* context, int part, int)
{
    merge_job& job = *static_cast<merge_job*>(context);
    const int first = part * k_bands_per_part;
    const int last = first + k_bands_per_part < job.into->band_count ? first + k_bands_per_part
                                                                    : job.into->band_count;
    for (int band = first; band < last; band++) {
        fill_index_list* list = &job.into->bands[band];
        int more = 0;
        for (int p = 0; p < job.count; p++)
            more += band < job.from[p]->band_count ? job.from[p]->bands[band].count : 0;
        if (more == 0)
            continue;
        if (!util_array_reserve(list->count + more, &list->items, &list->capacity)) {
            job.failed.store(true, std::memory_order_relaxed);
            return;
        }
        for (int p = 0; p < job.count; p++)
            if (band < job.from[p]->band_count)
                append_list(list, job.from[p]->bands[band], job.polygon_base[p]);
    }
}

} // namespace

fill_set* geom_fill_create(const sheet_xform* xform, int width, geom_point offset)
{
    fill_set* set = static_cast<fill_set*>(calloc(1, sizeof(fill_set)));
    if (!set)
        return nullptr;
    set->width = width;
    set->offset = offset;
    set->xform = xform;
    set->group_first_band = 1;
    set->group_last_band = 0;
    return set;
}

void geom_fill_destroy(fill_set* set)
{
    if (!set)
        return;
    free(set->polygons);
    free(set->vertices);
    for (int band = 0; band < set->band_count; band++)
        free(set->bands[band].items);
    free(set->bands);
    free(set->tall.items);
    free(set);
}

void geom_fill_clear(fill_set* set, const sheet_xform* xform, int width, geom_point offset)
{
    assert(set);
    set->width = width;
    set->offset = offset;
    set->xform = xform;
    set->polygon_count = 0;
    set->vertex_count = 0;
    // The bands stay, emptied, with their lists' room.
    for (int band = 0; band < set->band_count; band++)
        set->bands[band].count = 0;
    set->tall.count = 0;
    set->group_first_band = 1;
    set->group_last_band = 0;
    set->unindexed = 0;
}

int geom_fill_add_polygon(const geom_point* points, int n, rgb_color color, int alpha, int mode,
                          bool transform, bool join, fill_set* set)
{
    assert(set);
    if (n < 0 || (n > 0 && !points))
        n = 0;
    if (!util_array_reserve(set->polygon_count + 1, &set->polygons, &set->polygon_capacity))
        return 0;
    if (n > INT_MAX - set->vertex_count ||
        !util_array_reserve(set->vertex_count + n, &set->vertices, &set->vertex_capacity))
        return 0;

    fill_polygon* polygon = &set->polygons[set->polygon_count];
    polygon->first_vertex = set->vertex_count;
    polygon->vertex_count = n;
    polygon->color = color;
    polygon->alpha = alpha;
    polygon->mode = mode;
    polygon->flush = 1;
    // A polygon without points misses every row but still closes its group.
    polygon->min_x = polygon->min_y = INT_MAX;
    polygon->max_x = polygon->max_y = INT_MIN;

    fill_vertex* v = set->vertices + set->vertex_count;
    for (int i = 0; i < n; i++) {
        geom_point p = output_point(set, points[i], transform);
        v[i] = fill_vertex{p.x, p.y, 0, 0};
        if (p.x < polygon->min_x) polygon->min_x = p.x;
        if (p.x > polygon->max_x) polygon->max_x = p.x;
        if (p.y < polygon->min_y) polygon->min_y = p.y;
        if (p.y > polygon->max_y) polygon->max_y = p.y;
    }
    set_edge_directions(v, n);

    const bool joins = join && set->polygon_count > 0;
    if (joins)
        set->polygons[set->polygon_count - 1].flush = 0;
    set->vertex_count += n;
    set->polygon_count++;
    index_polygon(set, set->polygon_count - 1, joins);
    return 1;
}

int geom_fill_add_rect(geom_point a, geom_point b, rgb_color color, int alpha, int mode, bool join,
                       fill_set* set)
{
    const geom_point corners[4] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
    return geom_fill_add_polygon(corners, 4, color, alpha, mode, true, join, set);
}

int geom_fill_append_sets(fill_set* into, const fill_set* const* from, int count, int workers)
{
    assert(into && (from || count == 0));
    merge_job job{into, from, count};
    long long polygons = into->polygon_count, vertices = into->vertex_count;
    int bands = into->band_count;
    bool unindexed = into->unindexed;
    for (int p = 0; p < count; p++) {
        job.polygon_base.push_back((int)polygons);
        job.vertex_base.push_back((int)vertices);
        polygons += from[p]->polygon_count;
        vertices += from[p]->vertex_count;
        bands = from[p]->band_count > bands ? from[p]->band_count : bands;
        unindexed = unindexed || from[p]->unindexed;
    }
    if (polygons > INT_MAX || vertices > INT_MAX ||
        !util_array_reserve((int)polygons, &into->polygons, &into->polygon_capacity) ||
        !util_array_reserve((int)vertices, &into->vertices, &into->vertex_capacity))
        return 0;
    util_work_pool_run(count, workers, copy_part, &job);
    for (int p = count - 1; p >= 0; p--) {
        if (from[p]->polygon_count > 0) {
            into->group_first_band = from[p]->group_first_band;
            into->group_last_band = from[p]->group_last_band;
            break;
        }
    }
    into->polygon_count = (int)polygons;
    into->vertex_count = (int)vertices;
    // The index: each band's and the tall list's entries follow those of
    // `into`, all of them later in drawing order, so every list ascends.
    if (unindexed || (bands > into->band_count &&
                      !util_array_reserve(bands, &into->bands, &into->band_capacity))) {
        into->unindexed = 1;
        return 1;
    }
    into->band_count = bands;
    util_work_pool_run((bands + k_bands_per_part - 1) / k_bands_per_part, workers, index_bands, &job);
    bool ok = !job.failed.load(std::memory_order_relaxed);
    for (int p = 0; ok && p < count; p++)
        ok = append_list(&into->tall, from[p]->tall, job.polygon_base[p]);
    if (!ok)
        into->unindexed = 1;
    return 1;
}
