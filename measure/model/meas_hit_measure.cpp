// Finding the measurement and shape under a sheet point, and the deduction
// of a measurement under a point.
//
// The search reads the store's records in place instead of copying every
// candidate: it runs on every pointer move over sheets of many thousands of
// measurements, and a read-only look needs no copy.
#include "measure/model/meas_hit.h"

#include "measure/model/meas_hit_runs.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The shape found inside one measurement.
struct shape_found {
    bool hit;
    int start;
    int length;
    int angle;
    int flags;
};

void found(shape_found* f, int start, int length)
{
    *f = shape_found{true, start, length, 0, 0};
}


// The four edges of the corner pair at i, in the order the edge test uses.
bool rect_edges_hit(const geom_point* pts, int i, geom_point p, double w)
{
    const int x1 = pts[i].x, y1 = pts[i].y, x2 = pts[i + 1].x, y2 = pts[i + 1].y;
    return meas_hit__segment({x1, y1}, {x2, y1}, p, w) ||
           meas_hit__segment({x2, y1}, {x2, y2}, p, w) ||
           meas_hit__segment({x1, y1}, {x1, y2}, p, w) ||
           meas_hit__segment({x1, y2}, {x2, y2}, p, w);
}

template <class Visit>
void for_each_run(const geom_point* pts, int n, Visit visit)
{
    meas_hit__for_each_run(pts, n, visit);
}

// False when p lies further than `margin` outside the box of the run's
// points: no test of that run can then pass, and one pass of comparisons
// is far cheaper than the crossing and band tests it spares. With `box`
// (the run's box from the pick index) the points are not read.
bool run_near(const geom_point* run, int points, geom_point p, double margin,
              const measure_pick_box* box)
{
    if (points <= 0)
        return false;
    int min_x, max_x, min_y, max_y;
    if (box) {
        min_x = box->left, max_x = box->right, min_y = box->top, max_y = box->bottom;
    } else {
        min_x = max_x = run[0].x, min_y = max_y = run[0].y;
        for (int k = 1; k < points; k++) {
            min_x = std::min(min_x, run[k].x);
            max_x = std::max(max_x, run[k].x);
            min_y = std::min(min_y, run[k].y);
            max_y = std::max(max_y, run[k].y);
        }
    }
    const long long reach = (long long)margin + 2;
    return p.x >= min_x - reach && p.x <= max_x + reach && p.y >= min_y - reach &&
           p.y <= max_y + reach;
}

// False when p lies further from the box of a rectangle's corner pair than
// its inside test (half the width) and its edge bands (the width, at least
// 1, plus 2) reach.
bool pair_near(const measure_pick_box& box, geom_point p, double w)
{
    const long long reach = (long long)std::max(w, 1.0) + 2;
    return p.x >= box.left - reach && p.x <= box.right + reach && p.y >= box.top - reach &&
           p.y <= box.bottom + reach;
}

// The thick segments of consecutive points of a run, with the closing one
// when asked.
bool run_edges_hit(const geom_point* run, int points, bool closing, geom_point p, double w)
{
    for (int k = 0; k + 1 < points; k++)
        if (meas_hit__segment(run[k], run[k + 1], p, w))
            return true;
    return closing && points > 1 && meas_hit__segment(run[points - 1], run[0], p, w);
}

// Every shape is first tested for its inside (Rectangle, Polygon) and then,
// over all shapes again, for its edges; the last positive test wins. So
// the shape found is the last one whose edge was hit, else the last one
// whose inside was hit, which one pass over the shapes can tell.
// Calls visit(start, points, terminated, box) for every run of m: from the
// shapes of the pick index when given (`box` then the run's box; the
// points are not read to find the runs), else found in the points (`box`
// null).
template <class Visit>
void visit_runs(const saved_measure& m, const measure_pick_box* shapes, int shape_count,
                Visit visit)
{
    if (shapes) {
        for (int k = 0; k < shape_count; k++)
            visit(shapes[k].start, shapes[k].points, shapes[k].terminated != 0, &shapes[k]);
        return;
    }
    for_each_run(m.points, m.point_count,
                 [&](int start, int points, bool terminated) { visit(start, points, terminated, nullptr); });
}

// False when p lies further from count point c than its symbol of `side`
// reaches (half the side plus rounding); a side that is not a number rules
// nothing out.
bool symbol_near(const measure_pick_box& c, geom_point p, double side)
{
    const double half = std::fabs(side) / 2;
    if (!(half < 1e15))
        return true;
    const long long reach = (long long)half + 2;
    return p.x >= c.left - reach && p.x <= c.right + reach && p.y >= c.top - reach &&
           p.y <= c.bottom + reach;
}

// The count test over the symbol points of the pick index: only the points
// near p are read, and the rotation and flags of the last symbol hit are
// found from the markers before it.
void count_test_near(const saved_measure& m, geom_point p, const measure_pick_box* shapes,
                     int shape_count, shape_found* edge)
{
    int last = -1;
    for (int k = 0; k < shape_count; k++)
        if (symbol_near(shapes[k], p, m.symbol_size) &&
            meas_hit__count_point(m.points[shapes[k].start], m.symbol_size, p))
            last = shapes[k].start;
    if (last < 0)
        return;
    int angle = 0, flags = 0;
    for (int i = 0; i < last; i++)
        if (m.points[i].x == -1)
            angle = m.points[i].y;
        else if (m.points[i].x == -2)
            flags = m.points[i].y;
    *edge = shape_found{true, last, 1, angle, flags};
}

// `shapes`, when given, holds the measurement's shapes (runs or corner
// pairs, in order) with their boxes from the pick index: shapes far from
// p are passed over without reading their points.
void measure_test(const saved_measure& m, geom_point p, double w, const measure_pick_box* shapes,
                  int shape_count, shape_found* f)
{
    shape_found inside{false, -1, 0, 0, 0}, edge{false, -1, 0, 0, 0};
    const geom_point* pts = m.points;
    switch (m.tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_RECTANGLE_LINE:
        for (int i = 0, shape = 0; i + 1 < m.point_count; i += 2, shape++) {
            if (shapes && !pair_near(shapes[shape], p, w))
                continue;
            if (m.tool == MEASURE_TOOL_RECTANGLE && meas_hit__rect(pts[i], pts[i + 1], p, (int)w))
                found(&inside, i, 2);
            if (rect_edges_hit(pts, i, p, w))
                found(&edge, i, 2);
        }
        break;
    case MEASURE_TOOL_POLYGON:
    case MEASURE_TOOL_POLYGON_LINE:
        visit_runs(m, shapes, shape_count,
                   [&](int start, int points, bool terminated, const measure_pick_box* box) {
                       if (!run_near(pts + start, points, p, w, box))
                           return;
                       if (m.tool == MEASURE_TOOL_POLYGON && points > 2 &&
                           meas_hit__polygon(pts + start, points, p, 0))
                           found(&inside, start, points + 1);
                       if (run_edges_hit(pts + start, points, terminated, p, w))
                           found(&edge, start, points + 1);
                   });
        break;
    case MEASURE_TOOL_LINE:
        visit_runs(m, shapes, shape_count,
                   [&](int start, int points, bool terminated, const measure_pick_box* box) {
                       if (run_near(pts + start, points, p, w, box) &&
                           run_edges_hit(pts + start, points, false, p, w))
                           found(&edge, start, terminated ? points + 1 : points);
                   });
        break;
    case MEASURE_TOOL_COUNT: {
        if (shapes) {
            count_test_near(m, p, shapes, shape_count, &edge);
            break;
        }
        int angle = 0, flags = 0;
        for (int i = 0; i < m.point_count; i++) {
            const geom_point c = pts[i];
            if (c.x == -1)
                angle = c.y;
            else if (c.x == -2)
                flags = c.y;
            else if (meas_hit__count_point(c, m.symbol_size, p))
                edge = shape_found{true, i, 1, angle, flags};
        }
        break;
    }
    default:
        break;
    }
    *f = edge.hit ? edge : inside;
}

// The reach of m's tests around its points with the screen tolerance
// `screen_w` (at least 1). False when the reach is not a number, which
// rules nothing out.
bool test_reach(const saved_measure& m, double screen_w, long long* r)
{
    const double own = std::max(m.line_thickness, m.symbol_size);
    *r = meas_hit__reach(own <= screen_w ? screen_w : own);
    return *r >= 0;
}

bool far_from_box(int left, int top, int right, int bottom, geom_point p, long long r)
{
    return !((long long)p.x >= left - r && (long long)p.x <= right + r &&
             (long long)p.y >= top - r && (long long)p.y <= bottom + r);
}

// True when m's kept box still matches its points and p lies further from
// it than any of its tests reach.
bool box_rules_out(const saved_measure& m, geom_point p, double screen_w)
{
    long long r = 0;
    if (!test_reach(m, screen_w, &r) || !far_from_box(m.box_left, m.box_top, m.box_right, m.box_bottom, p, r))
        return false;
    return m.box_points == m.points && m.box_point_count == m.point_count && m.box_tool == m.tool;
}

// Whether the index entry was made from the record as it stands: the
// fields the pick reads of the record are still those copied.
bool entry_current(const measure_pick_entry& e, const saved_measure& m)
{
    return std::memcmp(e.head, &m, sizeof e.head) == 0;
}

// The shapes entry i of the index holds: up to the next entry's first.
int entry_shape_count(const measure_pick_index& index, int i)
{
    const int end = i + 1 < index.count ? index.entries[i + 1].first_box : index.box_count;
    return end - index.entries[i].first_box;
}

// Whether the pick index alone can skip m: its entry is current and p lies
// further from its box, or from the box of each of its shapes, than its
// tests reach (no shape's test reaches further than the measurement's).
// Only the record's head and the index are read.
bool index_rules_out(const measure_pick_index& index, int i, const saved_measure& m,
                     geom_point p, long long screen_reach)
{
    const measure_pick_entry& e = index.entries[i];
    if (!entry_current(e, m) || e.own_reach < 0 || screen_reach < 0)
        return false;
    const long long r = std::max((long long)e.own_reach, screen_reach);
    if (far_from_box(e.left, e.top, e.right, e.bottom, p, r))
        return true;
    const measure_pick_box* shapes = index.boxes + e.first_box;
    const int shape_count = entry_shape_count(index, i);
    for (int k = 0; k < shape_count; k++)
        if (!far_from_box(shapes[k].left, shapes[k].top, shapes[k].right, shapes[k].bottom, p, r))
            return false;
    return true;
}

// The first measurement from `i` on that the pick must look at closely:
// one of the sheet, with points, that the pick index cannot skip. The pass
// over thousands of records is kept apart from the full tests, so that it
// runs with its few values in registers.
constexpr int PREFETCH_AHEAD = 8;

__attribute__((noinline)) int next_candidate(const vector_saved* store,
                                             const measure_pick_index* index, int i,
                                             int sheet_id, geom_point p, long long screen_reach)
{
    const saved_measure* records = store->measurements;
    const int count = store->measure_count;
    for (; i < count; i++) {
        // The shape boxes of a measurement a few ahead are asked for now:
        // the pass reads them for one measurement in several, too seldom
        // for the processor to see them coming.
        if (index && i + PREFETCH_AHEAD < count)
            __builtin_prefetch(index->boxes + index->entries[i + PREFETCH_AHEAD].first_box);
        const saved_measure& m = records[i];
        if (m.sheet_id != sheet_id || m.point_count <= 0 || !m.points)
            continue;
        if (!index || i == store->in_progress ||
            !index_rules_out(*index, i, m, p, screen_reach))
            return i;
    }
    return count;
}

} // namespace

bool meas_hit__measure(const sheet_xform* xform, int sheet_id, int group_index, int kind,
                       const vector_saved* store, geom_point p, measure_hit* hit)
{
    if (!xform || !store || !hit)
        return false;
    *hit = measure_hit{-1, -1, 0, 0, 0, 0, 0};
    const int group_id = group_index >= 0 ? vector_saved__group_id(store, group_index) : 0;
    // The tolerance is the wider of this screen width and a line's own.
    const double screen_w = meas_hit__tolerance(xform, 0);
    const double box_w = std::max(screen_w, 1.0);
    const long long screen_reach = meas_hit__reach(box_w);
    const measure_pick_index* index = meas_hit__pick_index(store);
    bool index_stale = false;
    int hit_group_id = 0;
    for (int i = next_candidate(store, index, 0, sheet_id, p, screen_reach);
         i < store->measure_count; i = next_candidate(store, index, i + 1, sheet_id, p, screen_reach)) {
        const saved_measure& m = store->measurements[i];
        if (m.sheet_id != sheet_id)
            continue;
        if (m.point_count <= 0 || !m.points)
            continue;
        // The measurement being drawn changes under the engine's hands.
        const measure_pick_box* shapes = nullptr;
        int shape_count = 0;
        if (i != store->in_progress) {
            const measure_pick_entry* e = index ? &index->entries[i] : nullptr;
            if (e && entry_current(*e, m)) {
                if (e->own_reach >= 0 && screen_reach >= 0) {
                    if (index_rules_out(*index, i, m, p, screen_reach))
                        continue;
                    shapes = index->boxes + e->first_box;
                    shape_count = entry_shape_count(*index, i);
                }
            } else {
                index_stale = index_stale || e;
                if (box_rules_out(m, p, box_w))
                    continue;
            }
        }
        const double w = std::max(screen_w, m.line_thickness);
        if (group_index >= 0 && m.group_id != group_id)
            continue;
        if (kind != 0 && vector_saved__measure_kind(store, i) != kind)
            continue;
        shape_found f{false, -1, 0, 0, 0};
        measure_test(m, p, w, shapes, shape_count, &f);
        if (!f.hit)
            continue;
        if (hit->measure_index != -1 && hit_group_id != m.group_id)
            hit->several_groups = 1;
        hit_group_id = m.group_id;
        hit->measure_index = i;
        hit->shape_start = f.start;
        hit->shape_length = f.length;
        const bool count = m.tool == MEASURE_TOOL_COUNT;
        hit->symbol_angle = count ? f.angle : 0;
        hit->symbol_flags = count ? f.flags : 0;
        hit->has_deducts = (m.deduct_rect_count || m.deduct_poly_count) ? 1 : 0;
    }
    // Records changed since the index was made: the next pick finds it
    // made again.
    if (index_stale)
        meas_hit__pick_index_forget(store);
    return hit->measure_index != -1;
}

bool meas_hit__deduct(const vector_saved* store, int m, geom_point p, bool* is_polygon,
                      int* index, int* count)
{
    if (!is_polygon || !index || !count)
        return false;
    *is_polygon = false;
    *index = -1;
    *count = 0;
    measure copy{};
    if (!vector_saved__get_measure_copy(store, m, &copy)) {
        vector_saved__free_measure_copy(&copy);
        return false;
    }
    bool result = false;
    for (int i = 0; i + 1 < copy.deduct_rect_count; i += 2)
        if (meas_hit__rect(copy.deduct_rects[i], copy.deduct_rects[i + 1], p, 0)) {
            *index = i;
            *count = 2;
            result = true;
            break;
        }
    if (!result)
        for_each_run(copy.deduct_polys, copy.deduct_poly_count,
                      [&](int start, int points, bool) {
                          if (result || points <= 2)
                              return;
                          if (meas_hit__polygon(copy.deduct_polys + start, points, p, 0)) {
                              *is_polygon = true;
                              *index = start;
                              *count = points + 1;
                              result = true;
                          }
                      });
    vector_saved__free_measure_copy(&copy);
    return result;
}
