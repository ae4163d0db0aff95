// The small helpers the measuring engine's handlers share: repaints, the
// rubber band, repaint rectangles of points, coordinates, tool words and
// which mode takes the canvas.
#include "core/bridge_view_regen.h"
#include "core/geom_angle_constants.h"
#include "core/geom_quarter_turn.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/view_offset.h"
#include "measure/model/meas_modify_store.h"

#include <cmath>
#include <cstdlib>

// Gives the measuring handlers shared conversions, repaint requests and state queries, most of
// which fall back to a default without a view. Repaints go through vector__regen_rect, which marks
// the view and hands the rectangle to image__refresh_rect. Repaint rectangles are collected in
// window pixels from sheet points. vector__to_window does not turn points, so stored points must
// pass through vector__view_point first, as vector__points_rect does; vector__stored_point goes
// the other way.
int vector__sheet_id(const view* w)
{
    return w ? w->sheet_id : 0;
}

int vector__sheet_dpi(const view* w)
{
    // A dpi below 2 is treated as not set, so lengths are then worked out at 150.
    return !w || w->xform.dpi < 2 ? 150 : (int)w->xform.dpi;
}

wxFrame* vector__main_frame(const frame_info* f)
{
    return f ? f->main_frame : nullptr;
}

void vector__regen_rect(session_info* s, frame_info* f, view* w, const geom_rect* rect,
                        bool immediate)
{
    // Null and empty differ: null sets no limit on the repaint, while an empty rectangle means
    // there is nothing to repaint.
    if (rect && geom_rect_is_empty(rect)) return;
    report__log(s ? s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE, "setting regen_needed",
                nullptr);
    if (!w) {
        bridge_view_regen_all(f);
        return;
    }
    w->regen_needed = 1;
    image__refresh_rect(s, f, w, rect, immediate);
}

void vector__regen_all(session_info* s, frame_info* f, view* w, bool immediate)
{
    vector__regen_rect(s, f, w, nullptr, immediate);
}

geom_point vector__to_window(const view* w, geom_point p)
{
    geom_point out = p;
    if (w) image_sheet_to_screen(&w->xform, image_offset(w), p, &out);
    return out;
}

void vector__rect_add_sheet_point(const view* w, geom_point p, geom_rect* rect)
{
    // End markers and unset points are left out, since they would stretch the rectangle to a place
    // where nothing is drawn.
    if (!rect || geom_is_no_point(p)) return;
    geom_rect_add_point(rect, vector__to_window(w, p));
}

void vector__clear_rubber_band(session_info* s, frame_info* f, view* w, vector* v, geom_rect* rect)
{
    if (!v) return;
    const geom_point none = {-1, -1};
    // A band without length, including one where both ends are unset, needs no repaint and is just
    // reset.
    if (v->anchor.x == v->rubber_end.x && v->anchor.y == v->rubber_end.y) {
        v->anchor = v->rubber_end = none;
        return;
    }
    if (geom_is_no_point(v->anchor) && geom_is_no_point(v->rubber_end)) return;
    geom_rect spanned;
    geom_rect_clear(&spanned);
    // With a caller's rectangle the band is only added to it and the repaint is left to the
    // caller; otherwise the band's own area is refreshed here.
    geom_rect* into = rect ? rect : &spanned;
    vector__rect_add_sheet_point(w, v->anchor, into);
    vector__rect_add_sheet_point(w, v->rubber_end, into);
    if (!rect) {
        geom_rect_inflate(&spanned, 5);
        if (w) image__refresh_rect(s, f, w, &spanned, false);
    }
    // Reset last, because the rectangle above is worked out from the old ends.
    v->anchor = v->rubber_end = none;
}

void vector__points_rect(const view* w, const measure* m, int first, int count, geom_rect* rect)
{
    if (!m || !rect || !m->points) return;
    const double zoom = w ? w->xform.zoom : 1;
    // The range may reach outside the list: indexes past the end stop the loop and negative ones
    // are skipped.
    for (int i = first; i < first + count && i < m->point_count; i++) {
        if (i < 0 || meas_modify__is_marker(m->points[i])) continue;
        vector__rect_add_sheet_point(w, vector__view_point(w, m->points[i]), rect);
    }
    int margin = 4;
    const double thick = m->line_thickness * zoom;
    if (m->tool == MEASURE_TOOL_LINE && m->line_width > 0 && m->scale > 0) {
        // Half the line's real width in window pixels: width 2 at scale 4, 150 dpi and zoom 1
        // gives 37, so the margin is 41. A thicker drawn line takes over below.
        int half = (int)(m->line_width * 0.5 / m->scale * vector__sheet_dpi(w) * zoom);
        if (thick > half) half = (int)thick;
        margin = half + 4;
    } else if (m->tool >= MEASURE_TOOL_RECTANGLE && m->tool <= MEASURE_TOOL_POLYGON_LINE) {
        if (m->line_thickness > 0) margin = (int)thick + 4;
    } else if (m->tool == MEASURE_TOOL_COUNT) {
        margin = (int)(m->symbol_size * zoom) + 4;
    }
    // An empty rectangle is not widened, so it stays empty and vector__regen_rect ignores it.
    if (!geom_rect_is_empty(rect)) geom_rect_inflate(rect, margin);
}

bool vector__mode_active(const vector* v)
{
    return v && (v->annot_mode || v->textbox_active || v->known_distance || v->measuring ||
                 v->edit_mode || v->move_mode || v->select_multiple || v->region_edit);
}

void vector__rect_from_points(geom_point a, geom_point b, geom_rect* out)
{
    if (!out) return;
    // The points may come in any order: (50,20) and (10,80) give a 40 by 60 rectangle at (10,20).
    out->x = a.x < b.x ? a.x : b.x;
    out->y = a.y < b.y ? a.y : b.y;
    out->width = abs(a.x - b.x);
    out->height = abs(a.y - b.y);
}

double vector__turn_angle(int quarter_turns, double angle)
{
    static const double turns[4] = {0, GEOM_PI_HALF, GEOM_PI, GEOM_PI + GEOM_PI_HALF};
    // Turns outside 0 to 3 leave the angle as it is.
    if (quarter_turns >= 0 && quarter_turns <= 3) angle += turns[quarter_turns];
    // One subtraction is enough for an angle that starts below a full turn: three quarter turns
    // added to half a turn make 1.25 turns, which becomes 0.25.
    if (angle >= GEOM_TWO_PI) angle -= GEOM_TWO_PI;
    return angle;
}

void vector__tool_name(int tool, char* buffer, int size)
{
    static const char* const words[] = {"",            "Rectangle", "Polygon", "RectangleLine",
                                        "PolygonLine", "Line",      "Count"};
    if (!buffer || size <= 0) return;
    // The tool number is the index into `words`, so the table must keep the order of the tool
    // values. Other numbers give an empty string.
    util_strncpy(buffer, tool >= 1 && tool <= 6 ? words[tool] : "", size);
}

int vector__sync_rotation(const view* w, vector* v)
{
    const int turns = w ? w->xform.rotation : 0;
    // The symbol angle is the opposite of the view's turn, so the two add up to 360 degrees: one
    // quarter turn gives 270 and three give 90.
    if (v) v->symbol_angle = turns == 1 ? 270 : turns == 2 ? 180 : turns == 3 ? 90 : 0;
    return turns;
}

bool vector__sheet_has_annotations(const view* w, const vector* v)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !w) return false;
    for (int i = 0; i < store->annotation_count; i++)
        if (store->annotations[i].sheet_id == w->sheet_id) return true;
    return false;
}

int vector__warn_size(const view* w)
{
    // 1.3 percent of the client width, cut to whole pixels: 1920 gives 24.
    return w ? (int)(0.013 * w->client_w) : 0;
}

double vector__tolerance(const view* w, const vector* v)
{
    // A saved zoom other than 0 takes precedence over the view's own. The tolerance is 4.5 window
    // pixels in sheet units, so it grows as the view shrinks: 9 at zoom 0.5.
    const double zoom = v && v->saved_zoom != 0 ? v->saved_zoom : w ? w->xform.zoom : 1;
    return zoom > 0 ? 4.5 / zoom : 4.5;
}

geom_point vector__view_point(const view* w, geom_point sheet)
{
    geom_point out = sheet;
    // A marker passes through unturned, so callers can still recognise it afterwards.
    if (w && !geom_is_no_point(sheet)) geom_rotate_point(&w->xform, sheet, &out);
    return out;
}

geom_point vector__stored_point(const view* w, geom_point shown)
{
    geom_point out = shown;
    if (w && !geom_is_no_point(shown)) geom_unrotate_point(&w->xform, shown, &out);
    return out;
}

bool vector__is_run_tool(int tool)
{
    return tool == MEASURE_TOOL_POLYGON || tool == MEASURE_TOOL_POLYGON_LINE ||
           tool == MEASURE_TOOL_LINE;
}

bool vector__is_rect_tool(int tool)
{
    return tool == MEASURE_TOOL_RECTANGLE || tool == MEASURE_TOOL_RECTANGLE_LINE;
}

geom_point vector__snap_reference(const vector* v)
{
    if (!v) return geom_point{-1, -1};
    // The order decides when several modes are set: the second stage of known_distance uses the
    // anchor whatever the tool. (-1, -1) means there is no reference point.
    if (v->known_distance == 2 || (v->measuring && vector__is_run_tool(v->tool))) return v->anchor;
    if (v->measuring && v->tool == MEASURE_TOOL_COUNT) return v->last_count_point;
    return geom_point{-1, -1};
}

bool vector__in_magnifier(const vector* v, geom_point p)
{
    // The right and bottom borders are outside: x 100 with width 50 covers 100 to 149.
    return v && v->magnifier_on && p.x >= v->magnifier_x && p.y >= v->magnifier_y &&
           p.x < v->magnifier_x + v->magnifier_width && p.y < v->magnifier_y + v->magnifier_height;
}
