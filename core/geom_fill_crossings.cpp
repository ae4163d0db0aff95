// The polygon fill's crossings worked out exactly, and one polygon's
// crossings with one row.
#include "core/geom_fill_crossings.h"

__attribute__((noinline, cold)) long long geom_fill_exact_crossing(const fill_vertex* p,
                                                                   const fill_vertex* c, int y)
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

void geom_fill_add_polygon_crossings(const fill_set* set, const fill_polygon* polygon, int y,
                                     fill_crossing_list list)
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
                geom_fill_toggle_inside(p->x, width, list);
                geom_fill_toggle_inside(c->x, width, list);
            }
        } else if (y == c->y) {
            if ((y > p->y) != (c->up != 0))
                geom_fill_toggle_edge(p, c, y, width, list);
        } else {
            geom_fill_toggle_edge(p, c, y, width, list);
        }
    }
}
