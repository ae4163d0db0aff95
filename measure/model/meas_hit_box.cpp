// The bounding box of a measurement's points kept with its record for the
// measurement pick.
#include "measure/model/meas_hit.h"

#include <algorithm>
#include <atomic>

namespace {

// Whether q takes part in the pick tests of a measurement of `tool`: every
// point of a rectangle pair, every point but a run end of a polygon or
// line, every point but a rotation or flag marker of a count.
bool is_real_point(int tool, geom_point q)
{
    switch (tool) {
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
    case MEASURE_TOOL_LINE:
        return !(q.x == -1 && q.y == -1);
    case MEASURE_TOOL_COUNT:
        return q.x != -1 && q.x != -2;
    default:
        return true;
    }
}

// Box serials are handed out once each, so that the pick index tells a
// record whose box was set again from the one it was made from.
std::atomic<int> last_box_serial{0};

// The next box serial. A thread takes serials from the shared counter a
// run at a time, so that threads that set many boxes at once (a file's
// measurements read in parallel) do not contend for it.
int next_box_serial()
{
    enum { RUN = 256 };
    thread_local int next = 0, end = 0;
    if (next == end) {
        next = last_box_serial.fetch_add(RUN) + 1;
        end = next + RUN;
    }
    return next++;
}

} // namespace

void meas_hit__measure_box_update(saved_measure* m)
{
    if (!m)
        return;
    int left = 0, top = 0, right = -1, bottom = -1;
    bool any = false;
    for (int i = 0; m->points && i < m->point_count; i++) {
        const geom_point q = m->points[i];
        if (!is_real_point(m->tool, q))
            continue;
        if (!any) {
            left = right = q.x;
            top = bottom = q.y;
            any = true;
            continue;
        }
        left = std::min(left, q.x);
        right = std::max(right, q.x);
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
    }
    // A record without real points gets an empty box (right < left): no
    // test can hit it.
    m->box_left = left;
    m->box_top = top;
    m->box_right = right;
    m->box_bottom = bottom;
    m->box_points = m->points;
    m->box_point_count = m->point_count;
    m->box_tool = m->tool;
    m->box_serial = next_box_serial();
}
