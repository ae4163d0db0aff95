// The runs of a measurement's point list as the pick sees them: polygon
// and line shapes end at a (-1, -1) marker; a last run may lack it. And how
// far the pick's tests reach beyond a measurement's points.
#pragma once

#include "core/records/geom_types.h"

inline bool meas_hit__is_end(geom_point q)
{
    return q.x == -1 && q.y == -1;
}

// Calls visit(start, points, terminated) for every run of the list.
template <class Visit>
void meas_hit__for_each_run(const geom_point* pts, int n, Visit visit)
{
    int start = 0;
    for (int i = 0; i < n; i++)
        if (meas_hit__is_end(pts[i])) {
            visit(start, i - start, true);
            start = i + 1;
        }
    if (start < n)
        visit(start, n - start, false);
}

// How far beyond its points a measurement's tests reach for lines and
// symbols `width` wide (the wider of the screen tolerance and the
// measurement's own sizes): a band its width plus 2, a count symbol half
// its side plus rounding, and one more for truncation. -1 when the width is
// not a number or so wide that it rules nothing out.
inline long long meas_hit__reach(double width)
{
    const double reach = width + 2;
    if (!(reach < 1e15))
        return -1;
    return (long long)reach + 1;
}
