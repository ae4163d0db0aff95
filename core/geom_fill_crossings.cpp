// Where a polygon's edges cross one output row. The crossing of an edge
// is its exact x on the row rounded half away from zero; toggling it into
// the row's list leaves the crossings of odd count, whatever the order the
// edges come in, so the active edges give the list testing every edge
// gives.
#include "core/geom_fill_crossings.h"

#include <cassert>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Toggles the crossing at x (negative counts as 0): removed when present
// (two crossings cancel), else inserted in ascending order. A group's
// crossings on one row are mostly a handful: those are searched and moved
// from the end in place, longer lists bisected and moved by memmove.
void geom_fill_row_toggle(int x, fill_row* row)
{
    if (x < 0)
        x = 0;
    int* c = row->crossings;
    const int count = row->crossing_count;
    if (count <= 8) {
        int i = count;
        while (i > 0 && c[i - 1] > x)
            i--;
        if (i > 0 && c[i - 1] == x) {
            for (int k = i; k < count; k++)
                c[k - 1] = c[k];
            row->crossing_count--;
            return;
        }
        assert(count < row->width);
        for (int k = count; k > i; k--)
            c[k] = c[k - 1];
        c[i] = x;
        row->crossing_count++;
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
        row->crossing_count--;
        return;
    }
    assert(count < row->width);
    memmove(c + low + 1, c + low, (size_t)(count - low) * sizeof(int));
    c[low] = x;
    row->crossing_count++;
}

// The crossing of the edge p -> c with row y, p.x + (y - p.y)(c.x - p.x) /
// (c.y - p.y), rounded half away from zero on the exact value.
long long exact_rounded_crossing(const fill_vertex* p, const fill_vertex* c, int y)
{
    __int128 den = (__int128)c->y - p->y;
    __int128 num = (__int128)p->x * den + ((__int128)y - p->y) * ((__int128)c->x - p->x);
    if (den < 0) {
        den = -den;
        num = -num;
    }
    // floor((2 |num| + den) / (2 den)), with the sign of num put back.
    __int128 magnitude = ((num < 0 ? -num : num) * 2 + den) / (2 * den);
    return (long long)(num < 0 ? -magnitude : magnitude);
}

// Toggles where the edge p -> c crosses row y: x = (y - p.y) * slope + p.x
// rounded half away from zero; dropped at or beyond the set width. The
// stored slope serves every row; only where the value lies next to half a
// pixel, which the double product may miss by a hair either way, is the
// crossing worked out exactly. The row lies within the edge's rows, so x lies
// between its ends, inside the int range: its floor is the truncation, one
// less below zero, and away from half a pixel the nearest whole pixel is
// the floor or the one after.
void toggle_edge_crossing(const fill_vertex* p, const fill_vertex* c, int y, int width, fill_row* row)
{
    const double x = ((double)y - p->y) * p->inverse_slope + p->x;
    long long whole = (long long)x;
    if ((double)whole > x)
        whole--;
    const double fraction = x - (double)whole;
    long long rounded;
    if (std::fabs(fraction - 0.5) < 1e-6)
        rounded = exact_rounded_crossing(p, c, y);
    else
        rounded = fraction > 0.5 ? whole + 1 : whole;
    if (rounded >= width)
        return;
    geom_fill_row_toggle(rounded < 0 ? 0 : (int)rounded, row);
}

void toggle_if_inside(int x, int width, fill_row* row)
{
    if (x < width)
        geom_fill_row_toggle(x, row);
}

// Adds the crossings of one polygon's edges with row y. Each vertex on the
// row counts once where the outline passes through the row and not at all
// where it turns back (a local top or bottom); a horizontal edge on the row
// counts at both ends when the outline goes on upward after it.
void add_polygon_crossings(const fill_set* set, const fill_polygon* polygon, int y, fill_row* row)
{
    const fill_vertex* v = set->vertices + polygon->first_vertex;
    const int n = polygon->vertex_count;
    const int width = set->width;
    if (n <= 0)
        return;
    const fill_vertex* p = &v[n - 1];
    for (int i = 0; i < n; p = &v[i], i++) {
        const fill_vertex* c = &v[i];
        if (p->x == c->x && p->y == c->y)
            continue;
        if (p->y < c->y ? (y < p->y || y > c->y) : (y < c->y || y > p->y))
            continue;
        if (y == p->y) {
            if (y == c->y && c->up) {
                toggle_if_inside(p->x, width, row);
                toggle_if_inside(c->x, width, row);
            }
        } else if (y == c->y) {
            if ((y > p->y) != (c->up != 0))
                toggle_edge_crossing(p, c, y, width, row);
        } else {
            toggle_edge_crossing(p, c, y, width, row);
        }
    }
}

// The crossings of edge e on row y, which lies within its rows.
void toggle_edge(const fill_set* set, const fill_edge& e, int y, fill_row* row)
{
    const fill_vertex* p = set->vertices + e.from;
    const fill_vertex* c = set->vertices + e.to;
    if (p->y == c->y) {
        toggle_if_inside(p->x, set->width, row);
        toggle_if_inside(c->x, set->width, row);
    } else {
        toggle_edge_crossing(p, c, y, set->width, row);
    }
}

// Room for the active edges of every polygon of `set`, all of them not yet
// visited; false when memory ran out.
bool ready_scan(const fill_set* set, fill_row* row)
{
    if (row->scan_stamp == set->stamp)
        return true;
    row->scan_stamp = 0;
    if (set->polygon_count > row->scan_polygon_capacity) {
        free(row->scan_states);
        row->scan_states = static_cast<fill_scan_state*>(malloc((size_t)set->polygon_count * sizeof(fill_scan_state)));
        row->scan_polygon_capacity = row->scan_states ? set->polygon_count : 0;
        if (!row->scan_states)
            return false;
    }
    if (set->edge_count > row->scan_edge_capacity) {
        free(row->scan_active);
        row->scan_active = static_cast<int*>(malloc((size_t)set->edge_count * sizeof(int)));
        row->scan_edge_capacity = row->scan_active ? set->edge_count : 0;
        if (!row->scan_active)
            return false;
    }
    for (int k = 0; k < set->polygon_count; k++)
        row->scan_states[k] = fill_scan_state{INT_MAX, 0, 0};
    row->scan_stamp = set->stamp;
    return true;
}

// The crossings of the polygon's active edges on row y: the edges that
// started by this row are taken in (those that also ended are passed by),
// those that ended are dropped.
void add_active_crossings(const fill_set* set, const fill_polygon* polygon, int y, fill_row* row)
{
    fill_scan_state& state = row->scan_states[polygon - set->polygons];
    if (state.row > y)
        state.taken = state.active = 0;
    state.row = y;
    const fill_edge* edges = set->edges + polygon->first_edge;
    int* active = row->scan_active + polygon->first_edge;
    while (state.taken < polygon->edge_count && edges[state.taken].top <= y) {
        if (edges[state.taken].bottom >= y)
            active[state.active++] = state.taken;
        state.taken++;
    }
    for (int i = 0; i < state.active;) {
        const fill_edge& e = edges[active[i]];
        if (e.bottom < y) {
            active[i] = active[--state.active];
            continue;
        }
        toggle_edge(set, e, y, row);
        i++;
    }
}

} // namespace

void geom_fill_polygon_crossings(const fill_set* set, const fill_polygon* polygon, int y,
                                 fill_row* row)
{
    if (!row->plain_walk && ready_scan(set, row))
        add_active_crossings(set, polygon, y, row);
    else
        add_polygon_crossings(set, polygon, y, row);
}
