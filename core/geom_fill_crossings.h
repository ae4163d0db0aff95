// The polygon fill's crossings, shared by the row painters: where a
// polygon's edges cross a row, kept as an ascending list of distinct
// pixels per row (two crossings at one pixel cancel), and the order in
// which a row's polygons are visited.
#pragma once

#include "core/geom_fill_types.h"

#include <cassert>
#include <cmath>
#include <cstring>

// One row's crossing list: `count` ascending values in `items`, which has
// room for `capacity`.
struct fill_crossing_list {
    int* items;
    int* count;
    int capacity;
};

// Toggles the crossing at x (within the row, as geom_fill_add_edges hands
// it): removed when present (two crossings cancel), else inserted in
// ascending order. A group's crossings on one row are mostly a handful:
// those are searched and moved from the end in place, longer lists
// bisected and moved by memmove.
inline void geom_fill_toggle(int x, fill_crossing_list list)
{
    assert(x >= 0);
    int* c = list.items;
    const int count = *list.count;
    if (count <= 8) {
        int i = count;
        while (i > 0 && c[i - 1] > x)
            i--;
        if (i > 0 && c[i - 1] == x) {
            for (int k = i; k < count; k++)
                c[k - 1] = c[k];
            (*list.count)--;
            return;
        }
        assert(count < list.capacity);
        for (int k = count; k > i; k--)
            c[k] = c[k - 1];
        c[i] = x;
        (*list.count)++;
        return;
    }
    int low = 0, high = count;
    while (low < high) {
        int mid = (low + high) / 2;
        if (c[mid] < x)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < count && c[low] == x) {
        memmove(c + low, c + low + 1, (size_t)(count - low - 1) * sizeof(int));
        (*list.count)--;
        return;
    }
    assert(count < list.capacity);
    memmove(c + low + 1, c + low, (size_t)(count - low) * sizeof(int));
    c[low] = x;
    (*list.count)++;
}

// The crossing of the edge p -> c with row y, p.x + (y - p.y)(c.x - p.x) /
// (c.y - p.y), rounded half away from zero on the exact value. Rarely
// needed, and kept out of line: inlined, its wide arithmetic made every
// crossing save and restore six registers.
long long geom_fill_exact_crossing(const fill_vertex* p, const fill_vertex* c, int y);

// Where the edge p -> c crosses row y: x = (y - p.y) * slope + p.x
// rounded half away from zero. The stored slope serves every row; only
// where the value lies next to half a pixel, which the double product may
// miss by a hair either way, is the crossing worked out exactly. The row
// lies within the edge's rows, so x lies between its ends, inside the int
// range: its floor is the truncation, one less below zero, and away from
// half a pixel the nearest whole pixel is the floor or the one after.
inline long long geom_fill_edge_crossing(const fill_vertex* p, const fill_vertex* c, int y)
{
    const double x = ((double)y - p->y) * p->inverse_slope + p->x;
    // Branch-free: which way a crossing rounds follows no pattern.
    long long whole = (long long)x;
    whole -= (double)whole > x;
    const double fraction = x - (double)whole;
    if (__builtin_expect(std::fabs(fraction - 0.5) < 1e-6, 0))
        return geom_fill_exact_crossing(p, c, y);
    return whole + (fraction > 0.5);
}

// The crossings of the edge p -> c with the rows from..to, each as
// geom_fill_edge_crossing gives it, into out[0..to-from]; the rows lie
// within the edge's rows. Four rows a step where the processor has AVX2,
// with the same double arithmetic, so the same values.
void geom_fill_edge_crossings(const fill_vertex* p, const fill_vertex* c, int from, int to, int* out);

// Calls visit(k), in drawing order, for the polygons first..last-1 of the
// set that can touch row y: those of the row's band and the tall ones,
// merged; every polygon where the row lies outside the index.
template <class Visit>
void geom_fill_visit_band(const fill_set* set, int first, int last, int y, Visit&& visit)
{
    if (last > set->polygon_count)
        last = set->polygon_count;
    const int band = y >= 0 ? y / GEOM_FILL_BAND_ROWS : -1;
    if (set->unindexed || band < 0 || band >= GEOM_FILL_MAX_BANDS) {
        for (int k = first < 0 ? 0 : first; k < last; k++)
            visit(k);
        return;
    }
    static const fill_index_list no_polygons = {0, 0, nullptr};
    const fill_index_list* near = band < set->band_count ? &set->bands[band] : &no_polygons;
    const fill_index_list* tall = &set->tall;
    int a = 0, b = 0;
    while (a < near->count || b < tall->count) {
        int k;
        if (b >= tall->count || (a < near->count && near->items[a] < tall->items[b]))
            k = near->items[a++];
        else
            k = tall->items[b++];
        if (k >= first && k < last)
            visit(k);
    }
}

// Calls take(y, x) for every crossing of one polygon's edges with the rows
// ya..yb, x within 0..width-1: a crossing left of the row counts at 0, one
// at or beyond the width is dropped. Each vertex on a row counts once
// where the outline passes through the row and not at all where it turns
// back (a local top or bottom): a sloped edge crosses the rows strictly
// between its ends, and its second end's row when the outline goes on the
// same way there. A horizontal edge on a row counts at both ends when the
// outline goes on upward after it. The crossings a row is left with are
// those taken an odd number of times.
template <class Take>
void geom_fill_add_edges(const fill_set* set, const fill_polygon* polygon, int ya, int yb, Take&& take)
{
    const fill_vertex* v = set->vertices + polygon->first_vertex;
    const int n = polygon->vertex_count;
    const int width = set->width;
    if (n <= 0)
        return;
    auto at = [&](int y, long long x) {
        if (x < width)
            take(y, x < 0 ? 0 : (int)x);
    };
    const fill_vertex* p = &v[n - 1];
    for (int i = 0; i < n; p = &v[i], i++) {
        const fill_vertex* c = &v[i];
        if (p->y == c->y) {
            if (p->x != c->x && c->up && p->y >= ya && p->y <= yb) {
                at(p->y, p->x);
                at(p->y, c->x);
            }
            continue;
        }
        const int low = p->y < c->y ? p->y : c->y, high = p->y < c->y ? c->y : p->y;
        const int from = low + 1 > ya ? low + 1 : ya, to = high - 1 < yb ? high - 1 : yb;
        // Edges across many rows (the long sides of a stroke, of a fill)
        // take their crossings a batch at a time.
        enum { batch = 32 };
        int y = from;
        for (; to - y + 1 >= 4;) {
            int x[batch];
            const int last = to - y + 1 > batch ? y + batch - 1 : to;
            geom_fill_edge_crossings(p, c, y, last, x);
            for (int k = 0; y <= last; y++, k++)
                at(y, x[k]);
        }
        for (; y <= to; y++)
            at(y, geom_fill_edge_crossing(p, c, y));
        if (c->y >= ya && c->y <= yb && (c->y > p->y) != (c->up != 0))
            at(c->y, geom_fill_edge_crossing(p, c, c->y));
    }
}
