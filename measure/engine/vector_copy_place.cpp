// Placing copies: the ghost that follows the pointer and stamping the
// buffer through the operations a user's clicks go through, so that a
// stamped shape equals one drawn by hand with the same points.
#include "measure/engine/vector_copy.h"

#include "core/geom_measure.h"
#include "core/geom_quarter_turn.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "imaging/view_geometry.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_copy_lists.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_undo.h"
#include "measure/engine/view_offset.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_delete.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cmath>
#include <vector>

namespace {

// Shows the copy buffer as a ghost at the pointer and stamps it onto the sheet.
// vector_copy__motion and vector_copy__follow_pointer call vector_copy__ghost_bounds, which
// computes the ghost's window box and sets warn_radius when the spot is not allowed.
// vector_copy__place refuses to stamp while warn_radius is set, and otherwise hands the entries
// one by one to vector_copy__place_entry. That switches tool and size through
// vector_copy__adopt_style, adds the points as clicks would, and attaches each shape's deductions
// with vector_copy__place_deducts.
const char k_src[] = "vector_copy.c";

void trace(const session_info* s, const char* line)
{
    report__log(s ? s->log_path : nullptr, k_src, __LINE__, REPORT_TRACE, line, nullptr);
}

// P + offset, in view orientation (what vector__add_point takes).
geom_point placed(const view* w, geom_point p, geom_point offset)
{
    // The offset is added in sheet orientation and the sum is turned afterwards, so p has to be a
    // sheet point, unlike the g of ghost_point.
    return vector__view_point(w, geom_point{p.x + offset.x, p.y + offset.y});
}

// A buffer offset turned into view orientation and added to the view
// point g.
geom_point ghost_point(const view* w, geom_point g, geom_point offset)
{
    geom_point d = offset;
    if (w)
        geom_rotate_delta(&w->xform, offset, &d);
    return {g.x + d.x, g.y + d.y};
}

bool has_real_entry(const geom_point* list, int n)
{
    // The list pointer is part of the loop condition, so a null list counts as having no real
    // entry whatever n says.
    for (int i = 0; list && i < n; i++)
        if (!vector_copy__is_marker(list[i]))
            return true;
    return false;
}

bool entry_has_deducts(const copy_entry* e)
{
    return has_real_entry(e->deduct_rects, e->deduct_rect_count) ||
           has_real_entry(e->deduct_polys, e->deduct_poly_count);
}

double shape_size(const copy_entry* e, int k)
{
    // Returns 0 when no size is known, which vector_copy__adopt_style takes as "leave the size
    // alone".
    return e->shape_sizes && k >= 0 && k < e->shape_count ? e->shape_sizes[k] : 0;
}

// Shape k's deduct rectangles (corner pairs) and polygons (each polygon's
// points and its marker) out of the entry's lists.
void shape_deducts(const copy_entry* e, int k, std::vector<geom_point>* rects,
                   std::vector<geom_point>* polys)
{
    int shape = 0;
    for (int i = 0; e->deduct_rects && i + 1 < e->deduct_rect_count; i += 2) {
        const geom_point a = e->deduct_rects[i], b = e->deduct_rects[i + 1];
        // A marker pair closes a shape, even one without rectangles. In a, b, mark, mark, c, d,
        // mark, mark, shape 1 gets c and d.
        if (vector_copy__is_marker(a) || vector_copy__is_marker(b)) {
            shape++;
            continue;
        }
        if (shape == k) {
            rects->push_back(a);
            rects->push_back(b);
        }
    }
    shape = 0;
    // Starts as true so that a marker at the very front counts as the end of a shape without
    // polygons.
    bool after_marker = true;
    for (int i = 0; e->deduct_polys && i < e->deduct_poly_count; i++) {
        const geom_point p = e->deduct_polys[i];
        if (vector_copy__is_marker(p)) {
            // A marker after points ends a polygon, while one directly after another marker ends
            // the shape. Three points, mark, mark, three points, mark, mark thus gives one polygon
            // to shape 0 and one to shape 1.
            if (after_marker)
                shape++;
            else if (shape == k)
                polys->push_back(p);
            after_marker = true;
            continue;
        }
        after_marker = false;
        if (shape == k)
            polys->push_back(p);
    }
}

// The ghost box in view-oriented sheet pixels grown by the points of one
// list (markers skipped), up to the first marker when `first_run`.
void widen(geom_rect* box, bool* any, const view* w, geom_point g, const geom_point* list, int n,
           bool first_run)
{
    for (int i = 0; list && i < n; i++) {
        if (vector_copy__is_marker(list[i])) {
            if (first_run)
                return;
            continue;
        }
        const geom_point q = ghost_point(w, g, list[i]);
        // The first point starts the box and later ones grow it. The flag belongs to the caller,
        // so that several lists can share one box.
        if (!*any)
            geom_rect_set_point(box, q);
        else
            geom_rect_add_point(box, q);
        *any = true;
    }
}

// Whether the entry holds a whole deduct rectangle (its two corners).
bool has_deduct_rect(const copy_entry& e)
{
    // Looks at the first pair only, which is the one vector_copy__deducts_fit tests.
    return e.deduct_rects && e.deduct_rect_count >= 2 && !vector_copy__is_marker(e.deduct_rects[0]) &&
           !vector_copy__is_marker(e.deduct_rects[1]);
}

} // namespace

bool vector_copy__deducts_fit(view* w, vector* v, const copy_entry& e, geom_point g, double t)
{
    bool fits = true;
    if (has_deduct_rect(e) &&
        !vector_deduct__check(w, v, nullptr, 0, ghost_point(w, g, e.deduct_rects[0]),
                              ghost_point(w, g, e.deduct_rects[1]), t, true))
        fits = false;
    std::vector<geom_point> poly;
    // Collects the first polygon and stops at its marker. The points are turned to view
    // orientation, as the rectangle corners above are.
    for (int k = 0; e.deduct_polys && k < e.deduct_poly_count; k++) {
        if (vector_copy__is_marker(e.deduct_polys[k]))
            break;
        poly.push_back(ghost_point(w, g, e.deduct_polys[k]));
    }
    // The last and first points are passed as the side to test, which is the one that closes the
    // polygon.
    if (!poly.empty() &&
        !vector_deduct__check(w, v, poly.data(), (int)poly.size(), poly.back(), poly.front(), t, true))
        fits = false;
    return fits;
}

void vector_copy__ghost_bounds(view* w, vector* v, geom_point g)
{
    if (!w || !v)
        return;
    // Starts out as allowed; the checks below can only take that back.
    v->place_allowed = 1;
    v->warn_radius = 0;
    const double zoom = w->xform.zoom > 0 ? w->xform.zoom : 1;
    // Dividing by the zoom keeps the tolerance the same size on screen: 4.5 sheet pixels at zoom
    // 1, 2.25 at zoom 2. A non-zero saved_zoom goes before the view's own.
    const double t = 4.5 / (v->saved_zoom != 0 ? v->saved_zoom : zoom);
    // The largest shape size in the whole buffer, used below to widen the box for line thickness
    // and symbol size.
    double s = 0;
    for (int i = 0; i < v->copy_entry_count && i < VECTOR_COPY_ENTRIES; i++)
        for (int k = 0; k < v->copy_entries[i].shape_count; k++)
            s = std::max(s, shape_size(&v->copy_entries[i], k));
    geom_rect box;
    geom_rect_clear(&box);
    bool any = false;
    for (int i = 0; i < v->copy_entry_count && i < VECTOR_COPY_ENTRIES; i++) {
        const copy_entry& e = v->copy_entries[i];
        widen(&box, &any, w, g, e.points, e.point_count, false);
        // Deductions are tested here only when they are what is being copied; for whole shapes the
        // points alone decide.
        if (!(v->copy_deduct && v->deduct_mode))
            continue;
        if (!vector_copy__deducts_fit(w, v, e, g, t))
            v->place_allowed = 0;
        if (has_deduct_rect(e)) {
            vector__rect_from_points(ghost_point(w, g, e.deduct_rects[0]),
                                     ghost_point(w, g, e.deduct_rects[1]), &box);
            any = true;
        }
        widen(&box, &any, w, g, e.deduct_polys, e.deduct_poly_count, true);
    }
    // A quarter turn swaps the sides: a sheet of 1000 by 600 is shown as 600 by 1000, and the box
    // is in that orientation.
    const bool turned = w->xform.rotation == 1 || w->xform.rotation == 3;
    const int shown_w = turned ? w->xform.image_h : w->xform.image_w;
    const int shown_h = turned ? w->xform.image_w : w->xform.image_h;
    // The test uses the box before it is grown, so a thick line may reach over the sheet's edge as
    // long as its points lie inside. Without any point there is no box to test.
    if (any && (box.x + box.width >= shown_w || box.y + box.height >= shown_h || box.x < 0 || box.y < 0))
        v->place_allowed = 0;
    // Half the size goes on each side, because thickness spreads evenly around the points: a size
    // of 20 adds 10 all round.
    const double grow = s / 2;
    const double lo_x = box.x - grow, lo_y = box.y - grow;
    const double hi_x = box.x + box.width + grow, hi_y = box.y + box.height + grow;
    // g is in view orientation while ghost_point is kept in sheet orientation, hence the turn
    // back.
    geom_unrotate_point(&w->xform, g, &v->ghost_point);
    const geom_point margin = image_offset(w);
    const geom_point origin = image_view_origin(&w->xform);
    // From sheet pixels to window pixels: with a left edge of 120, an origin of 100, a zoom of 2
    // and a margin of 5, the result is (120 - 100) * 2 + 5 = 45.
    v->ghost_box[0] = (int)((lo_x - origin.x) * zoom) + margin.x;
    v->ghost_box[1] = (int)((lo_y - origin.y) * zoom) + margin.y;
    v->ghost_box[2] = (int)((hi_x - origin.x) * zoom) + margin.x;
    v->ghost_box[3] = (int)((hi_y - origin.y) * zoom) + margin.y;
    // Remembered so that vector_copy__motion can tell whether this window box still matches the
    // view.
    v->ghost_zoom = w->xform.zoom;
    v->ghost_pan[0] = w->xform.pan_x;
    v->ghost_pan[1] = w->xform.pan_y;
    // vector_copy__place tests warn_radius and not place_allowed, so this assignment is what
    // blocks a stamp.
    if (!v->place_allowed)
        v->warn_radius = vector__warn_size(w);
}

void vector_copy__refresh_ghost(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v)
        return;
    // With a side at -1 there is no usable box, so the whole view is repainted instead of a part.
    if (v->ghost_box[0] == -1 || v->ghost_box[1] == -1 || v->ghost_box[2] == -1 || v->ghost_box[3] == -1) {
        image__refresh_all(s, f, w, false);
        return;
    }
    // The fields of geom_rect are height, width, x, y in that order, so the vertical extent comes
    // first.
    geom_rect r{v->ghost_box[3] - v->ghost_box[1], v->ghost_box[2] - v->ghost_box[0], v->ghost_box[0],
                v->ghost_box[1]};
    geom_rect_inflate(&r, 5);
    image__refresh_rect(s, f, w, &r, false);
}

void vector_copy__follow_pointer(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !w)
        return;
    // Where the pointer is now: after a menu or a dialog the canvas has not
    // seen it move. Without a window to ask, where the canvas last saw it.
    geom_point at = v->pointer;
    // Overwrites `at` when a position is available; the value set above is the fallback.
    mouse_get_position(f, w, &at);
    geom_point g{0, 0};
    if (!image_screen_to_sheet_clamped(w, at, &g))
        return;
    vector_copy__ghost_bounds(w, v, g);
    vector_copy__refresh_ghost(s, f, w, v);
}

void vector_copy__motion(view* w, vector* v, geom_point p, geom_point window_pt, geom_rect* rect)
{
    if (!w || !v || !rect)
        return;
    // Exact comparison is fine here, since the stored values are plain copies of the view's own.
    const bool same_view = v->ghost_zoom == w->xform.zoom && v->ghost_pan[0] == w->xform.pan_x &&
                           v->ghost_pan[1] == w->xform.pan_y;
    geom_rect old;
    // After a zoom or pan the old box no longer says where the ghost was drawn, so the whole
    // client area is marked for repainting.
    if (v->ghost_box[0] == -1 || !same_view)
        old = geom_rect{w->phy_client_h, w->phy_client_w, 0, 0};
    else
        old = geom_rect{v->ghost_box[3] - v->ghost_box[1], v->ghost_box[2] - v->ghost_box[0],
                        v->ghost_box[0], v->ghost_box[1]};
    // The old box has to be added before vector_copy__ghost_bounds overwrites it, or the previous
    // ghost would stay on screen.
    geom_rect_add_rect(rect, &old);
    vector_copy__ghost_bounds(w, v, p);
    const geom_rect now{v->ghost_box[3] - v->ghost_box[1], v->ghost_box[2] - v->ghost_box[0],
                        v->ghost_box[0], v->ghost_box[1]};
    geom_rect_add_rect(rect, &now);
    if (v->warn_radius) {
        // Two pixels more than the radius on each side: a radius of 10 gives a square of 24 pixels
        // centred on the pointer.
        const int r = v->warn_radius + 2;
        const geom_rect mark{2 * r, 2 * r, window_pt.x - r, window_pt.y - r};
        geom_rect_add_rect(rect, &mark);
    }
}

void vector_copy__adopt_style(session_info* s, frame_info* f, view* w, vector* v, int tool,
                              double thickness, double symbol_size, bool force)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return;
    int dpi = -1;
    vector_saved__scale_dpi(store, vector_saved__group_sheet_id(store, v->current_group_index), &dpi,
                            nullptr, nullptr);
    // A resolution below 2, which includes the initial -1, counts as unknown and 150 is used. At
    // 150, a thickness of 30 pixels becomes 0.2.
    const double d = dpi < 2 ? 150 : dpi;
    const double a = thickness / d, b = symbol_size / d;
    // A size of 0 or less means "keep the current one" and does not cause a restart. When tool and
    // sizes already match, measuring simply goes on, so consecutive shapes of one style can share
    // a measurement.
    const bool restart = tool != v->tool || !v->measuring || force ||
                         (thickness > 0 && a != v->line_thickness) ||
                         (symbol_size > 0 && b != v->symbol_size);
    if (!restart)
        return;
    trace(s, "calling vector__measure_off");
    v->copy_mode = 0; // so that measuring off keeps the buffer
    vector__measure_off(s, f, w, v, true, false);
    trace(s, "OnCopyObject");
    v->copy_mode = 1;
    wxConfigBase* config = s ? s->config : nullptr;
    if (thickness > 0) {
        // The setting is stored as an integer in thousandths, so 0.2 is written as 200.
        v->line_thickness = a;
        util_wx_config_write_int(config, "/UserPreferences/Line_Thickness", (int)(a * 1000));
    }
    if (symbol_size > 0) {
        v->symbol_size = b;
        util_wx_config_write_int(config, "/UserPreferences/Symbol_Size", (int)(b * 1000));
    }
    v->single_lengths = 0;
    // The tool changes between switching off and on, so the old measurement is finished with its
    // own tool and the new one starts with the copied one.
    v->tool = tool;
    util_wx_config_write_int(config, "/UserPreferences/Tool", tool);
    util_wx_config_flush(config);
    vector_measure_on(s, f, w, v, false);
}

bool vector_copy__place_deducts(session_info* s, frame_info* f, view* w, vector* v,
                                const copy_entry* e, int k, geom_point p, int target, int m, int n)
{
    const vector_saved* store = meas_modify__current_store(v);
    measure t{};
    if (!e || !store || !vector_saved__get_measure(store, target, &t))
        return false;
    // Tools other than these two take no deductions here. That is reported as success so that the
    // caller goes on with the next shape.
    if (t.tool != MEASURE_TOOL_RECTANGLE && t.tool != MEASURE_TOOL_POLYGON)
        return true;
    std::vector<geom_point> rects, polys;
    shape_deducts(e, k, &rects, &polys);
    if (rects.empty() && polys.empty())
        return true;
    // m is the index of the shape's first point in the target and n its number of stored points.
    // If the shape is not the whole measurement, it is split off first, so that the deductions
    // apply to this shape alone.
    if (!(m == 0 && n == t.point_count)) {
        const int single = meas_modify__isolate_single(s ? s->log_path : nullptr, v, target, m);
        if (single == -1)
            return false;
        // The split-off shape becomes the current measurement, and from here on the target is its
        // index.
        if (single != meas_modify__current_measure_index(v))
            meas_modify__resume_measure(v, single);
        target = single;
    }
    // The undo step has to be recorded before the first deduction is added. Its kind is 1 for an
    // entry without rectangles, else 0.
    if (v->copy_deduct && v->deduct_mode)
        vector_undo__push_deduct(v, e->deduct_rect_count == 0 ? 1 : 0, target);
    const int image_w = w ? w->xform.image_w : 0, image_h = w ? w->xform.image_h : 0;
    for (size_t i = 0; i + 1 < rects.size(); i += 2) {
        const geom_point a{p.x + rects[i].x, p.y + rects[i].y};
        const geom_point b{p.x + rects[i + 1].x, p.y + rects[i + 1].y};
        if (!meas_modify__add_deduct_rect(v, target, a, b, image_w, image_h))
            return false;
    }
    std::vector<geom_point> poly;
    for (geom_point q : polys) {
        if (!vector_copy__is_marker(q)) {
            poly.push_back({p.x + q.x, p.y + q.y});
            continue;
        }
        // The buffer's marker goes back to the stored (-1, -1) end, the reverse of
        // copy_lists__add_offsets. Each polygon is added by itself, so the list is emptied after
        // every marker.
        poly.push_back({-1, -1});
        if (!meas_modify__add_deduct_polygon(v, target, poly.data(), (int)poly.size(), image_w, image_h))
            return false;
        poly.clear();
    }
    // Zero-initialised because the release below also runs when the copy could not be made.
    measure copy{};
    if (vector_saved__get_measure_copy(store, target, &copy)) {
        geom_measure_calculate(&copy);
        __set_point_stats_from_measurement(s, v, target, &copy);
        group__recalc_items(vector__sheet_id(w), v, v->current_group_index);
    }
    vector_saved__free_measure_copy(&copy);
    if (v->deduct_mode)
        return true;
    // Forces a restart of measuring with the tool unchanged; the zeros leave thickness and symbol
    // size as they are.
    vector_copy__adopt_style(s, f, w, v, v->tool, 0, 0, true);
    return true;
}

bool vector_copy__place_entry(session_info* s, frame_info* f, view* w, vector* v,
                              const copy_entry* e, geom_point p, geom_rect* rect)
{
    if (!e || !v)
        return false;
    const bool deducts = entry_has_deducts(e);
    if (v->deduct_mode && v->copy_deduct) {
        measure t{};
        // The deduct measurement is looked up for its point count. Passing 0 and that count below
        // makes the shape equal to the whole measurement, so nothing is split off.
        if (v->warn_radius || !deducts || !v->copy_mode ||
            !vector_saved__get_measure(meas_modify__current_store(v), v->deduct_measure_index, &t))
            return false;
        if (!vector_copy__place_deducts(s, f, w, v, e, 0, p, v->deduct_measure_index, 0, t.point_count))
            return false;
        vector__regen_all(s, f, w, false);
        return true;
    }
    // Has to happen before any point is added, so that undo leads back to the measurement as it
    // was before the stamp.
    if (deducts && meas_modify__current_point_count(v) > 0)
        vector_undo__push(v, meas_modify__current_measure_index(v));
    bool placed_any = false;
    // Deductions go only where the shape stayed in a measurement in
    // progress and copy mode is still on.
    auto deducts_ok = [&]() { return meas_modify__current_measure_index(v) != -1 && v->copy_mode; };
    if (e->tool == MEASURE_TOOL_RECTANGLE || e->tool == MEASURE_TOOL_RECTANGLE_LINE) {
        for (int i = 0, k = 0; e->points && i + 1 < e->point_count; i += 2, k++) {
            // A single copy is stamped in the current style. A selection copy brings its own tool
            // and sizes, which can differ from shape to shape.
            if (!v->copy_single)
                vector_copy__adopt_style(s, f, w, v, e->tool, shape_size(e, k), 0, false);
            // Read after vector_copy__adopt_style, which may restart measuring and so change the
            // count.
            const int m = meas_modify__current_point_count(v);
            // When a point is refused the rest of the entry is given up, and the result still says
            // whether an earlier shape was placed.
            if (!vector__add_point(s, f, w, v, placed(w, p, e->points[i]), rect) ||
                !vector__add_point(s, f, w, v, placed(w, p, e->points[i + 1]), rect))
                return placed_any;
            placed_any = true;
            if (deducts) {
                if (!deducts_ok() ||
                    !vector_copy__place_deducts(s, f, w, v, e, k, p, meas_modify__current_measure_index(v), m, 2))
                    return placed_any;
            }
        }
        return placed_any;
    }
    if (copy_lists__is_run_tool(e->tool)) {
        int k = 0;
        if (!v->copy_single)
            vector_copy__adopt_style(s, f, w, v, e->tool, shape_size(e, 0), 0, false);
        // Start index of the shape and its points so far, from which the deductions find it within
        // the measurement.
        int m = meas_modify__current_point_count(v);
        int added = 0;
        for (int i = 0; e->points && i < e->point_count; i++) {
            const geom_point q = e->points[i];
            if (!vector_copy__is_marker(q)) {
                if (!vector__add_point(s, f, w, v, placed(w, p, q), rect))
                    return placed_any;
                placed_any = true;
                added++;
                continue;
            }
            // Only a full marker ends a shape; other reserved values are skipped.
            if (q.x != VECTOR_COPY_MARKER || q.y != VECTOR_COPY_MARKER)
                continue;
            // Ends the shape as a finished drawing would. This comes before the deductions, which
            // need the complete run.
            if (!vector__new(s, f, w, v, true, true))
                return placed_any;
            // added + 1 includes the stored end of the run: a triangle has three points and an
            // end, so n is 4.
            if (deducts && (!deducts_ok() || !vector_copy__place_deducts(s, f, w, v, e, k, p,
                                                                         meas_modify__current_measure_index(v),
                                                                         m, added + 1)))
                return placed_any;
            k++;
            // Not done after the last marker, where there is no next shape whose size could be
            // taken.
            if (!v->copy_single && i + 1 < e->point_count)
                vector_copy__adopt_style(s, f, w, v, e->tool, shape_size(e, k), 0, false);
            m = meas_modify__current_point_count(v);
            added = 0;
        }
        return placed_any;
    }
    if (e->tool == MEASURE_TOOL_COUNT) {
        int k = 0;
        for (int i = 0; e->points && i < e->point_count; i++) {
            const geom_point q = e->points[i];
            // Angle and flags entries place nothing. They set the symbol state for the points that
            // follow, so the list's order matters.
            if (q.x == VECTOR_COPY_ANGLE) {
                v->symbol_angle = q.y;
            } else if (q.x == VECTOR_COPY_FLAGS) {
                v->symbol_flip_h = (q.y & 1) != 0;
                v->symbol_flip_v = (q.y & 2) != 0;
            } else if (!vector_copy__is_marker(q)) {
                if (!v->copy_single)
                    vector_copy__adopt_style(s, f, w, v, MEASURE_TOOL_COUNT, 0, shape_size(e, k), false);
                // Counts real symbols and not list entries, which keeps k in step with
                // shape_sizes.
                k++;
                if (!vector__add_point(s, f, w, v, placed(w, p, q), rect))
                    return placed_any;
                placed_any = true;
            }
        }
    }
    return placed_any;
}

bool vector_copy__place(session_info* s, frame_info* f, view* w, vector* v, geom_point p,
                        geom_rect* rect)
{
    // warn_radius is the answer of the last vector_copy__ghost_bounds call, so the ghost has to be
    // up to date for the point being stamped.
    if (!v || !meas_modify__current_store(v) || v->copy_entry_count <= 0 || p.x == -1 || p.y == -1 ||
        v->warn_radius != 0)
        return false;
    // The entry of the current tool first, then the others in order.
    const int count = std::min(v->copy_entry_count, (int)VECTOR_COPY_ENTRIES);
    // The order is fixed before anything is placed, because stamping a selection changes v->tool.
    // With entries Line, Polygon, Count and Polygon current, it is 1, 0, 2; starting with the
    // current tool saves a switch.
    int order[VECTOR_COPY_ENTRIES];
    int n = 0;
    for (int i = 0; i < count; i++)
        if (v->copy_entries[i].tool == v->tool)
            order[n++] = i;
    for (int i = 0; i < count; i++)
        if (v->copy_entries[i].tool != v->tool)
            order[n++] = i;
    bool placed_any = false;
    for (int i = 0; i < n; i++) {
        const copy_entry e = v->copy_entries[order[i]];
        // An entry that could not be placed does not stop the others, and one success is enough
        // for a true result.
        placed_any |= vector_copy__place_entry(s, f, w, v, &e, p, rect);
        if (v->copy_entry_count == 0)
            break; // the buffer was cleared on the way
    }
    return placed_any;
}
