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

// Toggles the crossings of one polygon's edges with the rows ya..yb into
// list_of(y), row y's list. Each vertex on a row counts once where the
// outline passes through the row and not at all where it turns back (a
// local top or bottom): a sloped edge crosses the rows strictly between its
// ends, and its second end's row when the outline goes on the same way
// there. A horizontal edge on a row counts at both ends when the outline
// goes on upward after it.
template <class ListOf>
void geom_fill_add_edges(const fill_set* set, const fill_polygon* polygon, int ya, int yb,
                         ListOf&& list_of)
{
    const fill_vertex* v = set->vertices + polygon->first_vertex;
    const int n = polygon->vertex_count;
    const int width = set->width;
    if (n <= 0)
        return;
    const fill_vertex* p = &v[n - 1];
    for (int i = 0; i < n; p = &v[i], i++) {
        const fill_vertex* c = &v[i];
        if (p->y == c->y) {
            if (p->x != c->x && c->up && p->y >= ya && p->y <= yb) {
                geom_fill_toggle_inside(p->x, width, list_of(p->y));
                geom_fill_toggle_inside(c->x, width, list_of(p->y));
            }
            continue;
        }
        const int low = p->y < c->y ? p->y : c->y, high = p->y < c->y ? c->y : p->y;
        const int from = low + 1 > ya ? low + 1 : ya, to = high - 1 < yb ? high - 1 : yb;
        for (int y = from; y <= to; y++)
            geom_fill_toggle_edge(p, c, y, width, list_of(y));
        if (c->y >= ya && c->y <= yb && (c->y > p->y) != (c->up != 0))
            geom_fill_toggle_edge(p, c, c->y, width, list_of(c->y));
    }
}
