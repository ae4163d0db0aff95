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

// Toggles the crossing at x (negative counts as 0): removed when present
// (two crossings cancel), else inserted in ascending order. A group's
// crossings on one row are mostly a handful: those are searched and moved
// from the end in place, longer lists bisected and moved by memmove.
inline void geom_fill_toggle(int x, fill_crossing_list list)
{
    if (x < 0)
        x = 0;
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

// Toggles where the edge p -> c crosses row y: x = (y - p.y) * slope + p.x
// rounded half away from zero; dropped at or beyond `width`. The stored
// slope serves every row; only where the value lies next to half a pixel,
// which the double product may miss by a hair either way, is the crossing
// worked out exactly. The row lies within the edge's rows, so x lies
// between its ends, inside the int range: its floor is the truncation, one
// less below zero, and away from half a pixel the nearest whole pixel is
// the floor or the one after.
inline void geom_fill_toggle_edge(const fill_vertex* p, const fill_vertex* c, int y, int width,
                                  fill_crossing_list list)
{
    const double x = ((double)y - p->y) * p->inverse_slope + p->x;
    long long whole = (long long)x;
    if ((double)whole > x)
        whole--;
    const double fraction = x - (double)whole;
    long long rounded;
    if (std::fabs(fraction - 0.5) < 1e-6)
        rounded = geom_fill_exact_crossing(p, c, y);
    else
        rounded = fraction > 0.5 ? whole + 1 : whole;
    if (rounded >= width)
        return;
    geom_fill_toggle(rounded < 0 ? 0 : (int)rounded, list);
}

inline void geom_fill_toggle_inside(int x, int width, fill_crossing_list list)
{
    if (x < width)
        geom_fill_toggle(x, list);
}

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

// Adds the crossings of one polygon's edges with row y to `list`. Each
// vertex on the row counts once where the outline passes through the row
// and not at all where it turns back (a local top or bottom); a horizontal
// edge on the row counts at both ends when the outline goes on upward
// after it.
void geom_fill_add_polygon_crossings(const fill_set* set, const fill_polygon* polygon, int y,
                                     fill_crossing_list list);
