// Arc mode: a circular arc tangent to the last segment, from the last
// placed point to the pointer.
#include "measure/engine/vector_arc.h"

#include "core/geom_angle.h"
#include "core/geom_curve.h"
#include "core/geom_hit.h"
#include "core/geom_mark_size.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "imaging/view_geometry.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const double k_pi = 3.14159265, k_half_pi = 1.570796325, k_two_pi = 6.2831853;

// Pointer and count are reset together, so calling this again is harmless and an empty list reads
// as "no arc".
void free_points(vector* v)
{
    free(v->arc_points);
    v->arc_points = nullptr;
    v->arc_point_count = 0;
}

// The direction of the open shape's last segment of `m` in the view's
// orientation; false when the open shape has fewer than two points.
bool last_direction(const view* w, const measure& m, double* angle)
{
    const int open = m.open_shape_points;
    // With two or more open points, the last two of the list both belong to the open shape. An
    // open count above point_count is refused too.
    if (!m.points || open < 2 || open > m.point_count) return false;
    const geom_point a = m.points[m.point_count - 2], b = m.points[m.point_count - 1];
    *angle = vector__turn_angle(w ? w->xform.rotation : 0, geom_direction(a, b));
    return true;
}

bool tool_allows(const vector* v)
{
    // An arc continues a run of joined points, so the line tool is allowed only when it is not
    // drawing single lengths.
    return v->tool == MEASURE_TOOL_POLYGON || v->tool == MEASURE_TOOL_POLYGON_LINE ||
           (v->tool == MEASURE_TOOL_LINE && !v->single_lengths);
}

geom_point offset_from(geom_point p, double r, double t)
{
    double dx, dy;
    geom_polar_offset(r, t, &dx, &dy);
    // The casts drop the fraction toward zero: an offset of -2.7 moves the point by -2.
    return geom_point{p.x + (int)dx, p.y + (int)dy};
}

void set_straight(vector* v, geom_point p1, geom_point p2)
{
    // The old list must have been freed already. If the allocation fails the list stays empty with
    // a count of 0.
    v->arc_points = (geom_point*)malloc(2 * sizeof(geom_point));
    if (!v->arc_points) return;
    v->arc_points[0] = p1;
    v->arc_points[1] = p2;
    v->arc_point_count = 2;
}

// Judges the arc points against the sheet and the open shape.
void judge(view* w, vector* v)
{
    v->warn_radius = 0;
    measure m{};
    if (v->arc_point_count <= 0 || !meas_modify__get_current_measure(v, &m)) {
        vector_saved__free_measure_copy(&m);
        return;
    }
    // An open count larger than the list is treated as no open shape, which keeps the pointer
    // below inside the points.
    const int open = m.open_shape_points <= m.point_count ? m.open_shape_points : 0;
    const geom_point* shape = m.points ? m.points + m.point_count - open : nullptr;
    geom_point previous{-1, -1};
    for (int i = 0; i < v->arc_point_count; i++) {
        geom_point p;
        if (!image_screen_to_sheet(w, v->arc_points[i], &p) || geom_point_off_sheet(&w->xform, p)) {
            v->warn_radius = vector__warn_size(w);
            break;
        }
        // The first point has no segment before it, so five arc points give four segments to test.
        // The first one refused ends the check.
        if (i > 0 &&
            !vector__segment_ok(w, v, shape, open, previous, p, vector__tolerance(w, v)))
            break;
        previous = p;
    }
    vector_saved__free_measure_copy(&m);
}

} // namespace

int vector_arc__steps(double length, int base)
{
    // The length is in sheet inches. Segments of at least 0.125 keep the base count; shorter ones
    // get fewer: length 2 with base 40 gives 16 steps, 0.75 gives 7, 0.2 gives the minimum of 3,
    // and 0.04 gives 0, which the caller draws as a straight line.
    if (base <= 0 || length / base >= 0.125) return base;
    if (length >= 1) return (int)(8 * length);
    if (length >= 0.5) return (int)(length / 0.1);
    if (length > 0.05) return std::max(3, (int)(length / 0.07));
    return 0;
}

void vector_arc__plot_arc(view* w, vector* v)
{
    if (!w || !v) return;
    const geom_point p1 = vector__to_window(w, v->anchor), p2 = vector__to_window(w, v->rubber_end);
    free_points(v);
    // The angle from the tangent to the chord, brought into -pi..pi so that its sign tells the
    // side: a chord at 3.0 and a tangent at -3.0 differ by 6.0, which becomes about -0.28.
    double d = geom_direction(p1, p2) - v->arc_angle;
    if (d > k_pi) d -= k_two_pi;
    else if (d < -k_pi) d += k_two_pi;
    const double e = geom_distance(p1, p2);
    // Below about a tenth of a degree the radius would grow without useful limit, so the chord
    // itself is used.
    if (fabs(d) < 0.0017444) {
        set_straight(v, p1, p2);
    } else {
        const int s = (int)(geom_sheet_dpi(w->xform.dpi) * w->xform.zoom);
        double r, sweep;
        geom_point c;
        int n;
        if (fabs(d) <= k_half_pi) {
            const double cosine = cos(k_half_pi - fabs(d));
            // The arc's sweep is twice the angle between tangent and chord, and its radius is half
            // the chord over the sine of that angle. A chord of 100 with d = 0.5 gives a radius of
            // about 104, a sweep of 1 radian and a base of 28 steps. The cap keeps the centre
            // within int range.
            r = cosine > 0 ? std::min(e / 2 / cosine, 5000000.0) : 5000000.0;
            sweep = 2 * d;
            // The centre lies at a right angle to the tangent, on the side the chord turns to.
            c = offset_from(p1, r, d >= 0 ? v->arc_angle + k_half_pi : v->arc_angle - k_half_pi);
            const int degrees = (int)(fabs(2 * d) / k_two_pi * 360);
            n = degrees >= 80 ? 40 : degrees >= 6 ? degrees / 2 : 3;
        } else {
            // Past a right angle: the half circle on the chord.
            r = e / 2;
            // The angle plus d is the chord's direction, so half the chord along it is the chord's
            // middle. This half circle no longer follows the tangent.
            c = offset_from(p1, r, v->arc_angle + d);
            sweep = d >= 0 ? k_pi : -k_pi;
            n = 40;
        }
        // Window lengths divided by s become sheet inches; a scale of 0 keeps the base count and
        // avoids the division.
        const int steps = s > 0 ? vector_arc__steps(r / s * fabs(sweep), n) : n;
        if (steps == 0) {
            set_straight(v, p1, p2);
        } else if (!geom_arc_points(&v->arc_points, &v->arc_point_count, steps, c, p1, sweep)) {
            printf("arc_pts returned false\n");
            // An empty list makes judge return without a warning and makes vector_arc__commit do
            // nothing.
            free_points(v);
        }
    }
    judge(w, v);
}

void vector_arc__refresh(view* w, vector* v)
{
    if (v && v->arc_mode) vector_arc__plot_arc(w, v);
}

void vector_arc__toggle(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !w) return;
    if (v->arc_mode) {
        vector_arc__off(s, f, w, v);
        return;
    }
    if (!v->measuring || !tool_allows(v)) return;
    measure m{};
    double angle = 0;
    const bool ok = meas_modify__get_current_measure(v, &m) && last_direction(w, m, &angle);
    // The last point is copied out before the measurement copy that owns it is freed.
    const geom_point last = ok ? m.points[m.point_count - 1] : geom_point{-1, -1};
    vector_saved__free_measure_copy(&m);
    if (!ok) return;
    v->arc_mode = 1;
    // Saved before the zoom is changed, because vector_arc__off puts this value back.
    v->arc_saved_zoom = w->xform.zoom;
    w->xform.zoom = 1;
    // The geometry must be up to date with the new zoom before the panning and the window
    // conversions that follow.
    image_update_geometry(w);
    const geom_point shown = vector__view_point(w, last);
    image_pan_to_point(w, shown);
    v->arc_angle = angle;
    // The pointer half an inch on along the last segment.
    const geom_point ahead = offset_from(shown, geom_sheet_dpi(w->xform.dpi) * 0.5, angle);
    const geom_point at = vector__to_window(w, ahead);
    mouse_warp(w, vector__main_frame(f), at);
    // The stored pointer is set to the warp's target directly, so the state matches at once. In
    // touch mode the raw pointer lies lower, by 75 pixels at a display dpi of 100.
    v->pointer = v->pointer_raw = at;
    if (s && s->touch_mode && f) v->pointer_raw.y += (int)(0.75 * f->display_dpi);
    v->skip_motion = 1;
    // The plot reads anchor, rubber_end and arc_angle, so all three are set before it is called.
    v->anchor = shown;
    v->rubber_end = ahead;
    vector_arc__plot_arc(w, v);
    vector__regen_all(s, f, w, false);
}

void vector_arc__off(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v) return;
    // The points are freed even when arc mode is already off; the zoom and the redraw are touched
    // only when it was on.
    free_points(v);
    if (!v->arc_mode) return;
    v->arc_mode = 0;
    if (w) {
        w->xform.zoom = v->arc_saved_zoom;
        image_update_geometry(w);
    }
    vector__regen_all(s, f, w, false);
}

void vector_arc__commit(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !w || !v->arc_mode || v->warn_radius || v->arc_point_count <= 0 || !v->arc_points)
        return;
    // The list is handed over first: adding points turns the arc's angle
    // and may end arc mode, which frees the list.
    geom_point* points = v->arc_points;
    const int count = v->arc_point_count;
    v->arc_points = nullptr;
    v->arc_point_count = 0;
    // The first point is the last placed point itself: adding it again
    // would make a zero-length edge.
    for (int i = 1; i < count; i++) {
        // Arc points are window pixels, while vector__add_point takes sheet points. The first one
        // refused ends the loop, keeping those already added. No redraw area is passed, since
        // everything is redrawn afterwards.
        geom_point p;
        if (!image_screen_to_sheet_clamped(w, points[i], &p) ||
            !vector__add_point(s, f, w, v, p, nullptr))
            break;
    }
    // The list was detached from `v` above, so this function has to free it.
    free(points);
    vector__regen_all(s, f, w, false);
}

void vector_arc__update_angle(session_info* s, frame_info* f, view* w, vector* v,
                              const measure* m)
{
    if (!v || !v->arc_mode) return;
    double angle;
    // Without a last segment there is no tangent to follow, so arc mode ends.
    if (!m || !last_direction(w, *m, &angle)) {
        vector_arc__off(s, f, w, v);
        return;
    }
    v->arc_angle = angle;
}

void vector_arc__sync_angle(view* w, vector* v)
{
    if (!v || !v->arc_mode) return;
    measure m{};
    double angle;
    // Unlike vector_arc__update_angle, this reads the store itself, and a missing segment leaves
    // the old angle and arc mode as they are.
    if (meas_modify__get_current_measure(v, &m) && last_direction(w, m, &angle)) v->arc_angle = angle;
    vector_saved__free_measure_copy(&m);
}
