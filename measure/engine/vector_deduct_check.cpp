// Judging deducts: the check of a deduct being drawn or placed, and the
// fit check of a measurement's deducts after an edit.
#include "measure/engine/vector_deduct.h"

#include "core/geom_angle.h"
#include "core/geom_hit.h"
#include "core/geom_quarter_turn.h"
#include "core/geom_rect.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <vector>

namespace {

using poly = std::vector<geom_point>;

geom_rect rect_of(geom_point a, geom_point b)
{
    geom_rect r;
    vector__rect_from_points(a, b, &r);
    return r;
}

// Inclusive containment in the rectangle of corners a and b.
bool in_rect(geom_point a, geom_point b, geom_point p)
{
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

// The closed outline's edges of `q` (each point to the next, the last to
// the first) as segments.
bool segment_hits_outline(const poly& q, geom_point a, geom_point b)
{
    return q.size() >= 2 && geom_segment_hits_polygon(q.data(), (int)q.size(), a, b);
}

// Tests each edge of p, the closing one included, against the outline of q. An outline lying
// wholly within the other without contact has no crossing, so callers that care about containment
// add an inside() test.
bool outlines_cross(const poly& p, const poly& q)
{
    for (size_t i = 0; i < p.size(); i++)
        if (segment_hits_outline(q, p[i], p[(i + 1) % p.size()]))
            return true;
    return false;
}

// An outline of fewer than three points has no area and holds nothing.
bool inside(const poly& q, geom_point p)
{
    return q.size() >= 3 && geom_point_in_polygon(q.data(), (int)q.size(), p);
}

// Two simple outlines share area when their edges cross or one holds a
// point of the other.
bool outlines_overlap(const poly& p, const poly& q)
{
    // Without a crossing, each outline lies wholly inside or wholly outside the other, so one
    // point of each settles it. An empty outline overlaps nothing, which lets vector_deduct__check
    // pass `angled` when no angled rectangle is being drawn.
    return !p.empty() && !q.empty() && (outlines_cross(p, q) || inside(p, q[0]) || inside(q, p[0]));
}

// Corners in walking order, so that neighbours share an edge: (0, 0) and (4, 3) give (0, 0), (4,
// 0), (4, 3), (0, 3).
poly rect_outline(geom_point a, geom_point b)
{
    return {a, {b.x, a.y}, b, {a.x, b.y}};
}

// The deduct polygons of the list with three points or more.
std::vector<poly> polygons_of(const geom_point* list, int n)
{
    std::vector<poly> out;
    poly cur;
    // The extra round at i == n closes a last polygon that has no end marker; the i < n test below
    // keeps list[n] from being read.
    for (int i = 0; list && i <= n; i++) {
        if (i < n && !geom_is_no_point(list[i])) {
            cur.push_back(list[i]);
            continue;
        }
        // Shorter runs are dropped, so callers may use q[0] of each polygon returned.
        if (cur.size() >= 3)
            out.push_back(cur);
        cur.clear();
    }
    return out;
}

// The points of the shape of `count` entries from `start`, ends dropped.
poly shape_points(const measure& m, int start, int count)
{
    poly out;
    // A negative start is clamped for reading, while the end stays start + count: start 4 with
    // count 5 covers entries 4 to 8, cut at the end of the list.
    for (int i = std::max(start, 0); i < m.point_count && i < start + count; i++)
        if (!geom_is_no_point(m.points[i]))
            out.push_back(m.points[i]);
    return out;
}

} // namespace

// Brings the input into stored orientation, then tests it against the existing deducts, the target
// shape and itself. A failed test clears `ok` and nothing sets it again, so the order of the tests
// does not change the answer and the measurement copy is released in one place.
bool vector_deduct__check(view* w, vector* v, const geom_point* polygon, int n, geom_point first,
                          geom_point second, double closing, bool whole)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return false;
    if (!v->measuring) {
        v->warn_radius = 0;
        return true;
    }
    // Outside deduct mode warn_radius is left as it is, unlike in the branch above.
    if (!v->deduct_mode)
        return true;
    measure m{};
    if (!vector_saved__get_measure_copy(store, v->deduct_measure_index, &m)) {
        vector_saved__free_measure_copy(&m);
        return false;
    }
    v->warn_radius = 0;
    // Before the first point is placed there is just the pointer to judge; the tests that need p1
    // are skipped.
    const bool placed = !geom_is_no_point(first);
    // The measurement's points are in stored orientation, so view points are turned before they
    // are compared. A missing first point is passed on unconverted.
    const geom_point p1 = placed ? vector__stored_point(w, first) : first;
    const geom_point p2 = vector__stored_point(w, second);
    const bool rect_tool = v->tool == MEASURE_TOOL_RECTANGLE;
    // The edge from the last placed point to the pointer; a pointer resting on that point makes no
    // edge to test.
    const bool new_segment = v->tool == MEASURE_TOOL_POLYGON && placed && (p1.x != p2.x || p1.y != p2.y);
    poly angled;
    if (rect_tool && v->rect_angle != 0 && placed) {
        geom_point c1, c2;
        // The turned corners are worked out from the view points and converted afterwards. The
        // order p1, c1, p2, c2 walks round the outline, as in rect_outline.
        geom_turned_rect_corners(first, second, v->rect_angle, &c1, &c2);
        angled = {p1, vector__stored_point(w, c1), p2, vector__stored_point(w, c2)};
    }
    poly given;
    // A complete deduct arrives in view orientation and is converted; a polygon in progress is
    // already in sheet orientation. End markers are dropped in both cases.
    for (int i = 0; polygon && i < n; i++)
        if (!geom_is_no_point(polygon[i]))
            given.push_back(whole ? vector__stored_point(w, polygon[i]) : polygon[i]);
    bool ok = true;
    // Existing deduct rectangles, then polygons. An angled rectangle drawn
    // around a deduct crosses none of its edges, yet would take its area off
    // a second time: it is refused when it overlaps one at all, as the
    // axis-parallel rectangle is (below).
    std::vector<poly> rects;
    for (int i = 0; m.deduct_rects && i + 1 < m.deduct_rect_count; i += 2) {
        const geom_point a = m.deduct_rects[i], b = m.deduct_rects[i + 1];
        const geom_rect r = rect_of(a, b);
        rects.push_back(rect_outline(a, b));
        // Refuses a pointer in or on the rectangle, a new polygon edge that hits it, a complete
        // outline that hits its edges, and an angled rectangle that touches it.
        if (in_rect(a, b, p2) || (new_segment && geom_segment_hits_rect(&r, p1, p2)) ||
            (whole && given.size() >= 2 && geom_polygon_hits_rect_edges(&r, given.data(), (int)given.size())) ||
            (!angled.empty() && geom_rect_touches_polygon(&r, angled.data(), (int)angled.size())))
            ok = false;
    }
    const std::vector<poly> polys = polygons_of(m.deduct_polys, m.deduct_poly_count);
    for (const poly& q : polys)
        if (inside(q, p2) || (new_segment && segment_hits_outline(q, p1, p2)) ||
            (whole && given.size() >= 2 && outlines_cross(given, q)) || outlines_overlap(angled, q))
            ok = false;
    // The target shape.
    if (m.tool == MEASURE_TOOL_RECTANGLE) {
        // Index of the target's first corner; the opposite one must follow it in the list.
        const int s = v->deduct_shape_start;
        if (s < 0 || s + 1 >= m.point_count) {
            ok = false;
        } else {
            const geom_point a = m.points[s], b = m.points[s + 1];
            if (!in_rect(a, b, p2))
                ok = false;
            // Entry 2 is p2, already tested above, so this covers the turned corners 1 and 3;
            // entry 0 follows below.
            for (size_t i = 1; i < angled.size(); i += 1)
                if (i != 2 && !in_rect(a, b, angled[i]))
                    ok = false;
            if (!angled.empty() && !in_rect(a, b, angled[0]))
                ok = false;
            // An axis-parallel rectangle still being drawn has its moving corner tested here; its
            // first corner is tested when the deduct is placed whole.
            if (whole && rect_tool && placed && !in_rect(a, b, p1))
                ok = false;
            // A rectangle is convex, so a polygon whose points all lie in it cannot leave it along
            // an edge.
            if (whole && !rect_tool)
                for (geom_point q : given)
                    if (!in_rect(a, b, q))
                        ok = false;
        }
    } else if (m.tool == MEASURE_TOOL_POLYGON) {
        const poly shape = shape_points(m, v->deduct_shape_start, v->deduct_shape_count);
        if (shape.size() < 3 || !inside(shape, p2))
            ok = false;
        if (whole && rect_tool && placed && !inside(shape, p1))
            ok = false;
        // The target polygon may be concave: both corners can lie inside while an edge cuts across
        // a notch, so the edges are tested too.
        if (rect_tool && placed) {
            const poly edges = angled.empty() ? rect_outline(p1, p2) : angled;
            if (outlines_cross(edges, shape))
                ok = false;
        }
        if (new_segment && segment_hits_outline(shape, p1, p2))
            ok = false;
        if (whole && given.size() >= 2) {
            if (outlines_cross(given, shape))
                ok = false;
            // Needed besides the crossing test, since an outline lying wholly outside the shape
            // crosses nothing.
            for (geom_point q : given)
                if (!inside(shape, q))
                    ok = false;
        }
    }
    // Other deducts against an axis-parallel rectangle.
    if (rect_tool && placed && v->rect_angle == 0) {
        // Compares the whole area, so a rectangle drawn around an existing deduct is refused
        // although its moving corner lies outside that deduct.
        const geom_rect r = rect_of(p1, p2);
        for (int i = 0; m.deduct_rects && i + 1 < m.deduct_rect_count; i += 2) {
            const geom_rect o = rect_of(m.deduct_rects[i], m.deduct_rects[i + 1]);
            if (geom_rects_overlap(&r, &o))
                ok = false;
        }
        for (const poly& q : polys)
            if (geom_rect_touches_polygon(&r, q.data(), (int)q.size()))
                ok = false;
    }
    // The polygon itself.
    if (v->tool == MEASURE_TOOL_POLYGON && !given.empty()) {
        const geom_point start = given.front();
        // The start point is turned back to view orientation because `second` is a view point; the
        // distance would otherwise mix two orientations.
        const geom_point shown = vector__view_point(w, start);
        const bool closes = geom_within_distance(&shown, &second, closing);
        if (!whole && new_segment && given.size() >= 2 &&
            geom_polyline_near_point(given.data(), (int)given.size(), p1, p2, closes ? closing : 0))
            ok = false;
        if (whole && !geom_polygon_is_simple(given.data(), (int)given.size()))
            ok = false;
        // A polygon about to close may enclose a deduct without any edge meeting it. One point of
        // each deduct is enough, as crossings are tested above.
        if (closes && given.size() >= 3) {
            for (int i = 0; m.deduct_rects && i + 1 < m.deduct_rect_count; i += 2)
                if (inside(given, m.deduct_rects[i]))
                    ok = false;
            for (const poly& q : polys)
                if (inside(given, q[0]))
                    ok = false;
        }
    }
    vector_saved__free_measure_copy(&m);
    if (ok)
        return true;
    // 1.3 % of the client width, cut to whole pixels: 1920 gives 24.96 and so 24. Without a view
    // it is 0.
    v->warn_radius = w ? (int)(w->phy_client_w * 0.013) : 0;
    return false;
}

// Compares each deduct with the outline and with the other deducts, and returns at the first
// misfit. The measurement is taken as one shape: a rectangle's first two points, or all points of
// a polygon as one outline. A null measurement fails; one without a point list passes.
bool vector_deduct__fit_check(const measure* m)
{
    if (!m || !m->points)
        return m != nullptr;
    const bool is_rect = m->tool == MEASURE_TOOL_RECTANGLE;
    if (is_rect && m->point_count < 2)
        return false;
    const poly outline = is_rect ? rect_outline(m->points[0], m->points[1])
                                 : shape_points(*m, 0, m->point_count);
    const std::vector<poly> polys = polygons_of(m->deduct_polys, m->deduct_poly_count);
    for (int i = 0; m->deduct_rects && i + 1 < m->deduct_rect_count; i += 2) {
        const geom_point a = m->deduct_rects[i], b = m->deduct_rects[i + 1];
        const geom_rect r = rect_of(a, b);
        // Two opposite corners inside are enough for a rectangle in a rectangle. The test is
        // inclusive, so a deduct may share the target's border.
        if (is_rect) {
            if (!in_rect(m->points[0], m->points[1], a) || !in_rect(m->points[0], m->points[1], b))
                return false;
        } else if (outline.size() < 3 || geom_polygon_hits_rect_edges(&r, outline.data(), (int)outline.size()) ||
                   !inside(outline, a)) {
            return false;
        }
        // Compares with all other rectangles, not just later ones; a rectangle would overlap
        // itself, hence the skip.
        for (int j = 0; j + 1 < m->deduct_rect_count; j += 2) {
            if (j == i)
                continue;
            const geom_rect o = rect_of(m->deduct_rects[j], m->deduct_rects[j + 1]);
            if (geom_rects_overlap(&r, &o))
                return false;
        }
        // Rectangle against polygon is settled here, so the polygon loop below compares polygons
        // with one another.
        for (const poly& q : polys)
            if (geom_rect_touches_polygon(&r, q.data(), (int)q.size()))
                return false;
    }
    // With no crossing, one point inside means the whole polygon is inside. An outline of fewer
    // than three points holds nothing, so any deduct polygon then fails.
    for (size_t i = 0; i < polys.size(); i++) {
        if (outlines_cross(polys[i], outline) || !inside(outline, polys[i][0]))
            return false;
        // Testing one direction per round is enough because i and j take both roles: polygon 1
        // lying within polygon 0 is found at i = 1, j = 0.
        for (size_t j = 0; j < polys.size(); j++)
            if (j != i && (outlines_cross(polys[i], polys[j]) || inside(polys[j], polys[i][0])))
                return false;
    }
    return true;
}
